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

// The parts of the desktop a bundled runtime needs and this machine lacks.
// needs: the runtime's "needs.txt", one "soname<TAB>part" per line (the
// desktop libraries its programs and plugins link). Each is asked of this
// machine's loader as the saver would; the result names each missing part
// once with its libraries, e.g. "GStreamer (libgstreamer-1.0.so.0)".
QStringList missingDesktopParts(const QByteArray& needs);

} // namespace gd::installer
