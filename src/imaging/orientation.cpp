/*
 * Shared helpers for the picture decoders. A size guard lets a decoder refuse a picture before it
 * allocates pixels. A reader walks the first IFD of an EXIF TIFF block to find the orientation
 * tag. A transform turns a picture stored in any of the eight EXIF orientations upright. The
 * reader's result is meant as the transform's argument, and both treat anything unreadable as
 * orientation 1, which leaves the picture unchanged.
 */
#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <QTransform>

namespace gd::imaging {

void checkPictureSize(qint64 width, qint64 height, const char* format)
{
    if (width <= 0 || height <= 0)
        throw Failure(QStringLiteral("%1 picture without pixels").arg(QLatin1String(format)));
    // The side checks run first, so the product is at most 65535 × 65535 and cannot overflow. A
    // 20000 × 10000 picture passes the side checks, but its 200 million pixels exceed MaxPixels
    // (2^27, about 134 million).
    if (width > MaxSide || height > MaxSide || width * height > MaxPixels)
        throw Failure(QStringLiteral("%1 picture too large: %2 x %3")
                          .arg(QLatin1String(format)).arg(width).arg(height));
}

int exifOrientation(const unsigned char* tiff, size_t size)
{
    // Eight bytes hold the byte-order mark, the number 42 and the first IFD offset. A shorter
    // block, or an unknown byte order, counts as upright.
    if (!tiff || size < 8)
        return 1;
    bool little;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little = false;
    else
        return 1;
    const auto u16 = [&](size_t at) -> unsigned {
        return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
    };
    const auto u32 = [&](size_t at) -> quint32 {
        return little ? quint32(u16(at)) | quint32(u16(at + 2)) << 16
                      : quint32(u16(at)) << 16 | quint32(u16(at + 2));
    };
    if (u16(2) != 42)
        return 1;
    const quint32 ifd = u32(4);
    // The offset counts from the start of the TIFF header, and the two-byte entry count must fit
    // after it. Writing the test as a subtraction keeps a huge offset from overflowing.
    if (ifd > size || size - ifd < 2)
        return 1;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
        // Each entry is 12 bytes: tag, type, count, then a 4-byte value field at +8. For example,
        // entry 2 of an IFD at offset 8 starts at 8 + 2 + 24 = 34. An entry that runs past the
        // block ends the search as upright.
        const size_t entry = size_t(ifd) + 2 + size_t(i) * 12;
        if (entry + 12 > size)
            return 1;
        if (u16(entry) == 0x0112) {
            // SHORT, one value, held in the first two bytes of the value field.
            if (u16(entry + 2) != 3)
                return 1;
            const unsigned value = u16(entry + 8);
            // A value outside 1 to 8 is treated as upright.
            return value >= 1 && value <= 8 ? int(value) : 1;
        }
    }
    return 1;
}

QImage applyOrientation(const QImage& image, int orientation)
{
    const auto rotated = [&image](int degrees) { return image.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case 2: return image.mirrored(true, false);
    case 3: return image.mirrored(true, true);
    case 4: return image.mirrored(false, true);
    // Transpose and transverse swap the axes like orientations 6 and 8 do, so they start from the
    // 90-degree turn and then mirror.
    case 5: return rotated(90).mirrored(true, false); // transpose
    case 6: return rotated(90);
    case 7: return rotated(90).mirrored(false, true); // transverse
    case 8: return rotated(270);
    default: return image;
    }
}

} // namespace gd::imaging
