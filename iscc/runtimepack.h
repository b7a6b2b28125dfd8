#pragma once

// A pack of the bundled runtime, made once per build (cmake/runtime/bundle.py)
// so that building an installer only copies compressed bytes:
//
//   frames | index | u64 little-endian index size | "GDRTPACK"
//
// frames  one zstd frame per file (content size and checksum), back to back
// index   UTF-8 JSON {"format": 1, "files": [{"path": "runtime/lib/...",
//         "size", "offset", "compressedSize", "executable"}]}, offsets from
//         the start of the file.

#include <QFile>
#include <QList>
#include <QString>

namespace gd::iscc {

struct PackFile {
    QString path;            // "runtime/...", relative to the DataFolder
    qint64 size = 0;
    qint64 offset = 0;
    qint64 compressedSize = 0;
    bool executable = false;
};

// Reads and checks a pack's index; throws Failure naming the file.
QList<PackFile> readRuntimePack(QFile& pack);

// The pack added to a saver whose package holds MIDI music: FluidSynth, the
// libraries only it needs and the sound font, with runtime/needs-midi.txt.
inline const QString MidiPackName = QStringLiteral("midi");

// The pack of a saver kind ("1" to "4", the first line of "info2.dat"):
// "slideshow", "3d", "flash" or "video"; empty for anything else.
QString runtimePackName(const QString& kindDigit);

} // namespace gd::iscc
