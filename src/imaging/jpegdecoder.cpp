// JPEG through libjpeg-turbo. libjpeg reports fatal errors by calling
// error_exit, which must not return: we longjmp back to runDecoder(). That
// function therefore keeps only trivially destructible locals; everything
// with a destructor lives in the JpegJob owned by the caller.

#include "base/failure.h"
#include "imaging/picturedecoders.h"
#include "imaging/pictureformatregistry.h"

#include <QtEndian>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace gd::imaging {

namespace {

// Progressive files may hold any number of scans, each a full pass over the
// coefficients; a forged file with thousands of tiny scans would take minutes.
constexpr int MaxScans = 500;
constexpr long MaxLibjpegMemory = 768L * 1024 * 1024;

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

struct JpegJob {
    jpeg_decompress_struct cinfo;
    ErrorManager errors;
    jpeg_progress_mgr progress;
    QSize target;
    int orientation = 1;
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    QString failure;
};

[[noreturn]] void errorExit(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

void emitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;
    // The data ran out: libjpeg would pad the rest with grey, but a truncated
    // file is a broken one and must not show as half a picture.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        errorExit(cinfo);
    cinfo->err->num_warnings++;
}

void outputMessage(j_common_ptr) {}

void watchScans(j_common_ptr cinfo)
{
    if (!cinfo->is_decompressor)
        return;
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > MaxScans) {
        auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
        std::snprintf(errors->message, sizeof errors->message, "too many progressive scans");
        std::longjmp(errors->jump, 1);
    }
}

bool sizeAccepted(JpegJob& job, qint64 width, qint64 height)
{
    try {
        checkPictureSize(width, height, "JPEG");
        return true;
    } catch (const Failure& failure) {
        job.failure = QString::fromUtf8(failure.what());
        return false;
    }
}

int orientationFromMarkers(const jpeg_decompress_struct& cinfo)
{
    for (jpeg_saved_marker_ptr marker = cinfo.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length > 6
            && std::memcmp(marker->data, "Exif\0\0", 6) == 0)
            return exifOrientation(marker->data + 6, marker->data_length - 6);
    }
    return 1;
}

// Smallest libjpeg scale n/8 whose output still covers the needed size.
unsigned scaleNumerator(const jpeg_decompress_struct& cinfo, QSize needed)
{
    for (unsigned n = 1; n < 8; ++n) {
        const qint64 width = (qint64(cinfo.image_width) * n + 7) / 8;
        const qint64 height = (qint64(cinfo.image_height) * n + 7) / 8;
        if (width >= needed.width() && height >= needed.height())
            return n;
    }
    return 8;
}

void convertCmykRow(const JSAMPLE* cmyk, QRgb* out, unsigned width, bool adobeInverted)
{
    for (unsigned x = 0; x < width; ++x, cmyk += 4) {
        // Adobe writes CMYK inverted (0 = full ink); plain CMYK is not.
        const unsigned c = adobeInverted ? cmyk[0] : 255 - cmyk[0];
        const unsigned m = adobeInverted ? cmyk[1] : 255 - cmyk[1];
        const unsigned y = adobeInverted ? cmyk[2] : 255 - cmyk[2];
        const unsigned k = adobeInverted ? cmyk[3] : 255 - cmyk[3];
        out[x] = qRgb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

bool runDecoder(JpegJob& job, const QByteArray& data)
{
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = jpeg_std_error(&job.errors.pub);
    job.errors.pub.error_exit = errorExit;
    job.errors.pub.emit_message = emitMessage;
    job.errors.pub.output_message = outputMessage;
    if (setjmp(job.errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        if (job.failure.isEmpty())
            job.failure = QString::fromLatin1(job.errors.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = MaxLibjpegMemory;
    job.progress.progress_monitor = watchScans;
    cinfo.progress = &job.progress;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    if (!sizeAccepted(job, cinfo.image_width, cinfo.image_height)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Huffman coding spends at least one bit on every luminance block: a
    // small file claiming a huge picture is forged, and is refused before
    // libjpeg allocates its buffers for it.
    if (!cinfo.arith_code
        && qint64(data.size()) * 8 < qint64((cinfo.image_width + 7) / 8) * ((cinfo.image_height + 7) / 8)) {
        job.failure = QStringLiteral("file too short for a %1 x %2 picture").arg(cinfo.image_width).arg(cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    job.orientation = orientationFromMarkers(cinfo);

    if (!job.target.isEmpty()) {
        const QSize target = orientationSwapsAxes(job.orientation) ? job.target.transposed() : job.target;
        const QSize needed = displaySize(QSize(int(cinfo.image_width), int(cinfo.image_height)), target);
        cinfo.scale_num = scaleNumerator(cinfo, needed);
        cinfo.scale_denom = 8;
        // The picture is shown scaled anyway: the fast integer transform and
        // plain chroma upsampling cost nothing visible there.
        cinfo.dct_method = JDCT_IFAST;
        cinfo.do_fancy_upsampling = FALSE;
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else
        cinfo.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRA : JCS_EXT_ARGB;

    jpeg_start_decompress(&cinfo);
    const unsigned width = cinfo.output_width;
    const unsigned height = cinfo.output_height;
    if (!sizeAccepted(job, width, height) || (cmyk && cinfo.output_components != 4)
        || (!cmyk && cinfo.output_components != 4)) {
        if (job.failure.isEmpty())
            job.failure = QStringLiteral("Unexpected JPEG output layout");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    job.image = newDecodedImage(int(width), int(height));
    if (job.image.isNull()) {
        job.failure = QStringLiteral("Not enough memory for the JPEG picture");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (cmyk)
        job.cmykRow.resize(size_t(width) * 4);
    while (cinfo.output_scanline < height) {
        const unsigned y = cinfo.output_scanline;
        JSAMPROW row = cmyk ? job.cmykRow.data() : job.image.scanLine(int(y));
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            job.failure = QStringLiteral("JPEG data ended early");
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        if (cmyk)
            convertCmykRow(row, reinterpret_cast<QRgb*>(job.image.scanLine(int(y))), width,
                           cinfo.saw_Adobe_marker);
    }
    // The remaining markers after the last scan are not needed.
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

QImage decodeJpeg(const QByteArray& data, QSize target)
{
    JpegJob job;
    job.target = target;
    if (!runDecoder(job, data))
        throw Failure(QStringLiteral("Cannot decode JPEG: %1").arg(job.failure));
    return applyOrientation(job.image, job.orientation);
}

} // namespace gd::imaging
