// Truevision Targa (also under "vst" and "afi"). Qt's reader takes only
// files with the version 2 footer and no run-length coding, which leaves out
// most Targa files in the wild, so we read the format ourselves: colour
// mapped, true colour and grey, plain or run-length coded.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace gd::imaging {

namespace {

// This is the fixed part of the file. The image id of idLength bytes and then the colour map
// follow it.
constexpr int HeaderSize = 18;

// Every Targa failure carries the same prefix. Being noreturn, callers need no value after the
// call.
[[noreturn]] void tgaFailure(const QString& what)
{
    throw Failure(QStringLiteral("Cannot decode Targa: %1").arg(what));
}

// A little-endian 16-bit value becomes a QRgb: red from bits 10 to 14, green from 5 to 9, blue
// from 0 to 4. Each 5-bit value is widened by repeating its top bits, so 31 becomes 255 and 16
// becomes 132. When alpha is asked for, a clear top bit makes the pixel fully transparent and a
// set one makes it opaque.
QRgb pixel16(const uchar* p, bool alpha)
{
    const unsigned v = p[0] | p[1] << 8;
    const auto expand = [](unsigned five) { return int(five << 3 | five >> 2); };
    return qRgba(expand(v >> 10 & 31), expand(v >> 5 & 31), expand(v & 31), alpha && !(v & 0x8000) ? 0 : 255);
}

} // namespace

