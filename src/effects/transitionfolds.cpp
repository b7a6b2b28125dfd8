// Folds and unfolds, whole and by quarters.

#include "effects/transitionkit.h"

namespace gd::transition {

namespace {

// Folds. a: which way the fold goes along the moving axes (a Fold value);
// b: 1 rows fold, c: 1 columns fold; flags in `unfold` below swap the roles.
void foldEffectImpl(Canvas& c, double t, Fold kind, bool rows, bool cols, bool unfold)
{
    Tables tb = tables(c);
    const Fold f = unfold ? oppositeFold(kind) : kind;
    const double s = unfold ? 1 - t : t;
    if (cols)
        foldAxis(tb.cols[0], s, f);
    else
        tb.cols[0].identity(0, c.w);
    if (rows)
        foldAxis(tb.rows[0], s, f);
    else
        tb.rows[0].identity(0, c.h);
    compose(c, tb, unfold ? Source::New : Source::Old, unfold ? Source::Old : Source::New);
}

} // namespace

void foldEffect(Canvas& c, double t, const Args& a)
{
    foldEffectImpl(c, t, static_cast<Fold>(a.a), a.b & 1, a.b & 2, a.c != 0);
}

} // namespace gd::transition
