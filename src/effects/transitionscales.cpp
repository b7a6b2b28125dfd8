// Scales: expand, shrink, squash, unsquash and zooms, whole and by quarters.

#include "effects/transitionkit.h"

namespace gd::transition {

// Scaled pictures. a: 0 expand (new grows), 1 shrink (old shrinks),
// 2 unsquash (new grows along one axis), 3 squash, 4 zoom (new grows while old
// shrinks ahead of it), 5 zoom in, 6 zoom out. b, c: motion direction, except
// for squashes: b the axis (0 rows, 1 columns), c the direction.
void scaleEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const int dx = a.b;
    const int dy = a.c;
    switch (a.a) {
    case 0:
    case 1: {
        const bool expand = a.a == 0;
        const Size size = expand ? Size::Grow : Size::Shrink;
        scaleAxis(tb.cols[0], t, size, expand ? growAnchor(dx) : shrinkAnchor(dx));
        scaleAxis(tb.rows[0], t, size, expand ? growAnchor(dy) : shrinkAnchor(dy));
        compose(c, tb, expand ? Source::New : Source::Old, expand ? Source::Old : Source::New);
        return;
    }
    case 2:
    case 3: {
        // one axis only: b 0 rows, 1 columns; c the direction (0 to the centre)
        const bool grow = a.a == 2;
        const bool rowsMove = a.b == 0;
        const int d = a.c;
        Axis moving = rowsMove ? tb.rows[0] : tb.cols[0];
        Axis still = rowsMove ? tb.cols[0] : tb.rows[0];
        still.identity(0, still.n);
        scaleAxis(moving, t, grow ? Size::Grow : Size::Shrink, grow ? growAnchor(d) : shrinkAnchor(d));
        compose(c, tb, grow ? Source::New : Source::Old, grow ? Source::Old : Source::New);
        return;
    }
    case 4: {
        auto axes = [&](Axis nw, Axis old, int d) {
            if (d == 0) {
                nw.identity(0, nw.n);
                old.identity(0, old.n);
            } else {
                scaleAxis(nw, t, Size::Grow, growAnchor(d));
                scaleAxis(old, t, Size::Shrink, shrinkAnchor(d));
            }
        };
        axes(tb.cols[0], tb.cols[1], dx);
        axes(tb.rows[0], tb.rows[1], dy);
        compose2(c, tb, Source::New, Source::Old, Source::Background);
        return;
    }
    case 5:
        scaleAxis(tb.cols[0], t, Size::Grow, 2);
        scaleAxis(tb.rows[0], t, Size::Grow, 2);
        scaleAxis(tb.cols[1], t, Size::Magnify, 2);
        scaleAxis(tb.rows[1], t, Size::Magnify, 2);
        compose2(c, tb, Source::New, Source::Old, Source::Background);
        return;
    default:
        scaleAxis(tb.cols[0], t, Size::Shrink, 2);
        scaleAxis(tb.rows[0], t, Size::Shrink, 2);
        scaleAxis(tb.cols[1], t, Size::Settle, 2);
        scaleAxis(tb.rows[1], t, Size::Settle, 2);
        compose2(c, tb, Source::Old, Source::New, Source::Background);
        return;
    }
}

// The quarters scaled: a: 0 quad expand (new quarters grow from the outer
// corners), 1 quad shrink (old quarters shrink into them), 2 quad shrink copy
// (the whole old picture shrinks into each corner, four copies).
void quadScaleEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    for (Axis ax : {tb.cols[0], tb.rows[0]}) {
        const int L = ax.n;
        const int half = L / 2;
        if (a.a == 0) {
            ax.scale(0, roundToInt(t * half), 0, half);
            ax.scale(L - roundToInt(t * (L - half)), L, half, L);
        } else if (a.a == 1) {
            ax.scale(0, roundToInt((1 - t) * half), 0, half);
            ax.scale(half + roundToInt(t * (L - half)), L, half, L);
        } else {
            const int len = roundToInt((1 - t) * L);
            Axis low{ax.m, half};
            low.scale(0, len, 0, L);
            for (int i = half; i < L; ++i) {
                const int j = i - (L - len);
                ax.m[i] = j >= 0 && len > 0 ? std::min(L - 1, static_cast<int>((j + 0.5) * L / len)) : -1;
            }
        }
    }
    const bool grow = a.a == 0;
    compose(c, tb, grow ? Source::New : Source::Old, grow ? Source::Old : Source::New);
}

} // namespace gd::transition
