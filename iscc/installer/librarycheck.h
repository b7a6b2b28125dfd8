#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

namespace gd::installer {

// Below a saver's DataFolder: the program library that its first stage (the
// saver's own small executable) loads, when the saver carries a runtime.
constexpr char SaverProgramLibrary[] = "runtime/lib/libglimmerdeck.so";

struct LibraryCheck {
    enum class Kind { Program, Library };
    bool isProgram = false;   // a dynamically linked program (or library) for this machine
    QStringList missing;      // libraries the dynamic loader cannot find
};

// Asks this machine's dynamic loader (the one this installer runs with) which
// libraries the program at path needs and cannot find. The file is only read
// and traced, never run: it must be an ELF program for this machine with a
// program interpreter (Kind::Library: a shared object for this machine), or
// it is refused without calling the loader. A RUNPATH with $ORIGIN counts
// from the folder of path as given, links not resolved.
LibraryCheck checkLibraries(const QString& path, LibraryCheck::Kind kind = LibraryCheck::Kind::Program);

// The parts of the desktop a bundled runtime needs and this machine lacks.
// needs: the runtime's "needs.txt" (and those of its extra packs, joined),
// one "soname<TAB>part" per line (the desktop libraries its programs and
// plugins link); a library named twice is asked and named once. Each is asked of this
// machine's loader as the saver would; the result names each missing part
// once with its libraries, e.g. "GStreamer (libgstreamer-1.0.so.0)".
QStringList missingDesktopParts(const QByteArray& needs);

// What the check reads from a program's ELF headers.
struct ElfFacts {
    bool valid = false;       // an ELF program of this byte order with a program interpreter
    unsigned char elfClass = 0;
    unsigned char data = 0;
    quint16 machine = 0;
    quint16 type = 0;         // ET_EXEC, ET_DYN, ... once the header is read
    QByteArray interpreter;   // not empty, no NUL in it, when valid
};

// Reads the headers of the file open in device; any bytes give facts.
ElfFacts readElf(QIODevice& file);

} // namespace gd::installer
