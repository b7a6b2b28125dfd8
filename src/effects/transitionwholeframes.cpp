// Whole frames: none, cut, cut and fade through black.

#include "effects/transitionkit.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gd::transition {

namespace {

// Each channel times weight / 256 (weight 0..256), rounded down; opaque.
void scaleRow(Pixel* dst, const Pixel* src, int n, quint32 weight)
{
    int x = 0;
#if defined(__SSE2__)
    // four pixels at a time in 16-bit lanes: a channel times 256 still fits,
    // so every lane gives what the scalar loop below gives
    const __m128i w = _mm_set1_epi16(short(weight));
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xff000000U));
    for (; x + 4 <= n; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), w), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), w), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
#endif
    for (; x < n; ++x) {
        const Pixel p = src[x];
        const Pixel rb = ((p & 0x00ff00ffU) * weight >> 8) & 0x00ff00ffU;
        const Pixel g = ((p & 0x0000ff00U) * weight >> 8) & 0x0000ff00U;
        dst[x] = 0xff000000U | rb | g;
    }
}

// The whole frame in one colour. Recorded like the engines' frames, so that
// drawing it again into a frame that holds it writes nothing.
void fillFrame(Canvas& c, Pixel colour)
{
    Scratch& s = c.scratch;
    if (s.memoryWritten) // a second pass in one frame: the record would not tell the whole frame
        s.foreignWrite = true;
    Scratch::Memory* memory = s.memory;
    const bool known = !s.memoryWritten && memory && s.memoryValid && memory->solidKnown && memory->solid == colour;
    const Scratch::Memory* previous = s.previous;
    if (!s.memoryWritten && previous && (previous != memory || s.memoryValid)) {
        s.changeKnown = true;
        if (!(previous->solidKnown && previous->solid == colour))
            for (int y = 0; y < c.h; ++y)
                s.addChange(y, 0, c.w);
    }
    if (!known)
        for (int y = 0; y < c.h; ++y)
            fillPixels(c.engineRow(y), c.w, colour);
    if (memory) {
        memory->spansKnown = false; // the engines' records no longer hold
        memory->rows.clear();
        memory->solid = colour;
        s.solidThisFrame = true;
        s.memoryWritten = true;
    }
}

} // namespace

// None and Cut draw the same frames; they differ in the time they take,
// which the caller owns.
void replaceEffect(Canvas& c, double t, const Args&)
{
    copyFrame(c, t > 0 ? Source::New : Source::Old);
}

void cutThroughBlackEffect(Canvas& c, double t, const Args&)
{
    if (t <= 0)
        copyFrame(c, Source::Old);
    else if (t < 0.5)
        fillFrame(c, 0xff000000U);
    else
        copyFrame(c, Source::New);
}

void fadeThroughBlackEffect(Canvas& c, double t, const Args&)
{
    const bool out = t < 0.5;
    const double level = out ? 1 - 2 * t : 2 * t - 1;
    const quint32 weight = static_cast<quint32>(std::lround(clamp01(level) * 256));
    const Source s = out ? Source::Old : Source::New;
    for (int y = 0; y < c.h; ++y)
        scaleRow(c.outRow(y), c.row(s, y), c.w, weight);
}

} // namespace gd::transition
