#pragma once

// Writing runs of output pixels of a transition frame. A 4K frame is 33 MB,
// far more than the caches hold, and the window system reads it from memory
// on another core: long runs go straight to memory (non-temporal stores), so
// the processor neither reads each output line before writing it nor evicts
// the source pictures for it. Short runs are written through the cache.
//
// After a frame written with these, call finishRuns() before another thread or
// process reads it.

#include <QtGlobal>

namespace gd::pixelruns {

using Pixel = quint32;

// Source index bits of a column table entry; the bit above marks a shaded entry.
constexpr int IndexMask = (1 << 30) - 1;

// A darkened pixel (a fold's back): three quarters of each channel, opaque.
inline Pixel shade(Pixel p)
{
    return (p - ((p >> 2) & 0x3f3f3f3fU)) | 0xff000000U;
}

// Runs of at least this many pixels are streamed (where the processor can).
constexpr int StreamRun = 256;

// Whether a run of n pixels goes straight to memory: reading it back soon
// after is slow (better draw it again from its source, which is cached).
bool streams(int n);

// dst[i] = src[i], or shade(src[i]).
void copy(Pixel* dst, const Pixel* src, int n);
void copyShaded(Pixel* dst, const Pixel* src, int n);
void fill(Pixel* dst, int n, Pixel value);
// dst[i] = src[cols[i] & IndexMask], darkened where shaded: a scaled or folded run.
void gather(Pixel* dst, const Pixel* src, const int* cols, int n, bool shaded);

// Makes the frame's streamed stores visible to other cores and processes.
void finishRuns();

} // namespace gd::pixelruns
