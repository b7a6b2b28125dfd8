// Whole frames: none, cut, cut and fade through black.

#include "effects/transitionkit.h"

namespace gd::transition {

namespace {

void scaleRow(Pixel* dst, const Pixel* src, int n, quint32 weight)
{
    for (int x = 0; x < n; ++x) {
        const Pixel p = src[x];
        const Pixel rb = ((p & 0x00ff00ffU) * weight >> 8) & 0x00ff00ffU;
        const Pixel g = ((p & 0x0000ff00U) * weight >> 8) & 0x0000ff00U;
        dst[x] = 0xff000000U | rb | g;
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
    if (t <= 0) {
        copyFrame(c, Source::Old);
    } else if (t < 0.5) {
        for (int y = 0; y < c.h; ++y)
            fillPixels(c.outRow(y), c.w, 0xff000000U);
    } else {
        copyFrame(c, Source::New);
    }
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
