// Wipes: straight, diagonal, corner rectangles, boxes, blinds and clock sweeps.

#include "effects/transitionkit.h"

#include <numbers>

namespace gd::transition {

namespace {

// [a, b) within an axis of n, if not empty.
void addRun(std::vector<Span>& runs, int a, int b, int n)
{
    a = std::max(a, 0);
    b = std::min(b, n);
    if (b > a)
        runs.push_back({a, b});
}

// The centred part of [a, b) with frac of its length.
void addCentredRun(std::vector<Span>& runs, int a, int b, double frac)
{
    const int len = b - a;
    const int keep = roundToInt(clamp01(frac) * len);
    const int start = a + (len - keep) / 2;
    addRun(runs, start, start + keep, b);
}

// Both pictures unmoved: the new one where a column of cols meets a row of
// rows (newInside), or everywhere else. Drawn by the span engine, rows between
// two edges of rows sharing one set of spans.
void composeGrid(Canvas& c, std::vector<Span> cols, std::vector<Span> rows, bool newInside)
{
    normalizeSpans(cols, c.w);
    normalizeSpans(rows, c.h);
    std::vector<Span> others; // the columns outside cols
    int x = 0;
    for (const Span& s : cols) {
        addRun(others, x, s.x0, c.w);
        x = s.x1;
    }
    addRun(others, x, c.w, c.w);
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const auto run = std::upper_bound(rows.begin(), rows.end(), y, [](int v, const Span& s) { return v < s.x1; });
        const bool inRows = run != rows.end() && run->x0 <= y;
        const int until = inRows ? run->x1 : run != rows.end() ? run->x0 : c.h;
        if (inRows)
            spans = newInside ? cols : others;
        else if (!newInside)
            spans.push_back({0, c.w});
        return until - y;
    });
}

// Where a picture entering along d stands: from the low end (d > 0), from the
// high end (d < 0), or the whole axis.
void addWipeRun(std::vector<Span>& runs, double t, int n, int d)
{
    const int o = roundToInt(t * n);
    if (d > 0)
        addRun(runs, 0, o, n);
    else if (d < 0)
        addRun(runs, n - o, n, n);
    else
        addRun(runs, 0, n, n);
}

} // namespace

// Straight wipes. a: 0 along one direction (b, c: direction x, y),
// 1 about the centre (b: 0 horizontal band, 1 vertical band; c: 0 in, 1 out).
void wipeEffect(Canvas& c, double t, const Args& a)
{
    std::vector<Span> cols, rows;
    if (a.a == 0) {
        addWipeRun(cols, t, c.w, a.b);
        addWipeRun(rows, t, c.h, a.c);
        composeGrid(c, cols, rows, true);
        return;
    }
    std::vector<Span>& band = a.b == 0 ? rows : cols;
    std::vector<Span>& still = a.b == 0 ? cols : rows;
    addRun(still, 0, a.b == 0 ? c.w : c.h, INT_MAX);
    const int n = a.b == 0 ? c.h : c.w;
    if (a.c == 1) {
        addCentredRun(band, 0, n, t);
        composeGrid(c, cols, rows, true);
    } else {
        addCentredRun(band, 0, n, 1 - t);
        composeGrid(c, cols, rows, false);
    }
}

// Rectangles anchored in a corner: a: 0 the new rectangle grows from the corner
// behind the motion (wipe rect), 1 the old rectangle shrinks into the corner
// ahead (crop). b, c: motion direction.
void cornerRectEffect(Canvas& c, double t, const Args& a)
{
    const bool grow = a.a == 0;
    auto axis = [t, grow](std::vector<Span>& runs, int n, int d) {
        const int o = roundToInt(t * n);
        if (grow)
            d > 0 ? addRun(runs, 0, o, n) : addRun(runs, n - o, n, n);
        else
            d > 0 ? addRun(runs, o, n, n) : addRun(runs, 0, n - o, n);
    };
    std::vector<Span> cols, rows;
    axis(cols, c.w, a.b);
    axis(rows, c.h, a.c);
    composeGrid(c, cols, rows, grow);
}

// Box: a: 0 in (the old box shrinks to the centre), 1 out (the new box grows).
// b: 0 one box, 1 one box per quarter.
void boxEffect(Canvas& c, double t, const Args& a)
{
    const bool out = a.a == 1;
    const double frac = out ? t : 1 - t;
    std::vector<Span> cols, rows;
    for (auto [runs, n] : {std::pair{&cols, c.w}, std::pair{&rows, c.h}}) {
        if (a.b == 0) {
            addCentredRun(*runs, 0, n, frac);
        } else {
            addCentredRun(*runs, 0, n / 2, frac);
            addCentredRun(*runs, n / 2, n, frac);
        }
    }
    composeGrid(c, cols, rows, out);
}

// Blinds: slats of 6 grains open all at once. a: 0 horizontal slats, 1 vertical.
void blindsEffect(Canvas& c, double t, const Args& a)
{
    std::vector<Span> cols, rows;
    std::vector<Span>& across = a.a == 0 ? rows : cols;
    std::vector<Span>& along = a.a == 0 ? cols : rows;
    const int n = a.a == 0 ? c.h : c.w;
    addRun(along, 0, a.a == 0 ? c.w : c.h, INT_MAX);
    const int slat = std::max(2, c.grain * 6);
    const int open = roundToInt(t * slat);
    for (int start = 0; start < n; start += slat)
        addRun(across, start, std::min(start + open, start + slat), n);
    composeGrid(c, cols, rows, true);
}

// Diagonal wipes: the front is the diagonal of the frame moving along (b, c).
void diagonalWipeEffect(Canvas& c, double t, const Args& a)
{
    const int dx = a.b;
    const int dy = a.c;
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const double uy = dy > 0 ? (y + 0.5) / c.h : (c.h - y - 0.5) / c.h;
        const int n = std::clamp(roundToInt((2 * t - uy) * c.w), 0, c.w);
        spans.push_back(dx > 0 ? Span{0, n} : Span{c.w - n, c.w});
        return 1;
    });
}

// Clock sweeps from twelve o'clock. a: 0 clockwise, 1 anticlockwise. On each
// half row the angle is monotonic in x, so the swept part is one run found by
// bisection.
void clockEffect(Canvas& c, double t, const Args& a)
{
    const double sweep = clamp01(t) * 2 * std::numbers::pi;
    const bool clockwise = a.a == 0;
    const double cx = c.w / 2.0;
    const double cy = c.h / 2.0;
    const int split = std::clamp(static_cast<int>(std::ceil(cx - 0.5)), 0, c.w);
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const double dy = y + 0.5 - cy;
        auto inside = [&](int x) {
            double dx = x + 0.5 - cx;
            if (!clockwise)
                dx = -dx;
            double angle = std::atan2(dx, -dy);
            if (angle < 0)
                angle += 2 * std::numbers::pi;
            return angle < sweep;
        };
        for (auto [lo, hi] : {std::pair{0, split}, std::pair{split, c.w}}) {
            if (hi <= lo)
                continue;
            const bool first = inside(lo);
            const bool last = inside(hi - 1);
            if (first && last) {
                spans.push_back({lo, hi});
            } else if (first != last) {
                int good = first ? lo : hi - 1;
                int bad = first ? hi - 1 : lo;
                while (std::abs(bad - good) > 1) {
                    const int mid = (good + bad) / 2;
                    (inside(mid) ? good : bad) = mid;
                }
                spans.push_back(first ? Span{lo, good + 1} : Span{good, hi});
            }
        }
        return 1;
    });
}

} // namespace gd::transition
