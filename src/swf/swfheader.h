#pragma once

#include <QByteArray>
#include <QString>
#include <QRgb>
#include <QtGlobal>
#include <optional>

class QIODevice;

namespace gd {

// What the header of a Flash movie says: read from the file's first bytes,
// decompressing only as far as the header and the tags before the first
// frame. Every length in the file is checked against fixed limits and the
// real data before it is used; nothing is allocated from a length the file
// gives.
struct SwfHeader {
    QString signature;       // "FWS" (plain), "CWS" (zlib) or "ZWS" (LZMA)
    int version = 0;         // the movie's SWF version
    quint32 fileLength = 0;  // the uncompressed length the header declares
    int width = 0;           // stage size in pixels (twips / 20, rounded)
    int height = 0;
    double frameRate = 0;    // frames per second (8.8 fixed point in the file)
    int frameCount = 0;
    std::optional<QRgb> background; // SetBackgroundColor before the first frame, if any

    // "#rrggbb", or an empty string when the movie sets no background.
    QString backgroundName() const;
};

// Limits a movie must keep to be played here.
namespace SwfLimits {
constexpr quint32 MaxFileLength = 512u * 1024 * 1024; // declared or real, compressed or not
constexpr int MaxStageSide = 16384;                    // pixels
constexpr qint64 MaxTagScan = 1024 * 1024;             // bytes of tags looked through for the background
constexpr quint64 MaxLzmaMemory = 32u * 1024 * 1024;   // the LZMA dictionary the file may ask for
} // namespace SwfLimits

// Reads the header from a readable device positioned at the start of the
// movie; totalSize is the device's full size in bytes. Throws gd::Failure
// with the reason when the data is not a SWF movie, or a cut, forged or
// oversized one.
SwfHeader readSwfHeader(QIODevice& device, qint64 totalSize);
SwfHeader readSwfHeader(const QByteArray& bytes);
SwfHeader readSwfHeaderFile(const QString& path);

} // namespace gd
