// PNG through libpng. libpng reports errors by longjmp to png_jmpbuf, so
// runDecoder() keeps only trivially destructible locals; the picture and
// everything else with a destructor lives in the PngJob of the caller.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <cstring>
#include <vector>

#include <png.h>

namespace gd::imaging {

namespace {

// Everything in one decode that has a destructor or must survive a longjmp lives here: the input
// and read position, the picture and its row pointers, the EXIF orientation (1 unless the file
// gives one) and the failure text that decodePng reports.
struct PngJob {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    QImage image;
    std::vector<png_bytep> rows;
    int orientation = 1;
    QString failure;
};

// libpng's read callback copies the next length bytes from data at offset and advances offset. A
// request past the end goes through png_error, which longjmps back to runDecoder, so a truncated
// file fails instead of reading beyond the array.
void readFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (length > size_t(job->data->size() - job->offset))
        png_error(png, "PNG data ended early");
    std::memcpy(out, job->data->constData() + job->offset, length);
    job->offset += qsizetype(length);
}

// libpng calls this on every error. It keeps the message for decodePng's Failure text and then
// jumps to the setjmp in runDecoder, so it never returns.
void pngError(png_structp png, png_const_charp message)
{
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    job->failure = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

// Warnings are dropped; only errors stop a decode.
void pngWarning(png_structp, png_const_charp) {}

// A size Failure is caught here and turned into job.failure, so runDecoder reports it like a
// libpng error and still destroys its read struct. Each entry of rows points at one scan line, so
// png_read_image writes straight into the picture.
bool prepareImage(PngJob& job, png_uint_32 width, png_uint_32 height, bool alpha)
{
    try {
        checkPictureSize(width, height, "PNG");
    } catch (const Failure& failure) {
        job.failure = QString::fromUtf8(failure.what());
        return false;
    }
    job.image = QImage(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (job.image.isNull()) {
        job.failure = QStringLiteral("Not enough memory for the PNG picture");
        return false;
    }
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = job.image.scanLine(int(y));
    return true;
}

bool runDecoder(PngJob& job)
{
    // &job is passed as the error pointer, which pngError reads back to store the message.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    if (!png) {
        job.failure = QStringLiteral("libpng could not start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        job.failure = QStringLiteral("libpng could not start");
        return false;
    }
    // Any png_error from here on lands in this branch with job.failure already set; only png and
    // info still need destroying.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, readFromMemory);
    // libpng itself refuses a width or height above MaxSide while it reads the header.
    png_set_user_limits(png, MaxSide, MaxSide);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
#ifdef PNG_eXIf_SUPPORTED
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(png, info, &exifLength, &exif) && exif)
        job.orientation = exifOrientation(exif, exifLength);
#endif
    // A tRNS chunk gives transparency to a picture without an alpha channel, so it also counts as
    // alpha.
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Deflate packs at most about 1032 bytes into one: a file too small for
    // its rows is refused before their buffer is allocated.
    const qint64 packedRowBytes = (qint64(width) * png_get_channels(png, info) * bitDepth + 7) / 8 + 1;
    // Example: a 10000 x 10000 8-bit RGB picture has packed rows of 30001 bytes, 300010000 bytes
    // in all. A file under 290708 bytes is therefore refused.
    if (qint64(job.data->size()) * 1032 < packedRowBytes * height) {
        job.failure = QStringLiteral("file too short for its picture");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }

    // Every variant becomes 8-bit B, G, R, A in memory order (QImage's 32-bit layout).
    png_set_expand(png);
    // 16-bit samples are scaled down to 8 bits, and grey is repeated into three channels.
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    // Without alpha, a 0xFF filler makes each pixel 4 bytes. Big-endian hosts keep a 32-bit pixel
    // in memory as A, R, G, B, so there the filler goes first or the alpha is moved in front.
    if (!(colourType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
    else if (Q_BYTE_ORDER == Q_BIG_ENDIAN)
        png_set_swap_alpha(png);
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
        png_set_bgr(png);
    // libpng undoes interlacing inside png_read_image.
    png_set_interlace_handling(png);
    // This applies the transforms to info, so rowbytes below describes the output rows.
    png_read_update_info(png, info);
    // The transforms must yield exactly 4 bytes per pixel to match a 32-bit scan line. Rows of any
    // other length would not fit the picture's lines.
    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        job.failure = QStringLiteral("Unexpected PNG row layout");
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // The picture is allocated only after the size, length and layout checks have passed.
    if (!prepareImage(job, width, height, alpha)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    // An error during the read still longjmps to the branch above; the partly filled picture is
    // then never returned, because decodePng throws.
    png_read_image(png, job.rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

} // namespace

// The target size is unused, so the picture comes back whole. It is turned upright when an eXIf
// chunk gave an orientation.
QImage decodePng(const QByteArray& data, QSize)
{
    PngJob job;
    job.data = &data;
    if (!runDecoder(job))
        throw Failure(QStringLiteral("Cannot decode PNG: %1").arg(job.failure));
    return applyOrientation(job.image, job.orientation);
}

} // namespace gd::imaging
