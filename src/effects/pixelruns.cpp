/*
 * Writes runs of pixels into frame rows: copies, shaded copies, fills, and gathers through a table
 * of column indices. In GCC-style SSE2 builds on x86, a long enough run is split into a cached
 * head, whole 64-byte lines written with non-temporal stores that skip the cache, and a cached
 * tail. gather uses AVX2 hardware gathers when the processor has them. Otherwise each function is
 * a plain loop. Streamed stores are weakly ordered, and finishRuns fences them.
 */
#include "effects/pixelruns.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__GNUC__) && defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define GD_PIXELRUNS_STREAM 1
#endif

namespace gd::pixelruns {

namespace {

// Plain per-pixel gather: output i takes the source pixel at cols[i] after masking with IndexMask.
void gatherCached(Pixel* dst, const Pixel* src, const int* cols, int n, bool shaded)
{
    if (shaded) {
        for (int i = 0; i < n; ++i)
            dst[i] = shade(src[cols[i] & IndexMask]);
    } else {
        for (int i = 0; i < n; ++i)
            dst[i] = src[cols[i] & IndexMask];
    }
}

#ifdef GD_PIXELRUNS_STREAM

constexpr std::uintptr_t LineBytes = 64;
constexpr int LinePixels = int(LineBytes / sizeof(Pixel));

// The run [0, n) of dst split into a head written through the cache up to
// the first cache line boundary, whole lines streamed, and a cached tail.
// A run too short to stream, or a misaligned one, is all head.
struct Split {
    int head;
    int body; // end of the streamed lines
};

Split split(const Pixel* dst, int n)
{
    const auto address = reinterpret_cast<std::uintptr_t>(dst);
    // A dst not on a pixel boundary can never reach an aligned line, so all of it goes through the
    // cache.
    if (n < StreamRun || address % sizeof(Pixel) != 0)
        return {n, n};
    // Pixels up to the next 64-byte boundary: a dst at 40 mod 64 with 4-byte pixels gets (64 - 40)
    // / 4 = 6 head pixels, and an aligned one gets 0. For n = 100, if that reaches StreamRun, the
    // body ends at 6 + 5 * 16 = 86, leaving a 14-pixel tail.
    const int head = int(((LineBytes - (address & (LineBytes - 1))) & (LineBytes - 1)) / sizeof(Pixel));
    return {head, head + (n - head) / LinePixels * LinePixels};
}

inline __m128i shade4(__m128i p)
{
    // Each byte loses a quarter of itself: the shift by 2 and the per-byte 0x3f mask drop the bits
    // that crossed over from the next byte, so 128 becomes 96, and alpha is then forced to 255.
    const __m128i quarter = _mm_and_si128(_mm_srli_epi32(p, 2), _mm_set1_epi32(0x3f3f3f3f));
    return _mm_or_si128(_mm_sub_epi32(p, quarter), _mm_set1_epi32(int(0xff000000U)));
}

template <bool Shaded>
void copyStreamed(Pixel* dst, const Pixel* src, int n)
{
    const Split s = split(dst, n);
    const auto cached = [&](int a, int b) {
        if (Shaded) {
            for (int i = a; i < b; ++i)
                dst[i] = shade(src[i]);
        } else {
            std::memcpy(dst + a, src + a, size_t(b - a) * sizeof(Pixel));
        }
    };
    cached(0, s.head);
    // Body stores are aligned, since the head ended on a line boundary, as the streaming stores
    // require.
    for (int i = s.head; i < s.body; i += LinePixels) {
        for (int k = 0; k < LinePixels; k += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + k));
            if (Shaded)
                p = shade4(p);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i + k), p);
        }
    }
    cached(s.body, n);
}

// How far ahead (in output pixels) a gather asks for its source line.
constexpr int PrefetchAhead = 256;

