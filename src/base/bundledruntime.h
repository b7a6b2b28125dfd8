#pragma once

// The private runtime that travels with the programs: a folder "runtime/"
// holding the shared libraries beyond the desktop baseline (lib/), Qt's
// plugins (plugins/), the web engine's process and resources and the sound
// font. Programs find its libraries through their relative RUNPATH; what
// Qt finds through paths or variables is set here, once, at start.
//
// Every program of ours has this in its main() before the application
// object: gd::runtime::prepare().

#include <QProcessEnvironment>
#include <QString>

namespace gd::runtime {

// Keeps this process's environment as it was given to us, then points Qt at
// the bundled runtime when the program runs from one. Call first in main();
// calling it again does nothing.
void prepare();

// The runtime folder this process's Qt comes from; empty when the program
// runs on the machine's own libraries (a developer build's tests).
QString folder();

// The environment a program we start gets: ours as it was before prepare()
// changed it, so nothing of the runtime leaks into xdg-open, the engine or
// the compiler.
QProcessEnvironment childEnvironment();

} // namespace gd::runtime
