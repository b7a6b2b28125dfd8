// Wipes: straight, diagonal, corner rectangles, boxes, blinds and clock sweeps.

#include "effects/transitionkit.h"

#include <numbers>

namespace gd::transition {

// Straight wipes. a: 0 along one direction (b, c: direction x, y),
// 1 about the centre (b: 0 horizontal band, 1 vertical band; c: 0 in, 1 out).
void wipeEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    if (a.a == 0) {
        auto axis = [t](Axis ax, int d) {
            const int o = roundToInt(t * ax.n);
            if (d > 0)
                ax.identity(0, o);
            else if (d < 0)
                ax.identity(ax.n - o, ax.n);
            else
                ax.identity(0, ax.n);
        };
        axis(tb.cols[0], a.b);
        axis(tb.rows[0], a.c);
        compose(c, tb, Source::New, Source::Old);
        return;
    }
    Axis band = a.b == 0 ? tb.rows[0] : tb.cols[0];
    Axis still = a.b == 0 ? tb.cols[0] : tb.rows[0];
    still.identity(0, still.n);
    if (a.c == 1) {
        band.centred(0, band.n, t);
        compose(c, tb, Source::New, Source::Old);
    } else {
        band.centred(0, band.n, 1 - t);
        compose(c, tb, Source::Old, Source::New);
    }
}

// Rectangles anchored in a corner: a: 0 the new rectangle grows from the corner
// behind the motion (wipe rect), 1 the old rectangle shrinks into the corner
// ahead (crop). b, c: motion direction.
void cornerRectEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const bool grow = a.a == 0;
    auto axis = [t, grow](Axis ax, int d) {
        const int o = roundToInt(t * ax.n);
        if (grow)
            d > 0 ? ax.identity(0, o) : ax.identity(ax.n - o, ax.n);
        else
            d > 0 ? ax.identity(o, ax.n) : ax.identity(0, ax.n - o);
    };
    axis(tb.cols[0], a.b);
    axis(tb.rows[0], a.c);
    compose(c, tb, grow ? Source::New : Source::Old, grow ? Source::Old : Source::New);
}

// Box: a: 0 in (the old box shrinks to the centre), 1 out (the new box grows).
// b: 0 one box, 1 one box per quarter.
void boxEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const bool out = a.a == 1;
    const double frac = out ? t : 1 - t;
    for (Axis ax : {tb.cols[0], tb.rows[0]}) {
        if (a.b == 0) {
            ax.centred(0, ax.n, frac);
        } else {
            ax.centred(0, ax.n / 2, frac);
            ax.centred(ax.n / 2, ax.n, frac);
        }
    }
    compose(c, tb, out ? Source::New : Source::Old, out ? Source::Old : Source::New);
}

// Blinds: slats of 6 grains open all at once. a: 0 horizontal slats, 1 vertical.
void blindsEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    Axis across = a.a == 0 ? tb.rows[0] : tb.cols[0];
    Axis along = a.a == 0 ? tb.cols[0] : tb.rows[0];
    along.identity(0, along.n);
    const int slat = std::max(2, c.grain * 6);
    const int open = roundToInt(t * slat);
    for (int start = 0; start < across.n; start += slat)
        across.identity(start, std::min(start + open, start + slat));
    compose(c, tb, Source::New, Source::Old);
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
