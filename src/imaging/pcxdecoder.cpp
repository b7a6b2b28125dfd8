// ZSoft PC Paintbrush (PCX) and its multi-page container DCX, of which the
// first page is the picture. Each scan line holds nPlanes runs of
// bytesPerLine bytes; RLE runs may cross from one scan line into the next,
// so the pixel data is unpacked as one stream.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <QVector>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace gd::imaging {

namespace {

// The pixel data starts right after this fixed header. Every header field read below lies inside
// it, up to the 16-colour palette at bytes 16 to 63 and the fields at 65 to 67.
constexpr int HeaderSize = 128;
constexpr int VgaPaletteSize = 769; // marker byte 12 and 256 RGB triples
// The value that a DCX file's first four bytes must hold, read little-endian.
constexpr quint32 DcxMagic = 987654321;

[[noreturn]] void pcxFailure(const QString& what)
{
    throw Failure(QStringLiteral("Cannot decode PCX: %1").arg(what));
}

quint16 le16(const uchar* at) { return qFromLittleEndian<quint16>(at); }

// The colours of version 2.8 files without a palette: the standard EGA set.
QVector<QRgb> egaPalette()
{
    QVector<QRgb> colours;
    for (int i = 0; i < 16; ++i) {
        const int intense = i & 8 ? 0x55 : 0;
        colours.append(qRgb((i & 4 ? 0xAA : 0) + intense, (i & 2 ? 0xAA : 0) + intense, (i & 1 ? 0xAA : 0) + intense));
    }
    colours[6] = qRgb(0xAA, 0x55, 0x00); // brown, not dark yellow
    return colours;
}

} // namespace