QImage decodeTga(const QByteArray& data, QSize)
{
    if (data.size() < HeaderSize)
        tgaFailure(QStringLiteral("file shorter than its header"));
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const int idLength = bytes[0];
    const int mapType = bytes[1];
    const int imageType = bytes[2];
    const int mapFirst = qFromLittleEndian<quint16>(bytes + 3);
    const int mapLength = qFromLittleEndian<quint16>(bytes + 5);
    const int mapBits = bytes[7];
    const int width = qFromLittleEndian<quint16>(bytes + 12);
    const int height = qFromLittleEndian<quint16>(bytes + 14);
    const int bits = bytes[16];
    const int descriptor = bytes[17];
    // The low four descriptor bits count the alpha bits; 0 makes the alpha byte, if any, ignored.
    const int alphaBits = descriptor & 15;
    // Types 9 to 11 are the run-length coded forms of types 1 to 3, and subtracting 8 maps them
    // onto kind.
    const bool rle = imageType >= 9;
    const int kind = rle ? imageType - 8 : imageType; // 1 mapped, 2 true colour, 3 grey

    if (kind < 1 || kind > 3 || mapType > 1)
        tgaFailure(QStringLiteral("unsupported picture type %1").arg(imageType));
    checkPictureSize(width, height, "Targa");
    // Colour-mapped pixels are 8- or 16-bit indices. True colour may be 15, 16, 24 or 32 bits.
    // Grey is 8 bits, or 16 with a second alpha byte.
    const bool bitsOk = (kind == 1 && (bits == 8 || bits == 16)) || (kind == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32))
                        || (kind == 3 && (bits == 8 || bits == 16));
    if (!bitsOk || (kind == 1 && mapType != 1))
        tgaFailure(QStringLiteral("unsupported depth %1 for picture type %2").arg(bits).arg(imageType));

    // at is the read position; the image id is skipped unread.
    qint64 at = HeaderSize + idLength;
    std::vector<QRgb> colourMap;
    if (mapType == 1) {
        if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
            tgaFailure(QStringLiteral("unsupported colour map depth %1").arg(mapBits));
        const int entryBytes = (mapBits + 7) / 8;
        if (at + qint64(mapLength) * entryBytes > data.size())
            tgaFailure(QStringLiteral("colour map beyond the end of the file"));
        // The map is indexed by raw pixel value, so black entries fill the slots before mapFirst.
        // For example, mapFirst 16 and mapLength 240 give 256 entries.
        colourMap.resize(size_t(mapFirst) + mapLength, qRgb(0, 0, 0));
        for (int i = 0; i < mapLength; ++i) {
            const uchar* p = bytes + at + qint64(i) * entryBytes;
            QRgb colour;
            // 15- and 16-bit entries go through pixel16 without alpha. Wider entries are stored B,
            // G, R, then A when there are 4 bytes.
            if (entryBytes == 2)
                colour = pixel16(p, false);
            else
                colour = qRgba(p[2], p[1], p[0], entryBytes == 4 && alphaBits ? p[3] : 255);
            colourMap[size_t(mapFirst) + i] = colour;
        }
        at += qint64(mapLength) * entryBytes;
    }

    const int pixelBytes = (bits + 7) / 8;
    const qint64 pixels = qint64(width) * height;
    const qint64 available = data.size() - at;
    // An RLE packet of 1 + pixelBytes bytes gives at most 128 pixels: refuse
    // files that cannot hold their picture before allocating it.
    if ((rle ? available * 128 / (1 + pixelBytes) : available / pixelBytes) < pixels)
        tgaFailure(QStringLiteral("file too short for its picture"));

    // Pixels are first gathered into raw in file order, pixelBytes each, and placed into the
    // picture afterwards.
    std::vector<uchar> raw(size_t(pixels) * pixelBytes);
    if (rle) {
        qint64 filled = 0;
        const qint64 total = qint64(raw.size());
        while (filled < total) {
            if (at >= data.size())
                tgaFailure(QStringLiteral("pixel data ends early"));
            // The low seven bits of a packet header give 1 to 128 pixels. The top bit chooses
            // between one pixel repeated that many times and that many literal pixels.
            const int packet = bytes[at++];
            // The count is clipped to what raw still lacks, so a packet that runs past the last
            // pixel stops at the end of raw.
            const qint64 count = std::min<qint64>((packet & 0x7F) + 1, (total - filled) / pixelBytes);
            if (packet & 0x80) {
                if (at + pixelBytes > data.size())
                    tgaFailure(QStringLiteral("pixel data ends early"));
                for (qint64 i = 0; i < count; ++i, filled += pixelBytes)
                    std::copy(bytes + at, bytes + at + pixelBytes, raw.data() + filled);
                at += pixelBytes;
            } else {
                const qint64 length = count * pixelBytes;
                if (at + length > data.size())
                    tgaFailure(QStringLiteral("pixel data ends early"));
                std::copy(bytes + at, bytes + at + length, raw.data() + filled);
                at += length;
                filled += length;
            }
        }
    } else {
        // The length check above guarantees that available holds at least raw.size() bytes here.
        std::copy(bytes + at, bytes + at + raw.size(), raw.data());
    }

    // Alpha is kept for 32-bit pixels, for 16-bit true colour and for 32-bit colour maps, each
    // only when the descriptor declares alpha bits. It is always kept for 16-bit grey, whose
    // second byte is alpha.
    const bool alpha = (bits == 32 && alphaBits > 0) || (bits == 16 && kind == 2 && alphaBits > 0)
                       || (kind == 3 && bits == 16) || (kind == 1 && mapBits == 32 && alphaBits > 0);
    QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        tgaFailure(QStringLiteral("not enough memory"));
    // With descriptor bit 5 set, the first stored row is the top row; otherwise rows run bottom
    // up. Bit 4 mirrors each row.
    const bool topDown = descriptor & 0x20;
    const bool rightToLeft = descriptor & 0x10;
    bool anyOpaque = false;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(topDown ? y : height - 1 - y));
        for (int x = 0; x < width; ++x) {
            const uchar* p = raw.data() + (qint64(y) * width + x) * pixelBytes;
            QRgb colour;
            if (kind == 1) {
                const unsigned index = pixelBytes == 1 ? p[0] : unsigned(p[0] | p[1] << 8);
                // An index beyond the map gives black instead of reading past it.
                colour = index < colourMap.size() ? colourMap[index] : qRgb(0, 0, 0);
            } else if (kind == 3) {
                colour = qRgba(p[0], p[0], p[0], pixelBytes == 2 ? p[1] : 255);
            } else if (pixelBytes == 2) {
                colour = pixel16(p, alpha);
            } else {
                colour = qRgba(p[2], p[1], p[0], pixelBytes == 4 && alpha ? p[3] : 255);
            }
            // This records whether any pixel has nonzero alpha, for the check after the loop.
            anyOpaque = anyOpaque || qAlpha(colour) != 0;
            row[rightToLeft ? width - 1 - x : x] = colour;
        }
    }
    // Many writers declare alpha bits but leave them all zero: such a
    // picture is meant to be seen, not to vanish.
    if (alpha && !anyOpaque)
        return image.convertToFormat(QImage::Format_RGB32);
    return image;
}

} // namespace gd::imaging
