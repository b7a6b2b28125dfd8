#pragma once

#include <QString>
#include <QStringList>

namespace gd::installer {

struct LibraryCheck {
    bool isProgram = false;   // a dynamically linked program for this machine
    QStringList missing;      // libraries the dynamic loader cannot find
};

// Asks this machine's dynamic loader (the one this installer runs with) which
// libraries the program at path needs and cannot find. The file is only read
// and traced, never run: it must be an ELF program for this machine with a
// program interpreter, or it is refused without calling the loader.
LibraryCheck checkLibraries(const QString& path);

} // namespace gd::installer