// The target is ignored, so PCX is always decoded in full. The registry's decode() scales the
// result afterwards when the result is large.
QImage decodePcx(const QByteArray& data, QSize)
{
    if (data.size() < HeaderSize)
        pcxFailure(QStringLiteral("file shorter than its header"));
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // Byte 0 must be 0x0A and byte 2 gives the encoding: 0 for raw, 1 for RLE. Any other encoding
    // is rejected.
    if (bytes[0] != 0x0A || bytes[2] > 1)
        pcxFailure(QStringLiteral("not a PCX file"));
    const int version = bytes[1];
    const bool rle = bytes[2] == 1;
    const int bitsPerPixel = bytes[3];
    const int planes = bytes[65];
    const int bytesPerLine = le16(bytes + 66);
    // The window bounds are inclusive, so 0 to 639 gives 640 columns. Using qint64 keeps a maximum
    // below the minimum from wrapping, and checkPictureSize then refuses the non-positive result.
    const qint64 width = qint64(le16(bytes + 8)) - le16(bytes + 4) + 1;
    const qint64 height = qint64(le16(bytes + 10)) - le16(bytes + 6) + 1;
    checkPictureSize(width, height, "PCX");

    enum class Layout { Planar, Indexed, Rgb, Rgba } layout;
    if (bitsPerPixel == 1 && planes >= 1 && planes <= 4)
        layout = Layout::Planar;
    else if ((bitsPerPixel == 2 || bitsPerPixel == 4 || bitsPerPixel == 8) && planes == 1)
        layout = Layout::Indexed;
    else if (bitsPerPixel == 8 && planes == 3)
        layout = Layout::Rgb;
    else if (bitsPerPixel == 8 && planes == 4)
        layout = Layout::Rgba;
    else
        pcxFailure(QStringLiteral("unsupported layout: %1 bits, %2 planes").arg(bitsPerPixel).arg(planes));
    // Each plane's run must hold width × bitsPerPixel bits. For example, 641 pixels at 1 bit need
    // 81 bytes, so a bytesPerLine of 80 is refused. The pixel indexing below relies on this check
    // to stay inside each run.
    if (bytesPerLine == 0 || qint64(bytesPerLine) * 8 < width * bitsPerPixel)
        pcxFailure(QStringLiteral("scan line too short for the width"));

    // A tiny file cannot fill a huge picture (an RLE pair gives at most 63
    // bytes): refuse it before allocating anything.
    const qint64 lineBytes = qint64(bytesPerLine) * planes;
    const qint64 packedBytes = lineBytes * height;
    const qint64 available = data.size() - HeaderSize;
    // One RLE pair unpacks to at most 63 bytes. So 1000 bytes after the header cannot fill 640
    // bytes per line × 1 plane × 480 lines (307200 bytes). For raw data the check also guarantees
    // that the memcpy below has enough input.
    if ((rle ? available * 63 : available) < packedBytes)
        pcxFailure(QStringLiteral("file too short for its picture"));

    QByteArray unpacked(packedBytes, Qt::Uninitialized);
    auto* out = reinterpret_cast<uchar*>(unpacked.data());
    const uchar* in = bytes + HeaderSize;
    const uchar* const end = bytes + data.size();
    qint64 filled = 0;
    if (rle) {
        // Runs are cut only at the end of the whole buffer, not at scan-line ends.
        while (filled < packedBytes) {
            if (in >= end)
                pcxFailure(QStringLiteral("pixel data ends early"));
            uchar value = *in++;
            qint64 count = 1;
            // A byte with both top bits set is a count (its low six bits, 0 to 63) for the byte
            // that follows. Any other byte is one literal pixel byte. A count of 0 consumes the
            // value and writes nothing.
            if ((value & 0xC0) == 0xC0) {
                count = value & 0x3F;
                if (in >= end)
                    pcxFailure(QStringLiteral("pixel data ends early"));
                value = *in++;
            }
            // A final run that overshoots is clipped. Input after the buffer is full, such as the
            // VGA palette, is never read by this loop.
            count = std::min(count, packedBytes - filled);
            std::memset(out + filled, value, size_t(count));
            filled += count;
        }
    } else {
        std::memcpy(out, in, size_t(packedBytes));
        in += packedBytes;
    }

    const auto line = [&](qint64 y, int plane) { return out + y * lineBytes + qint64(plane) * bytesPerLine; };
    const int w = int(width);
    const int h = int(height);

    // Only the first width bytes of each plane are used; any padding up to bytesPerLine is
    // skipped. Without a fourth plane every pixel is opaque.
    if (layout == Layout::Rgb || layout == Layout::Rgba) {
        QImage image(w, h, layout == Layout::Rgba ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            pcxFailure(QStringLiteral("not enough memory"));
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            const uchar* r = line(y, 0);
            const uchar* g = line(y, 1);
            const uchar* b = line(y, 2);
            const uchar* a = layout == Layout::Rgba ? line(y, 3) : nullptr;
            for (int x = 0; x < w; ++x)
                row[x] = qRgba(r[x], g[x], b[x], a ? a[x] : 255);
        }
        return image;
    }

    QImage image(w, h, QImage::Format_Indexed8);
    if (image.isNull())
        pcxFailure(QStringLiteral("not enough memory"));
    QVector<QRgb> colours;
    if (layout == Layout::Indexed && bitsPerPixel == 8) {
        // The 256-colour palette follows the pixel data, marked by the byte 12.
        const qsizetype at = data.size() - VgaPaletteSize;
        // The at >= HeaderSize test keeps the marker from being looked for inside the header. A
        // file without the marker gets a grey ramp instead.
        if (at >= HeaderSize && bytes[at] == 12) {
            for (int i = 0; i < 256; ++i)
                colours.append(qRgb(bytes[at + 1 + i * 3], bytes[at + 2 + i * 3], bytes[at + 3 + i * 3]));
        } else {
            for (int i = 0; i < 256; ++i)
                colours.append(qRgb(i, i, i));
        }
    } else if (bitsPerPixel == 1 && planes == 1) {
        // One plane of one bit is always black and white, whatever the header palette says.
        colours = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
    } else if (version == 3) {
        // Version 3 files carry no palette in the header, so the fixed EGA set is used.
        colours = egaPalette();
    } else {
        // The 16-colour palette stored in the header from byte 16 on, three bytes per colour. It
        // is used for the remaining planar and 2- or 4-bit layouts.
        for (int i = 0; i < 16; ++i)
            colours.append(qRgb(bytes[16 + i * 3], bytes[17 + i * 3], bytes[18 + i * 3]));
    }
    // The colour table must cover every index a pixel can hold: 2^planes entries for planar data,
    // 2^bits otherwise. The table is only ever grown here, never shrunk.
    const int colourCount = layout == Layout::Planar ? 1 << planes : 1 << bitsPerPixel;
    colours.resize(std::max<qsizetype>(colours.size(), colourCount));
    image.setColorTable(colours);

    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        if (layout == Layout::Planar) {
            for (int x = 0; x < w; ++x) {
                int index = 0;
                for (int plane = 0; plane < planes; ++plane)
                    index |= ((line(y, plane)[x >> 3] >> (7 - (x & 7))) & 1) << plane;
                row[x] = uchar(index);
            }
        } else {
            const uchar* packed = line(y, 0);
            const int perByte = 8 / bitsPerPixel;
            const int mask = (1 << bitsPerPixel) - 1;
            for (int x = 0; x < w; ++x) {
                // Pixels are packed from the high bits down. At 2 bits per pixel, x = 5 lies in
                // byte 1 with a shift of 8 - 2 × (1 + 1) = 4.
                const int shift = 8 - bitsPerPixel * (x % perByte + 1);
                row[x] = uchar((packed[x / perByte] >> shift) & mask);
            }
        }
    }
    return image;
}

// Reads the page table's first offset and passes only that page's bytes to decodePcx.
QImage decodeDcx(const QByteArray& data, QSize target)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    if (data.size() < 8 || qFromLittleEndian<quint32>(bytes) != DcxMagic)
        throw Failure(QStringLiteral("Cannot decode DCX: not a DCX file"));
    const quint32 first = qFromLittleEndian<quint32>(bytes + 4);
    // The first page must start after the 8 bytes of magic number and first offset, and inside the
    // file.
    if (first < 8 || first >= quint32(data.size()))
        throw Failure(QStringLiteral("Cannot decode DCX: bad page offset"));
    // The first page ends where the next one starts; the last one at the file's end.
    quint32 end = quint32(data.size());
    // The second table entry counts only when it lies between the first page and the end of the
    // file. A zero or out-of-range entry leaves the first page running to the end of the file.
    if (data.size() >= 12) {
        const quint32 second = qFromLittleEndian<quint32>(bytes + 8);
        if (second > first && second < end)
            end = second;
    }
    // Here first < end, so the page is never empty.
    return decodePcx(data.mid(first, end - first), target);
}

} // namespace gd::imaging
