#pragma once

#include <QByteArray>
#include <QIODevice>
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

// What the check reads from a program's ELF headers.
struct ElfFacts {
    bool valid = false;       // an ELF program of this byte order with a program interpreter
    unsigned char elfClass = 0;
    unsigned char data = 0;
    quint16 machine = 0;
    QByteArray interpreter;   // not empty, no NUL in it, when valid
};

// Reads the headers of the file open in device; any bytes give facts.
ElfFacts readElf(QIODevice& file);

} // namespace gd::installer
