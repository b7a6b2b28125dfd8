// Baseline JPEG through libjpeg-turbo. As in the decoder, libjpeg's fatal
// errors longjmp back to runEncoder(), whose locals are all trivial.

#include "imaging/jpegencoder.h"

#include "base/failure.h"

#include <QSaveFile>
#include <algorithm>
#include <csetjmp>
#include <cstdlib>

#include <jpeglib.h>

namespace gd {

namespace {

// Error manager with libjpeg's own struct as the first member, so the cinfo->err pointer that
// libjpeg passes to the callbacks can be cast back to reach the jump buffer and the message.
struct EncoderErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Holds everything that must survive the longjmp. encodeJpeg owns it, so runEncoder keeps no
// locals with destructors. output and outputSize are filled by libjpeg's memory destination, and
// the caller must release output with free.
struct EncodeJob {
    jpeg_compress_struct cinfo;
    EncoderErrors errors;
    QImage rgb; // Format_RGB888: the 24-bit rows libjpeg takes as they are
    int quality = 90;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
};

// Formats libjpeg's message into the job's buffer before jumping, so encodeJpeg can still report
// it once runEncoder has returned false.
[[noreturn]] void encoderErrorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<EncoderErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void silent(j_common_ptr) {}

bool runEncoder(EncodeJob& job)
{
    jpeg_compress_struct& cinfo = job.cinfo;
    cinfo.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = encoderErrorExit;
    job.errors.pub.output_message = silent;
    // Non-zero only when encoderErrorExit jumps back here. The compressor is destroyed, and any
    // output buffer already allocated is left for encodeJpeg to free.
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.output, &job.outputSize);
    cinfo.image_width = JDIMENSION(job.rgb.width());
    cinfo.image_height = JDIMENSION(job.rgb.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row pointer but only reads through it. Each RGB888 scanline
        // goes in unchanged as one 3-byte-per-pixel row.
        JSAMPROW row = const_cast<JSAMPROW>(job.rgb.constScanLine(int(cinfo.next_scanline)));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        throw Failure(QStringLiteral("Cannot encode an empty picture as JPEG"));
    // Sides above 65500 are refused here, before any libjpeg call, with a message that names the
    // size.
    if (image.width() > 65500 || image.height() > 65500)
        throw Failure(QStringLiteral("Picture too large for JPEG: %1 x %2").arg(image.width()).arg(image.height()));
    EncodeJob job;
    job.quality = std::clamp(quality, 1, 100);
    // A 24-bit bitmap has no alpha: it is dropped and every pixel keeps its colour.
    job.rgb = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGB32) : image;
    // The conversion before this one drops alpha by way of RGB32. This second conversion produces
    // the packed 24-bit rows that runEncoder hands to libjpeg, and it gives a null image when
    // memory runs out.
    job.rgb = job.rgb.convertToFormat(QImage::Format_RGB888);
    if (job.rgb.isNull())
        throw Failure(QStringLiteral("Not enough memory to encode the picture"));
    const bool ok = runEncoder(job);
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char*>(job.output), qsizetype(job.outputSize));
    // Freed on both paths, because a run that failed partway may already have allocated the
    // buffer.
    std::free(job.output);
    if (!ok)
        throw Failure(QStringLiteral("Cannot encode JPEG: %1").arg(QString::fromLatin1(job.errors.message)));
    return bytes;
}

void writeJpeg(const QImage& image, const QString& path, int quality)
{
    const QByteArray bytes = encodeJpeg(image, quality);
    // QSaveFile writes to a temporary file and commit() renames it over path. If any step fails,
    // the earlier file is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace gd
