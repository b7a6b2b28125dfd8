// TIFF through libtiff, read from memory. The first directory (page) is the
// picture. libtiff's RGBA reader converts every photometric variant; we ask
// it for the rows in stored order and turn the picture upright ourselves,
// because its own orientation handling ignores the rotated orientations.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <tiffio.h>

namespace gd::imaging {

namespace {

// libtiff uses this as its cap on any single allocation, so the file's header cannot make it ask
// for more than 256 MB at once.
constexpr tmsize_t MaxLibtiffAllocation = tmsize_t(256) * 1024 * 1024;

// This is the state libtiff gets as its client handle: the bytes, the read position and the first
// error message recorded.
struct MemoryFile {
    const QByteArray* data = nullptr;
    toff_t position = 0;
    QString error;
};

// Up to size bytes are copied from position, which then advances. A short count near the end, and
// 0 past it, is how libtiff meets end of file.
tmsize_t readMemory(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    const toff_t total = toff_t(file->data->size());
    if (size <= 0 || file->position >= total)
        return 0;
    const toff_t count = std::min<toff_t>(toff_t(size), total - file->position);
    std::memcpy(buffer, file->data->constData() + file->position, count);
    file->position += count;
    return tmsize_t(count);
}

// The file is opened read-only, and any write reports failure with -1.
tmsize_t writeMemory(thandle_t, void*, tmsize_t) { return -1; }

toff_t seekMemory(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    // Relative offsets arrive as unsigned two's complement; wrapping adds them.
    if (whence == SEEK_CUR)
        file->position += offset;
    else if (whence == SEEK_END)
        file->position = toff_t(file->data->size()) + offset;
    else
        file->position = offset;
    return file->position; // past the end simply reads nothing
}

int closeMemory(thandle_t) { return 0; }
toff_t sizeMemory(thandle_t handle) { return toff_t(static_cast<MemoryFile*>(handle)->data->size()); }
// Mapping is declined. The 0 here and the m in the open mode keep libtiff reading through
// readMemory.
int mapMemory(thandle_t, void**, toff_t*) { return 0; }
void unmapMemory(thandle_t, void*, toff_t) {}

// Only the first error is kept, prefixed with its module name and formatted into at most 511
// characters.
int recordError(TIFF*, void* userData, const char* module, const char* format, va_list args)
{
    auto* file = static_cast<MemoryFile*>(userData);
    if (file->error.isEmpty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        file->error = QStringLiteral("%1: %2").arg(QString::fromLatin1(module ? module : "libtiff"),
                                                    QString::fromLatin1(text));
    }
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// The TIFF opened over a MemoryFile is closed when this handle goes out of scope. The MemoryFile
// must outlive the handle, since the callbacks and the error handler point at it. get() is null
// when libtiff could not open the data.
class TiffHandle {
public:
    explicit TiffHandle(MemoryFile& file)
    {
        // The options only configure the open and are freed right after it.
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, MaxLibtiffAllocation);
        TIFFOpenOptionsSetErrorHandlerExtR(options, recordError, &file);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
        m_tiff = TIFFClientOpenExt("picture", "rm", &file, readMemory, writeMemory, seekMemory, closeMemory,
                                   sizeMemory, mapMemory, unmapMemory, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffHandle()
    {
        if (m_tiff)
            TIFFClose(m_tiff);
    }
    TiffHandle(const TiffHandle&) = delete;
    TiffHandle& operator=(const TiffHandle&) = delete;
    TIFF* get() const { return m_tiff; }

private:
    TIFF* m_tiff = nullptr;
};

// The struct is zeroed before begin, and TIFFRGBAImageEnd runs on destruction only when begin
// succeeded.
class RgbaReader {
public:
    RgbaReader() { std::memset(&m_image, 0, sizeof m_image); }
    ~RgbaReader()
    {
        if (m_started)
            TIFFRGBAImageEnd(&m_image);
    }
    RgbaReader(const RgbaReader&) = delete;
    RgbaReader& operator=(const RgbaReader&) = delete;
    bool begin(TIFF* tiff, char* message)
    {
        // The 1 asks libtiff to stop at the first error instead of carrying on.
        m_started = TIFFRGBAImageBegin(&m_image, tiff, 1, message) != 0;
        return m_started;
    }
    TIFFRGBAImage& image() { return m_image; }

private:
    TIFFRGBAImage m_image;
    bool m_started = false;
};

} // namespace

QImage decodeTiff(const QByteArray& data, QSize)
{
    MemoryFile file;
    file.data = &data;
    TiffHandle tiff(file);
    // A message that libtiff recorded through recordError replaces the generic reason in every
    // failure.
    const auto fail = [&file](const QString& what) {
        return Failure(QStringLiteral("Cannot decode TIFF: %1").arg(file.error.isEmpty() ? what : file.error));
    };
    // A null handle means libtiff could not read a TIFF header from the data.
    if (!tiff.get())
        throw fail(QStringLiteral("not a TIFF file"));

    char message[1024] = {};
    // This checks that the RGBA reader can convert this file's photometric and sample layout;
    // message receives the reason when it cannot.
    if (!TIFFRGBAImageOK(tiff.get(), message))
        throw fail(QString::fromLatin1(message));
    RgbaReader reader;
    if (!reader.begin(tiff.get(), message))
        throw fail(QString::fromLatin1(message));
    TIFFRGBAImage& rgba = reader.image();
    checkPictureSize(rgba.width, rgba.height, "TIFF");
    // Orientation values outside 1 to 8 count as 1, upright.
    const int orientation = rgba.orientation >= 1 && rgba.orientation <= 8 ? rgba.orientation : 1;
    rgba.req_orientation = rgba.orientation; // stored row order; applyOrientation() does the rest

    // libtiff hands back premultiplied alpha, whatever the file holds.
    QImage image(int(rgba.width), int(rgba.height),
                 rgba.alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        throw fail(QStringLiteral("not enough memory for the picture"));
    // 32-bit rows of a QImage are contiguous, as the raster must be.
    auto* raster = reinterpret_cast<uint32_t*>(image.bits());
    // The raster is the picture's own memory of rgba.width * rgba.height 32-bit words, so libtiff
    // writes the pixels in place.
    if (!TIFFRGBAImageGet(&rgba, raster, rgba.width, rgba.height))
        throw fail(QStringLiteral("the picture data is damaged"));
    // libtiff packs R, G, B, A from the low byte up, which QRgb does not share. Each word is
    // repacked in place, with alpha forced to 255 when the file has none.
    const qsizetype count = qsizetype(rgba.width) * rgba.height;
    for (qsizetype i = 0; i < count; ++i) {
        const uint32_t abgr = raster[i];
        raster[i] = qRgba(TIFFGetR(abgr), TIFFGetG(abgr), TIFFGetB(abgr), rgba.alpha ? TIFFGetA(abgr) : 255);
    }
    // The picture is flipped or rotated upright from the file's stored orientation.
    return applyOrientation(image, orientation);
}

} // namespace gd::imaging
