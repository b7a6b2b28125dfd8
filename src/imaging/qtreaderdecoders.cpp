// Windows bitmaps and icons through Qt's image readers, and
// the recognition of files without an extension.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cstring>

namespace gd::imaging {

namespace {

// Icons hold a few sizes of one picture; more than this is no icon.
constexpr int MaxIconImages = 64;

// The size is checked twice. It is checked from the header when the reader can tell it, before any
// pixels are allocated, and again on the decoded picture, whose size the reader may not have
// known. With auto transform off, the picture comes back as stored.
QImage readWithQt(const QByteArray& data, const char* format, const char* name)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid())
        checkPictureSize(size.width(), size.height(), name);
    QImage image = reader.read();
    if (image.isNull())
        throw Failure(QStringLiteral("Cannot decode %1: %2").arg(QLatin1String(name), reader.errorString()));
    checkPictureSize(image.width(), image.height(), name);
    return image;
}

} // namespace

QImage decodeBmp(const QByteArray& data, QSize)
{
    // Qt's reader shows whatever rows a cut file still holds; a cut bitmap
    // is a broken one. Uncompressed pixel data has a known length: check it.
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The 30 bytes cover every field that the 12-byte header branch reads; the branch for 40 bytes
    // or more first asks for the whole header.
    if (data.size() >= 14 + 16 && bytes[0] == 'B' && bytes[1] == 'M') {
        const quint32 pixelOffset = qFromLittleEndian<quint32>(bytes + 10);
        const quint32 headerSize = qFromLittleEndian<quint32>(bytes + 14);
        qint64 width = 0, height = 0, bitCount = 0, compression = 0;
        // In the 12-byte layout the sizes are 16-bit. Larger headers use signed 32-bit sizes,
        // where a negative height marks top-down rows, so only its magnitude counts. Any other
        // header size leaves width at 0 and skips the length check.
        if (headerSize == 12) {
            width = qFromLittleEndian<quint16>(bytes + 18);
            height = qFromLittleEndian<quint16>(bytes + 20);
            bitCount = qFromLittleEndian<quint16>(bytes + 24);
        } else if (headerSize >= 40 && data.size() >= 14 + 40) {
            width = qFromLittleEndian<qint32>(bytes + 18);
            height = std::abs(qint64(qFromLittleEndian<qint32>(bytes + 22)));
            bitCount = qFromLittleEndian<quint16>(bytes + 28);
            compression = qFromLittleEndian<quint32>(bytes + 30);
        }
        // Only compression values 0, 3 and 6 are treated as unpacked rows; any other value leaves
        // the length check to Qt's reader.
        const bool uncompressed = compression == 0 || compression == 3 || compression == 6;
        if (width > 0 && height > 0 && bitCount > 0 && uncompressed) {
            checkPictureSize(width, height, "BMP");
            // Each row is padded to a multiple of 32 bits. A 100-pixel 24-bit row takes (2400 +
            // 31) / 32 * 4 = 300 bytes, so 100 rows need 30000 bytes after pixelOffset.
            const qint64 rowBytes = (width * bitCount + 31) / 32 * 4;
            if (qint64(pixelOffset) + rowBytes * height > data.size())
                throw Failure(QStringLiteral("Cannot decode BMP: file too short for its picture"));
        }
    }
    return readWithQt(data, "bmp", "BMP");
}

// Every image of the icon is read, and the one with the largest area is kept; a tie goes to the
// greater bit depth. Images that fail to decode are skipped, and a failed jump ends the loop with
// what was found, so the decode fails only when no image decoded at all.
QImage decodeIco(const QByteArray& data, QSize)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    // A count outside 1 to MaxIconImages is refused before any image is read.
    const int count = reader.imageCount();
    if (count <= 0 || count > MaxIconImages)
        throw Failure(QStringLiteral("Cannot decode icon: %1 images").arg(count));
    // The largest, then deepest, of the icon's images shows the picture best.
    QImage best;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        const qint64 area = qint64(image.width()) * image.height();
        const qint64 bestArea = qint64(best.width()) * best.height();
        if (best.isNull() || area > bestArea || (area == bestArea && image.depth() > best.depth()))
            best = image;
    }
    if (best.isNull())
        throw Failure(QStringLiteral("Cannot decode icon: %1").arg(reader.errorString()));
    return best;
}

// A decoder is picked from the leading bytes alone, in the order tested, and target is passed on
// unchanged. Data that matches no signature is refused with a Failure.
QImage decodeByContent(const QByteArray& data, QSize target)
{
    // Lengths are given explicitly because several signatures contain zero bytes, which would cut
    // a C-string length short. at lets a signature be matched at an offset; shorter data never
    // matches.
    const auto startsWith = [&data](const char* magic, qsizetype length, qsizetype at = 0) {
        return data.size() >= at + length && std::memcmp(data.constData() + at, magic, size_t(length)) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return decodeJpeg(data, target);
    if (startsWith("\x89PNG\r\n\x1A\n", 8))
        return decodePng(data, target);
    if (startsWith("II*\0", 4) || startsWith("MM\0*", 4))
        return decodeTiff(data, target);
    if (startsWith("BM", 2))
        return decodeBmp(data, target);
    if (startsWith("\0\0\1\0", 4))
        return decodeIco(data, target);
    // One of these signatures needs two matches: four bytes at the start and four more at offset
    // 40.
    if (startsWith("\xD7\xCD\xC6\x9A", 4) || startsWith("\1\0\x09\0", 4) || startsWith("\2\0\x09\0", 4)
        || (startsWith("\1\0\0\0", 4) && startsWith(" EMF", 4, 40)))
        return decodeMetafile(data, target);
    if (startsWith("\xB1\x68\xDE\x3A", 4))
        return decodeDcx(data, target);
    // Besides the first byte, this signature also needs the third byte to be 1.
    if (startsWith("\x0A", 1) && data.size() > 2 && data[2] == 1)
        return decodePcx(data, target);
    throw Failure(QStringLiteral("Unrecognised picture content"));
}

} // namespace gd::imaging