void gatherStreamedSse2(Pixel* dst, const Pixel* src, const int* cols, int n, bool shaded)
{
    const Split s = split(dst, n);
    gatherCached(dst, src, cols, s.head, shaded);
    for (int i = s.head; i < s.body; i += LinePixels) {
        // One prefetch per line, for the source pixel needed PrefetchAhead outputs later, since
        // gathered reads are scattered.
        if (i + PrefetchAhead < n)
            _mm_prefetch(reinterpret_cast<const char*>(src + (cols[i + PrefetchAhead] & IndexMask)), _MM_HINT_T0);
        for (int k = i; k < i + LinePixels; k += 4) {
            __m128i p = _mm_setr_epi32(int(src[cols[k] & IndexMask]), int(src[cols[k + 1] & IndexMask]),
                                       int(src[cols[k + 2] & IndexMask]), int(src[cols[k + 3] & IndexMask]));
            if (shaded)
                p = shade4(p);
            _mm_stream_si128(reinterpret_cast<__m128i*>(dst + k), p);
        }
    }
    gatherCached(dst + s.body, src, cols + s.body, n - s.body, shaded);
}

__attribute__((target("avx2"))) void gatherStreamedAvx2(Pixel* dst, const Pixel* src, const int* cols, int n,
                                                         bool shaded)
{
    const Split s = split(dst, n);
    gatherCached(dst, src, cols, s.head, shaded);
    const __m256i mask = _mm256_set1_epi32(IndexMask);
    const __m256i quarter = _mm256_set1_epi32(0x3f3f3f3f);
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000U));
    const int* base = reinterpret_cast<const int*>(src);
    for (int i = s.head; i < s.body; i += LinePixels) {
        for (int k = i; k < i + LinePixels; k += 8) {
            if (k + PrefetchAhead < n)
                _mm_prefetch(reinterpret_cast<const char*>(src + (cols[k + PrefetchAhead] & IndexMask)), _MM_HINT_T0);
            const __m256i index = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols + k)), mask);
            // Scale 4 turns the masked pixel indices into byte offsets from the start of the
            // source.
            __m256i p = _mm256_i32gather_epi32(base, index, 4);
            if (shaded)
                p = _mm256_or_si256(_mm256_sub_epi32(p, _mm256_and_si256(_mm256_srli_epi32(p, 2), quarter)), alpha);
            _mm256_stream_si256(reinterpret_cast<__m256i*>(dst + k), p);
        }
    }
    gatherCached(dst + s.body, src, cols + s.body, n - s.body, shaded);
}

using GatherFunction = void (*)(Pixel*, const Pixel*, const int*, int, bool);

GatherFunction streamedGather()
{
    // The AVX2 variant is compiled for that target alone and used only when the running processor
    // reports it.
    if (__builtin_cpu_supports("avx2"))
        return gatherStreamedAvx2;
    return gatherStreamedSse2;
}

#endif

} // namespace

bool streams(int n)
{
#ifdef GD_PIXELRUNS_STREAM
    // True only in the streaming build, and there only for runs of at least StreamRun.
    return n >= StreamRun;
#else
    Q_UNUSED(n);
    return false;
#endif
}

void copy(Pixel* dst, const Pixel* src, int n)
{
#ifdef GD_PIXELRUNS_STREAM
    copyStreamed<false>(dst, src, n);
#else
    std::memcpy(dst, src, size_t(n) * sizeof(Pixel));
#endif
}

void copyShaded(Pixel* dst, const Pixel* src, int n)
{
#ifdef GD_PIXELRUNS_STREAM
    copyStreamed<true>(dst, src, n);
#else
    for (int i = 0; i < n; ++i)
        dst[i] = shade(src[i]);
#endif
}

void fill(Pixel* dst, int n, Pixel value)
{
#ifdef GD_PIXELRUNS_STREAM
    const Split s = split(dst, n);
    std::fill(dst, dst + s.head, value);
    const __m128i v = _mm_set1_epi32(int(value));
    for (int i = s.head; i < s.body; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i), v);
    std::fill(dst + s.body, dst + n, value);
#else
    std::fill(dst, dst + n, value);
#endif
}

void gather(Pixel* dst, const Pixel* src, const int* cols, int n, bool shaded)
{
#ifdef GD_PIXELRUNS_STREAM
    // Initialised once, on the first call, thread-safely like any function-local static.
    static const GatherFunction function = streamedGather();
    function(dst, src, cols, n, shaded);
#else
    gatherCached(dst, src, cols, n, shaded);
#endif
}

void finishRuns()
{
#ifdef GD_PIXELRUNS_STREAM
    // Orders every earlier non-temporal store before any later store, so whoever reads the buffer
    // after a following hand-over sees the written pixels.
    _mm_sfence();
#endif
}

} // namespace gd::pixelruns
