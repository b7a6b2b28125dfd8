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
    // a front per column; a row shows the new picture where the front reached
    // its depth, found by bisection in each stretch where the front is monotonic
    std::vector<int>& front = c.scratch.values;
    front.resize(size_t(c.w));
    for (int x = 0; x < c.w; ++x) {
        const double wave = pourWave((x + 0.5) / c.w, c.seed);
        front[size_t(x)] = roundToInt(clamp01(t * (1 + spread) - spread * wave) * c.h);
    }
    struct Stretch {
        int a;
        int b;
        bool falling;
    };
    std::vector<Stretch> stretches;
    int start = 0;
    int direction = 0;
    for (int x = 1; x < c.w; ++x) {
        const int step = front[size_t(x)] - front[size_t(x) - 1];
        if (step == 0)
            continue;
        const int d = step > 0 ? 1 : -1;
        if (direction == 0) {
            direction = d;
        } else if (d != direction) {
            stretches.push_back({start, x, direction < 0});
            start = x;
            direction = d;
        }
    }
    stretches.push_back({start, c.w, direction < 0});
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const int depth = dy > 0 ? y + 1 : c.h - y;
        const int* f = front.data();
        for (const Stretch& s : stretches) {
            if (s.falling) {
                const int* end = std::partition_point(f + s.a, f + s.b, [depth](int v) { return v >= depth; });
                spans.push_back({s.a, int(end - f)});
            } else {
                const int* begin = std::lower_bound(f + s.a, f + s.b, depth);
                spans.push_back({int(begin - f), s.b});
            }
        }
        return 1;
    });
}

// Dissolves by seeded order. a: 0 blocks of one grain, 1 whole rows of one
// grain, 2 whole columns.
void dissolveEffect(Canvas& c, double t, const Args& a)
{
    const int g = std::max(1, c.grain);
    const quint32 limit = threshold24(t);
    if (a.a == 1) {
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            if (rank24(quint32(y / g), 1, c.seed) < limit)
                spans.push_back({0, c.w});
            return g - y % g;
        });
        return;
    }
    if (a.a == 2) {
        std::vector<quint8>& mask = c.scratch.mask;
        mask.assign(size_t(c.w), 0);
        for (int x = 0; x < c.w; ++x)
            mask[size_t(x)] = rank24(quint32(x / g), 2, c.seed) < limit;
        composeSpans(c, [&](int, std::vector<Span>& spans) {
            maskToSpans(mask.data(), c.w, spans);
            return c.h;
        });
        return;
    }
    // bands one grain high: the blocks revealed by now
    composeSpans(c, [&](int y0, std::vector<Span>& spans) {
        const quint32 band = quint32(y0 / g);
        for (int x0 = 0; x0 < c.w; x0 += g)
            if (rank24(quint32(x0 / g), band * 2 + 3, c.seed) < limit)
                spans.push_back({x0, std::min(c.w, x0 + g)});
        return g - y0 % g;
    });
}

} // namespace gd::transition
