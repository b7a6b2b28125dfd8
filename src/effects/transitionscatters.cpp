// Seeded scatters: wind, pour and dissolves.

#include "effects/transitionkit.h"

#include <numbers>

namespace gd::transition {

namespace {

// A wavy front like a poured liquid, seeded; in [0, 1] for position u.
double pourWave(double u, quint32 seed)
{
    const double p1 = (mix(seed + 11) % 1000) / 1000.0 * 2 * std::numbers::pi;
    const double p2 = (mix(seed + 23) % 1000) / 1000.0 * 2 * std::numbers::pi;
    return 0.5 + 0.3 * std::sin(u * 2 * std::numbers::pi * 2.3 + p1) + 0.2 * std::sin(u * 2 * std::numbers::pi * 7.1 + p2);
}

} // namespace

// Wind: strips one grain high with ragged, seeded delays. a: 0 in from both
// sides, 1 out from the centre.
void windEffect(Canvas& c, double t, const Args& a)
{
    const int strip = std::max(1, c.grain);
    const double jitter = 0.6;
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const int k = y / strip;
        const double r = rank24(quint32(k), 7, c.seed) / 16777216.0;
        const double p = clamp01(t * (1 + jitter) - jitter * r);
        const int half = roundToInt(p * c.w / 2.0);
        if (a.a == 0) {
            spans.push_back({0, half});
            spans.push_back({c.w - roundToInt(p * (c.w - c.w / 2.0)), c.w});
        } else {
            spans.push_back({c.w / 2 - half, c.w / 2 + roundToInt(p * (c.w - c.w / 2.0))});
        }
        return strip - y % strip;
    });
}

// Pour: the new picture runs in from one edge with a wavy front. b, c: the
// direction it flows.
void pourEffect(Canvas& c, double t, const Args& a)
{
    const double spread = 0.5;
    const int dx = a.b;
    const int dy = a.c;
    if (dx != 0) {
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const double wave = pourWave((y + 0.5) / c.h, c.seed);
            const int n = roundToInt(clamp01(t * (1 + spread) - spread * wave) * c.w);
            spans.push_back(dx > 0 ? Span{0, n} : Span{c.w - n, c.w});
            return 1;
        });
        return;
    }
    // a front per column, then a select per pixel
    std::vector<int>& front = c.scratch.values;
    front.resize(size_t(c.w));
    for (int x = 0; x < c.w; ++x) {
        const double wave = pourWave((x + 0.5) / c.w, c.seed);
        front[size_t(x)] = roundToInt(clamp01(t * (1 + spread) - spread * wave) * c.h);
    }
    for (int y = 0; y < c.h; ++y) {
        Pixel* dst = c.outRow(y);
        const Pixel* o = c.row(Source::Old, y);
        const Pixel* n = c.row(Source::New, y);
        const int depth = dy > 0 ? y + 1 : c.h - y;
        for (int x = 0; x < c.w; ++x)
            dst[x] = front[size_t(x)] >= depth ? n[x] : o[x];
    }
}

// Dissolves by seeded order. a: 0 blocks of one grain, 1 whole rows of one
// grain, 2 whole columns.
void dissolveEffect(Canvas& c, double t, const Args& a)
{
    const int g = std::max(1, c.grain);
    const quint32 limit = threshold24(t);
    std::vector<quint8>& mask = c.scratch.mask;
    mask.assign(size_t(c.w), 0);
    if (a.a == 1) {
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            if (rank24(quint32(y / g), 1, c.seed) < limit)
                spans.push_back({0, c.w});
            return g - y % g;
        });
        return;
    }
    if (a.a == 2) {
        for (int x = 0; x < c.w; ++x)
            mask[size_t(x)] = rank24(quint32(x / g), 2, c.seed) < limit;
        composeSpans(c, [&](int, std::vector<Span>& spans) {
            maskToSpans(mask.data(), c.w, spans);
            return c.h;
        });
        return;
    }
    for (int y0 = 0; y0 < c.h; y0 += g) {
        const quint32 band = quint32(y0 / g);
        for (int x0 = 0; x0 < c.w; x0 += g) {
            const quint8 on = rank24(quint32(x0 / g), band * 2 + 3, c.seed) < limit;
            std::fill(mask.begin() + x0, mask.begin() + std::min(c.w, x0 + g), on);
        }
        const int end = std::min(c.h, y0 + g);
        if (g >= 8) {
            std::vector<Span>& spans = c.scratch.spans;
            spans.clear();
            maskToSpans(mask.data(), c.w, spans);
            for (int y = y0; y < end; ++y)
                writeSpanRow(c, y, spans);
        } else {
            for (int y = y0; y < end; ++y)
                selectRow(c.outRow(y), c.row(Source::Old, y), c.row(Source::New, y), mask.data(), c.w);
        }
    }
}

} // namespace gd::transition
