// Pixel buffers for decoded pictures, recycled.
//
// A 12-megapixel picture needs 48 MB. The C library hands out blocks that
// large as fresh memory from the kernel on every allocation (above its mmap
// threshold of at most 32 MB), so each full-size decode paid for a second
// pass over the picture: the kernel zeroing and mapping every page before
// libjpeg wrote it, about a fifth of the decode. The buffer of the last
// picture freed is kept instead and handed to the next picture of about its
// size, already mapped. Only one is kept, and only up to a cap, so an idle
// program holds at most one picture's worth of memory.

#include "imaging/picturedecoders.h"

#include <cstddef>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace gd::imaging {

namespace {

// Below this the C library reuses its own free memory.
constexpr size_t MinRecycledBytes = size_t(4) << 20;
// 16 megapixels; a larger idle buffer is given back at once.
constexpr size_t MaxKeptBytes = size_t(64) << 20;

class BufferPool {
public:
    // A buffer of at least `bytes`: the kept one when it fits without wasting
    // more than half of itself, else a new one.
    void* take(size_t bytes)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_kept && sizeOf(m_kept) >= bytes && sizeOf(m_kept) / 2 <= bytes)
                return pixelsOf(std::exchange(m_kept, nullptr));
        }
        void* block = std::malloc(Header + bytes);
        if (!block)
            return nullptr;
        *static_cast<size_t*>(block) = bytes;
        return pixelsOf(block);
    }

    // The newest buffer is kept: its pages are the ones most likely cached.
    void give(void* pixels)
    {
        void* block = static_cast<char*>(pixels) - Header;
        if (sizeOf(block) <= MaxKeptBytes) {
            std::lock_guard lock(m_mutex);
            block = std::exchange(m_kept, block);
        }
        std::free(block);
    }

private:
    // Each block starts with its usable size, so a buffer given back needs no
    // lookup; the header keeps the pixels as aligned as malloc's blocks.
    static constexpr size_t Header = alignof(std::max_align_t);
    static size_t sizeOf(void* block) { return *static_cast<size_t*>(block); }
    static void* pixelsOf(void* block) { return static_cast<char*>(block) + Header; }

    std::mutex m_mutex;
    void* m_kept = nullptr; // a whole block, header included
};

// Never destroyed: pictures may outlive every static object.
BufferPool& pool()
{
    static BufferPool* instance = new BufferPool;
    return *instance;
}

void giveBack(void* data)
{
    pool().give(data);
}

} // namespace

QImage newDecodedImage(int width, int height)
{
    const size_t bytesPerLine = size_t(width) * 4;
    const size_t bytes = bytesPerLine * size_t(height);
    if (width <= 0 || height <= 0 || bytes < MinRecycledBytes)
        return QImage(width, height, QImage::Format_RGB32);
    void* data = pool().take(bytes);
    if (!data)
        return QImage();
    return QImage(static_cast<uchar*>(data), width, height, qsizetype(bytesPerLine), QImage::Format_RGB32,
                  giveBack, data);
}

} // namespace gd::imaging
