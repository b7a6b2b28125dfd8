// Slides: pictures moving in and out whole (cover, uncover, push).

#include "effects/transitionkit.h"

namespace gd::transition {

// a: 0 cover, 1 uncover, 2 push; b, c: motion direction along x and y.
void slideEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const int mode = a.a;
    if (mode == 0) {
        slideAxis(tb.cols[0], t, a.b, true);
        slideAxis(tb.rows[0], t, a.c, true);
        compose(c, tb, Source::New, Source::Old);
    } else if (mode == 1) {
        slideAxis(tb.cols[0], t, a.b, false);
        slideAxis(tb.rows[0], t, a.c, false);
        compose(c, tb, Source::Old, Source::New);
    } else {
        slideAxis(tb.cols[0], t, a.b, true);
        slideAxis(tb.rows[0], t, a.c, true);
        slideAxis(tb.cols[1], t, a.b, false);
        slideAxis(tb.rows[1], t, a.c, false);
        compose2(c, tb, Source::New, Source::Old, Source::Background);
    }
}

// Covers and uncovers about a centre line. a: 0 cover, 1 uncover; b: 0 the
// halves move vertically (horizontal centre line), 1 horizontally; c: 0 in, 1 out.
void centreSlideEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const bool cover = a.a == 0;
    Axis moving = a.b == 0 ? tb.rows[0] : tb.cols[0];
    Axis still = a.b == 0 ? tb.cols[0] : tb.rows[0];
    still.identity(0, still.n);
    halvesSlideAxis(moving, t, cover, a.c == 0);
    compose(c, tb, cover ? Source::New : Source::Old, cover ? Source::Old : Source::New);
}

// The four quarters: a: 0 cover (new quarters slide in from the corners),
// 1 uncover (old quarters slide out to the corners).
void quadSlideEffect(Canvas& c, double t, const Args& a)
{
    Tables tb = tables(c);
    const bool cover = a.a == 0;
    halvesSlideAxis(tb.cols[0], t, cover, cover);
    halvesSlideAxis(tb.rows[0], t, cover, cover);
    compose(c, tb, cover ? Source::New : Source::Old, cover ? Source::Old : Source::New);
}

} // namespace gd::transition
