#include "effects/transitionrenderer.h"

#include "effects/transitiontable.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

// The transition renderer. Every effect code has one row in kEffects: a family
// function and up to three small parameters (a direction, an axis, a variant).
// The families draw the whole frame at t, with no state carried between frames
// except scratch buffers, so any t may be drawn in any order.
//
// Two drawing engines do the pixel work:
// - layered: up to two layers over a base. A layer shows the old or the new
//   frame through a column table and a row table (source index per output
//   index, -1 where the layer is absent). Moves, scales, folds, boxes and
//   straight wipes are all such tables. Per frame the engine turns the column
//   tables into segments (memcpy where the source is contiguous, a gather
//   where not), so each output pixel is written once.
// - spans: the new frame inside per-row spans and the old one elsewhere, both
//   unmoved. Shapes, clock sweeps, dissolves, skips, winds and pours produce
//   their spans from geometry, usually once per band of rows.

namespace gd {

namespace {

using Pixel = quint32;

constexpr int ShadeBit = 1 << 30;  // in a table entry: draw that source darkened (a fold's back)
constexpr int IndexMask = ShadeBit - 1;

int roundToInt(double v)
{
    return static_cast<int>(std::lround(v));
}

double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// A well-mixed 32-bit hash: the deterministic "random" order of dissolves.
quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// 24-bit rank of item (a, b) under a seed; revealed when rank < t * 2^24.
quint32 rank24(quint32 a, quint32 b, quint32 seed)
{
    return mix(a * 0x9e3779b1U ^ mix(b + 0x632be5abU * (seed + 1))) >> 8;
}

quint32 threshold24(double t)
{
    return static_cast<quint32>(clamp01(t) * 16777216.0);
}

Pixel shade(Pixel p)
{
    return (p - ((p >> 2) & 0x3f3f3f3fU)) | 0xff000000U;
}

enum class Source : quint8 { Old, New, Background };

struct Span {
    int x0;
    int x1;
};

} // namespace

struct TransitionRenderer::Scratch {
    std::vector<int> cols[2];
    std::vector<int> rows[2];
    struct Segment {
        int x0;
        int n;
        int layer;   // -1: the base
        int srcX0;   // >= 0: contiguous copy from there; -1: gather through the column table
        bool shaded; // the column table marked this run as a fold's back
    };
    std::vector<Segment> segments[4];
    bool segmentsBuilt[4] = {};
    bool segmentsGather[4] = {};
    std::vector<int> segLayer;
    std::vector<int> segSource;
    std::vector<Span> spans;
    std::vector<quint8> mask;
    std::vector<int> values;
    std::vector<double> reals;
};

namespace {

using Scratch = TransitionRenderer::Scratch;

struct Canvas {
    const QImage& from;
    const QImage& to;
    QImage& out;
    int w;
    int h;
    int grain;
    Pixel background;
    quint32 seed;
    Scratch& scratch;

    const Pixel* row(Source s, int y) const
    {
        const QImage& img = s == Source::New ? to : from;
        return reinterpret_cast<const Pixel*>(img.constScanLine(y));
    }
    Pixel* outRow(int y) { return reinterpret_cast<Pixel*>(out.scanLine(y)); }
};

struct Args {
    int a;
    int b;
    int c;
};

using EffectFunction = void (*)(Canvas&, double t, const Args&);

void fillPixels(Pixel* dst, int n, Pixel value)
{
    std::fill(dst, dst + n, value);
}

void copyFrame(Canvas& c, Source s)
{
    for (int y = 0; y < c.h; ++y)
        std::memcpy(c.outRow(y), c.row(s, y), size_t(c.w) * sizeof(Pixel));
}

// ---------------------------------------------------------------- axis tables

// One axis of a layer: for each output index the source index, or -1.
struct Axis {
    int* m;
    int n;

    void clear() { std::fill(m, m + n, -1); }

    // [a, b) shows source (i - a + s0), where that source lies within [lo, hi).
    void shift(int a, int b, int s0, int lo, int hi)
    {
        const int offset = s0 - a;
        const int from = std::max(a, std::max(0, lo - offset));
        const int to = std::min(b, std::min(n, hi - offset));
        for (int i = from; i < to; ++i)
            m[i] = i + offset;
    }
    void shift(int a, int b, int s0) { shift(a, b, s0, 0, n); }
    void identity(int a, int b) { shift(a, b, a); }

    // [a, b) (which may reach outside the axis) shows source [s0, s1) scaled.
    void scale(int a, int b, int s0, int s1)
    {
        if (b <= a || s1 <= s0)
            return;
        if (b - a == s1 - s0) {
            shift(a, b, s0);
            return;
        }
        const double step = double(s1 - s0) / double(b - a);
        const int from = std::max(a, 0);
        const int to = std::min(b, n);
        for (int i = from; i < to; ++i) {
            const int s = s0 + static_cast<int>((i - a + 0.5) * step);
            m[i] = std::min(s, s1 - 1);
        }
    }

    // The run [a, b) of a centred sub-interval with frac of its length.
    void centred(int a, int b, double frac)
    {
        const int len = b - a;
        const int keep = roundToInt(clamp01(frac) * len);
        const int start = a + (len - keep) / 2;
        identity(start, start + keep);
    }
};

// Where a picture moving along d (+1 towards the high end, -1 towards the low
// end, 0 not at all) stands at t. Entering: it slides in from the far side;
// leaving: it slides out.
void slideAxis(Axis ax, double t, int d, bool entering)
{
    const int L = ax.n;
    const int o = roundToInt(t * L);
    if (d == 0)
        ax.identity(0, L);
    else if (entering)
        d > 0 ? ax.shift(0, o, L - o) : ax.shift(L - o, L, 0);
    else
        d > 0 ? ax.shift(o, L, 0) : ax.shift(0, L - o, o);
}

// Two halves of an axis moving towards or away from the centre, each showing
// its own half of the picture.
void halvesSlideAxis(Axis ax, double t, bool entering, bool inward)
{
    const int L = ax.n;
    const int c = L / 2;
    const int o1 = roundToInt(t * c);
    const int o2 = roundToInt(t * (L - c));
    if (entering && inward) {
        ax.shift(0, o1, c - o1, 0, c);
        ax.shift(L - o2, L, c, c, L);
    } else if (entering) {
        ax.shift(c - o1, c, 0, 0, c);
        ax.shift(c, c + o2, L - o2, c, L);
    } else if (inward) {
        ax.shift(o1, c, 0, 0, c);
        ax.shift(c, L - o2, c + o2, c, L);
    } else {
        ax.shift(0, c - o1, o1, 0, c);
        ax.shift(c + o2, L, c, c, L);
    }
}

enum class Size { Full, Grow, Shrink, Magnify, Settle };

// The whole picture scaled along one axis into a run of the given relative
// size, anchored at the low end (0), the high end (1) or the centre (2).
void scaleAxis(Axis ax, double t, Size size, int anchor)
{
    const int L = ax.n;
    double f = 1;
    switch (size) {
    case Size::Full: f = 1; break;
    case Size::Grow: f = t; break;
    case Size::Shrink: f = 1 - t; break;
    case Size::Magnify: f = 1 + 2 * t; break;
    case Size::Settle: f = 1 + 2 * (1 - t); break;
    }
    const int len = roundToInt(f * L);
    const int a = anchor == 0 ? 0 : anchor == 1 ? L - len : (L - len) / 2;
    ax.scale(a, a + len, 0, L);
}

int growAnchor(int d) { return d > 0 ? 0 : d < 0 ? 1 : 2; }
int shrinkAnchor(int d) { return d > 0 ? 1 : d < 0 ? 0 : 2; }

// A sheet folding over itself along a line that moves from local 0 to len:
// before the line nothing (the picture below shows), then the folded-over back
// (mirrored, shaded), then the sheet itself. toLocal maps output to local.
template <class ToIndex>
void foldRun(Axis ax, int len, double t, ToIndex toIndex)
{
    const int f = roundToInt(clamp01(t) * len);
    for (int u = f; u < len; ++u) {
        const int i = toIndex(u);
        if (u < 2 * f)
            ax.m[i] = toIndex(2 * f - 1 - u) | ShadeBit;
        else
            ax.m[i] = i;
    }
}

enum class Fold { Forward, Backward, ToCentre, FromCentre };

void foldAxis(Axis ax, double t, Fold kind)
{
    const int L = ax.n;
    const int c = L / 2;
    switch (kind) {
    case Fold::Forward:
        foldRun(ax, L, t, [](int u) { return u; });
        break;
    case Fold::Backward:
        foldRun(ax, L, t, [L](int u) { return L - 1 - u; });
        break;
    case Fold::ToCentre:
        foldRun(ax, c, t, [](int u) { return u; });
        foldRun(ax, L - c, t, [L](int u) { return L - 1 - u; });
        break;
    case Fold::FromCentre:
        foldRun(ax, c, t, [c](int u) { return c - 1 - u; });
        foldRun(ax, L - c, t, [c](int u) { return c + u; });
        break;
    }
}

Fold oppositeFold(Fold f)
{
    switch (f) {
    case Fold::Forward: return Fold::Backward;
    case Fold::Backward: return Fold::Forward;
    case Fold::ToCentre: return Fold::FromCentre;
    case Fold::FromCentre: return Fold::ToCentre;
    }
    return f;
}

// ------------------------------------------------------------- layered engine

struct Layer {
    Source source;
    int* cols;
    int* rows;
};

void buildSegments(Canvas& c, const Layer* layers, int count, int key)
{
    Scratch& s = c.scratch;
    auto& segs = s.segments[key];
    segs.clear();
    // what each column shows: layer (-1 base) and source column with shade bit
    s.segLayer.resize(size_t(c.w));
    s.segSource.resize(size_t(c.w));
    for (int x = 0; x < c.w; ++x) {
        int layer = -1;
        int src = x;
        for (int l = 0; l < count; ++l) {
            if ((key & (1 << l)) && layers[l].cols[x] >= 0) {
                layer = l;
                src = layers[l].cols[x];
                break;
            }
        }
        s.segLayer[size_t(x)] = layer;
        s.segSource[size_t(x)] = src;
    }
    // maximal contiguous pieces; short ones of one layer merge into gathers
    constexpr int ShortPiece = 8;
    bool gather = false;
    int x = 0;
    while (x < c.w) {
        const int layer = s.segLayer[size_t(x)];
        const int first = s.segSource[size_t(x)];
        int end = x + 1;
        while (end < c.w && s.segLayer[size_t(end)] == layer && s.segSource[size_t(end)] == first + (end - x))
            ++end;
        const bool shaded = (first & ShadeBit) != 0;
        if (layer >= 0 && end - x < ShortPiece) {
            // extend a gather over further short pieces of the same layer and shade
            int g = end;
            while (g < c.w && s.segLayer[size_t(g)] == layer && ((s.segSource[size_t(g)] & ShadeBit) != 0) == shaded) {
                int run = g + 1;
                while (run < c.w && s.segLayer[size_t(run)] == layer
                       && s.segSource[size_t(run)] == s.segSource[size_t(g)] + (run - g))
                    ++run;
                if (run - g >= ShortPiece)
                    break;
                g = run;
            }
            if (!segs.empty() && segs.back().layer == layer && segs.back().srcX0 < 0 && segs.back().shaded == shaded
                && segs.back().x0 + segs.back().n == x) {
                segs.back().n += g - x;
            } else {
                segs.push_back({x, g - x, layer, -1, shaded});
            }
            gather = true;
            x = g;
            continue;
        }
        segs.push_back({x, end - x, layer, layer < 0 ? x : (first & IndexMask), shaded});
        x = end;
    }
    s.segmentsBuilt[key] = true;
    s.segmentsGather[key] = gather;
}

void composeLayers(Canvas& c, const Layer* layers, int count, Source base)
{
    Scratch& s = c.scratch;
    for (bool& b : s.segmentsBuilt)
        b = false;
    int prevKey = -1;
    int prevRows[2] = {-2, -2};
    for (int y = 0; y < c.h; ++y) {
        int key = 0;
        int rowSrc[2] = {-1, -1};
        bool rowShade[2] = {false, false};
        int rowValue[2] = {-2, -2};
        for (int l = 0; l < count; ++l) {
            const int v = layers[l].rows[y];
            rowValue[l] = v;
            if (v >= 0) {
                key |= 1 << l;
                rowSrc[l] = v & IndexMask;
                rowShade[l] = (v & ShadeBit) != 0;
            }
        }
        if (!s.segmentsBuilt[key])
            buildSegments(c, layers, count, key);
        Pixel* dst = c.outRow(y);
        // Scaled pictures repeat source rows: a gathered run that the row
        // above drew from the same source row is copied from there.
        const bool sameAsAbove = key == prevKey && s.segmentsGather[key];
        for (const Scratch::Segment& seg : s.segments[key]) {
            Pixel* d = dst + seg.x0;
            if (seg.layer < 0) {
                if (base == Source::Background)
                    fillPixels(d, seg.n, c.background);
                else
                    std::memcpy(d, c.row(base, y) + seg.x0, size_t(seg.n) * sizeof(Pixel));
                continue;
            }
            const Layer& layer = layers[seg.layer];
            const Pixel* src = c.row(layer.source, rowSrc[seg.layer]);
            const bool shaded = seg.shaded || rowShade[seg.layer];
            if (seg.srcX0 >= 0) {
                if (shaded) {
                    for (int i = 0; i < seg.n; ++i)
                        d[i] = shade(src[seg.srcX0 + i]);
                } else {
                    std::memcpy(d, src + seg.srcX0, size_t(seg.n) * sizeof(Pixel));
                }
            } else if (sameAsAbove && rowValue[seg.layer] == prevRows[seg.layer]) {
                std::memcpy(d, c.outRow(y - 1) + seg.x0, size_t(seg.n) * sizeof(Pixel));
            } else {
                const int* cols = layer.cols + seg.x0;
                if (shaded) {
                    for (int i = 0; i < seg.n; ++i)
                        d[i] = shade(src[cols[i] & IndexMask]);
                } else {
                    for (int i = 0; i < seg.n; ++i)
                        d[i] = src[cols[i] & IndexMask];
                }
            }
        }
        prevKey = key;
        prevRows[0] = rowValue[0];
        prevRows[1] = rowValue[1];
    }
}

// Layer tables, cleared for this frame.
struct Tables {
    Axis cols[2];
    Axis rows[2];
};

Tables tables(Canvas& c)
{
    Scratch& s = c.scratch;
    Tables tb;
    for (int l = 0; l < 2; ++l) {
        s.cols[l].resize(size_t(c.w));
        s.rows[l].resize(size_t(c.h));
        tb.cols[l] = Axis{s.cols[l].data(), c.w};
        tb.rows[l] = Axis{s.rows[l].data(), c.h};
        tb.cols[l].clear();
        tb.rows[l].clear();
    }
    return tb;
}

void compose(Canvas& c, Tables& tb, Source top, Source base)
{
    Layer layer{top, tb.cols[0].m, tb.rows[0].m};
    composeLayers(c, &layer, 1, base);
}

void compose2(Canvas& c, Tables& tb, Source top, Source second, Source base)
{
    Layer layers[2] = {{top, tb.cols[0].m, tb.rows[0].m}, {second, tb.cols[1].m, tb.rows[1].m}};
    composeLayers(c, layers, 2, base);
}

// --------------------------------------------------------------- span engine

void writeSpanRow(Canvas& c, int y, const std::vector<Span>& spans)
{
    Pixel* dst = c.outRow(y);
    const Pixel* oldRow = c.row(Source::Old, y);
    const Pixel* newRow = c.row(Source::New, y);
    int x = 0;
    for (const Span& s : spans) {
        if (s.x0 > x)
            std::memcpy(dst + x, oldRow + x, size_t(s.x0 - x) * sizeof(Pixel));
        std::memcpy(dst + s.x0, newRow + s.x0, size_t(s.x1 - s.x0) * sizeof(Pixel));
        x = s.x1;
    }
    if (x < c.w)
        std::memcpy(dst + x, oldRow + x, size_t(c.w - x) * sizeof(Pixel));
}

// Clips to the row, drops empty spans, sorts and merges.
void normalizeSpans(std::vector<Span>& spans, int w)
{
    size_t k = 0;
    bool sorted = true;
    for (Span s : spans) {
        s.x0 = std::max(s.x0, 0);
        s.x1 = std::min(s.x1, w);
        if (s.x1 <= s.x0)
            continue;
        if (k > 0 && s.x0 < spans[k - 1].x0)
            sorted = false;
        spans[k++] = s;
    }
    spans.resize(k);
    if (!sorted)
        std::sort(spans.begin(), spans.end(), [](Span a, Span b) { return a.x0 < b.x0; });
    k = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        if (k > 0 && spans[i].x0 <= spans[k - 1].x1)
            spans[k - 1].x1 = std::max(spans[k - 1].x1, spans[i].x1);
        else
            spans[k++] = spans[i];
    }
    spans.resize(k);
}

// spansFor(y, spans) fills the new frame's spans of row y and returns for how
// many rows from y they hold.
template <class SpansFor>
void composeSpans(Canvas& c, SpansFor spansFor)
{
    std::vector<Span>& spans = c.scratch.spans;
    int y = 0;
    while (y < c.h) {
        spans.clear();
        const int rows = std::max(1, spansFor(y, spans));
        normalizeSpans(spans, c.w);
        const int end = std::min(c.h, y + rows);
        for (; y < end; ++y)
            writeSpanRow(c, y, spans);
    }
}

void maskToSpans(const quint8* mask, int w, std::vector<Span>& spans)
{
    int x = 0;
    while (x < w) {
        while (x < w && !mask[x])
            ++x;
        const int start = x;
        while (x < w && mask[x])
            ++x;
        if (x > start)
            spans.push_back({start, x});
    }
}

void selectRow(Pixel* dst, const Pixel* oldRow, const Pixel* newRow, const quint8* mask, int w)
{
    for (int x = 0; x < w; ++x)
        dst[x] = mask[x] ? newRow[x] : oldRow[x];
}

// ------------------------------------------------------------ the families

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

void foldEffect(Canvas& c, double t, const Args& a)
{
    foldEffectImpl(c, t, static_cast<Fold>(a.a), a.b & 1, a.b & 2, a.c != 0);
}

// ------------------------------------------------------------ span families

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

// Pixels of a row whose centres lie between two crossings of a closed polygon.
void polygonSpans(const std::vector<double>& pts, double yc, std::vector<double>& xs, std::vector<Span>& spans)
{
    xs.clear();
    const size_t n = pts.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        const double x0 = pts[2 * i], y0 = pts[2 * i + 1];
        const double x1 = pts[2 * ((i + 1) % n)], y1 = pts[2 * ((i + 1) % n) + 1];
        if ((y0 <= yc) != (y1 <= yc))
            xs.push_back(x0 + (yc - y0) * (x1 - x0) / (y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        const double from = std::ceil(xs[i] - 0.5);
        const double to = std::ceil(xs[i + 1] - 0.5);
        const double limit = 1e8;
        spans.push_back({static_cast<int>(std::clamp(from, -limit, limit)),
                         static_cast<int>(std::clamp(to, -limit, limit))});
    }
}

// Shapes growing from the centre. a: 0 broad star (5 wide points), 1 star
// burst (16 thin points), 2 parallelogram, 3 lens with points left and right,
// 4 lens with points up and down, 5 sawtooth front.
void shapeEffect(Canvas& c, double t, const Args& a)
{
    const double cx = c.w / 2.0;
    const double cy = c.h / 2.0;
    const double halfDiagonal = std::hypot(cx, cy) + 1;
    Scratch& s = c.scratch;
    switch (a.a) {
    case 0:
    case 1: {
        const int points = a.a == 0 ? 5 : 16;
        const double ratio = a.a == 0 ? 0.55 : 0.3;
        // the inner corners are the nearest boundary points: at t = 1 they
        // lie past the frame's corners
        const double inner = t * halfDiagonal;
        const double outer = inner / ratio;
        std::vector<double>& pts = s.reals;
        pts.clear();
        for (int k = 0; k < 2 * points; ++k) {
            const double r = k % 2 == 0 ? outer : inner;
            const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / points;
            pts.push_back(cx + r * std::cos(angle));
            pts.push_back(cy + r * std::sin(angle));
        }
        std::vector<double> xs;
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            polygonSpans(pts, y + 0.5, xs, spans);
            return 1;
        });
        return;
    }
    case 2: {
        // |y| <= b and |x - k y| <= w2: leans right going up
        const double k = 0.6;
        const double b = t * (cy + 1);
        const double w2 = t * (cx + k * cy + 1);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const double dy = y + 0.5 - cy;
            if (std::abs(dy) <= b) {
                const double mid = cx - k * dy;
                spans.push_back({static_cast<int>(std::ceil(mid - w2 - 0.5)),
                                 static_cast<int>(std::ceil(mid + w2 - 0.5))});
            }
            return 1;
        });
        return;
    }
    case 3:
    case 4: {
        // The intersection of two discs whose centres sit d = 0.6 R apart from
        // the frame's centre; R at t = 1 takes in the frame's corners.
        const bool pointsSideways = a.a == 3;
        const double along = pointsSideways ? cx : cy;  // half extent along the points
        const double across = pointsSideways ? cy : cx;
        const double q = 0.6;
        const double qa = 1 - q * q;
        const double rMax = (q * across + std::sqrt(q * q * across * across + qa * (along * along + across * across))) / qa + 2;
        const double r = t * rMax;
        const double d = q * r;
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const double dy = y + 0.5 - cy;
            double lo, hi;
            if (pointsSideways) {
                // discs above and below the centre
                const double e1 = r * r - (dy + d) * (dy + d);
                const double e2 = r * r - (dy - d) * (dy - d);
                if (e1 <= 0 || e2 <= 0)
                    return 1;
                const double half = std::sqrt(std::min(e1, e2));
                lo = cx - half;
                hi = cx + half;
            } else {
                // discs left and right of the centre
                const double e = r * r - dy * dy;
                if (e <= 0)
                    return 1;
                const double half = std::sqrt(e);
                lo = std::max(cx - d - half, cx + d - half);
                hi = std::min(cx - d + half, cx + d + half);
                if (hi <= lo)
                    return 1;
            }
            spans.push_back({static_cast<int>(std::ceil(lo - 0.5)), static_cast<int>(std::ceil(hi - 0.5))});
            return 1;
        });
        return;
    }
    default: {
        // a wipe from left to right whose front is a row of teeth
        const double amplitude = std::max(4.0, c.w / 8.0);
        const double period = std::max(4.0, c.h / 6.0);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const double phase = std::fmod(y + 0.5, period) / period;
            const double tooth = 1 - std::abs(2 * phase - 1);
            spans.push_back({0, roundToInt(t * (c.w + amplitude) - amplitude * tooth)});
            return 1;
        });
        return;
    }
    }
}

// Spirals of cells (8 grains square) filled one after another from the outside
// in, the current cell growing in the direction of the walk. a: 0 clockwise
// from the top left corner, 1 anticlockwise.
void spiralEffect(Canvas& c, double t, const Args& a)
{
    const int cell = std::max(4, c.grain * 8);
    const int nx = (c.w + cell - 1) / cell;
    const int ny = (c.h + cell - 1) / cell;
    const qsizetype cells = qsizetype(nx) * ny;
    // per cell: its rank in the walk * 4 + the direction it is entered in
    std::vector<int>& order = c.scratch.values;
    order.assign(size_t(cells), 0);
    const bool clockwise = a.a == 0;
    enum { Right, Down, Left, Upward };
    int left = 0, top = 0, right = nx - 1, bottom = ny - 1;
    int k = 0;
    auto put = [&](int x, int y, int dir) { order[size_t(y) * nx + x] = 4 * k++ + dir; };
    while (left <= right && top <= bottom) {
        if (clockwise) {
            for (int x = left; x <= right; ++x) put(x, top, Right);
            for (int y = top + 1; y <= bottom; ++y) put(right, y, Down);
            if (top < bottom)
                for (int x = right - 1; x >= left; --x) put(x, bottom, Left);
            if (left < right)
                for (int y = bottom - 1; y > top; --y) put(left, y, Upward);
        } else {
            for (int y = top; y <= bottom; ++y) put(left, y, Down);
            for (int x = left + 1; x <= right; ++x) put(x, bottom, Right);
            if (left < right)
                for (int y = bottom - 1; y >= top; --y) put(right, y, Upward);
            if (top < bottom)
                for (int x = right - 1; x > left; --x) put(x, top, Left);
        }
        ++left, ++top, --right, --bottom;
    }
    const double progress = clamp01(t) * double(cells);
    const qsizetype done = static_cast<qsizetype>(progress);
    const int part = roundToInt((progress - double(done)) * cell);
    composeSpans(c, [&](int y, std::vector<Span>& spans) {
        const int row = y / cell;
        const int inCell = y - row * cell;
        for (int col = 0; col < nx; ++col) {
            const int entry = order[size_t(row) * nx + col];
            const qsizetype rank = entry / 4;
            const int x0 = col * cell;
            if (rank < done) {
                spans.push_back({x0, x0 + cell});
            } else if (rank == done && part > 0) {
                switch (entry % 4) {
                case Right: spans.push_back({x0, x0 + part}); break;
                case Left: spans.push_back({x0 + cell - part, x0 + cell}); break;
                case Down: if (inCell < part) spans.push_back({x0, x0 + cell}); break;
                default: if (inCell >= cell - part) spans.push_back({x0, x0 + cell}); break;
                }
            }
        }
        return 1;
    });
}

// The "skip" family: strips and cells revealed in two alternating passes or a
// diagonal wave. a: 0 horizontal strips (even ones from the left, then odd
// ones from the right), 1 vertical strips (down, then up), 2 rectangles (a
// checkerboard of growing boxes), 3 diagonal stripes, 4 diamonds in a
// diagonal wave.
void skipEffect(Canvas& c, double t, const Args& a)
{
    const double first = clamp01(2 * t);
    const double second = clamp01(2 * t - 1);
    switch (a.a) {
    case 0: {
        const int strip = std::max(1, c.grain * 2);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const bool even = (y / strip) % 2 == 0;
            if (even)
                spans.push_back({0, roundToInt(first * c.w)});
            else
                spans.push_back({c.w - roundToInt(second * c.w), c.w});
            return strip - y % strip;
        });
        return;
    }
    case 1: {
        const int strip = std::max(1, c.grain * 2);
        const int evenFront = roundToInt(first * c.h);
        const int oddFront = c.h - roundToInt(second * c.h);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const bool evenIn = y < evenFront;
            const bool oddIn = y >= oddFront;
            if (evenIn && oddIn) {
                spans.push_back({0, c.w});
            } else if (evenIn || oddIn) {
                for (int x = evenIn ? 0 : strip; x < c.w; x += 2 * strip)
                    spans.push_back({x, x + strip});
            }
            // rows keep their spans until the next front
            int next = c.h;
            if (y < evenFront) next = std::min(next, evenFront);
            if (y < oddFront) next = std::min(next, oddFront);
            return next - y;
        });
        return;
    }
    case 2: {
        const int cell = std::max(2, c.grain * 4);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const int row = y / cell;
            const double dy = std::abs((y % cell) + 0.5 - cell / 2.0);
            for (int x = 0, col = 0; x < c.w; x += cell, ++col) {
                const double p = (row + col) % 2 == 0 ? first : second;
                const double half = p * cell / 2.0;
                if (dy < half) {
                    const int h = static_cast<int>(std::ceil(half - 0.5));
                    spans.push_back({x + cell / 2 - h, x + cell - cell / 2 + h});
                }
            }
            return 1;
        });
        return;
    }
    case 3: {
        const int band = std::max(2, c.grain * 4);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            for (int k = y / band; k * band - y < c.w; ++k) {
                const double p = k % 2 == 0 ? first : second;
                const int start = k * band - y;
                spans.push_back({start, start + roundToInt(p * band)});
            }
            return 1;
        });
        return;
    }
    default: {
        const int cell = std::max(2, c.grain * 4);
        const int nx = (c.w + cell - 1) / cell;
        const int ny = (c.h + cell - 1) / cell;
        const double diagonals = std::max(1, nx + ny - 2);
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const int row = y / cell;
            const double dy = std::abs((y % cell) + 0.5 - cell / 2.0);
            for (int col = 0; col < nx; ++col) {
                const double delay = (row + col) / diagonals;
                const double p = clamp01((t - 0.5 * delay) / 0.5);
                // a diamond whose corners reach the cell's corners at p = 1
                const double half = p * cell - dy;
                if (half > 0) {
                    const int h = static_cast<int>(std::ceil(half - 0.5));
                    const int mid = col * cell + cell / 2;
                    spans.push_back({std::max(mid - h, col * cell), std::min(mid + h, (col + 1) * cell)});
                }
            }
            return 1;
        });
        return;
    }
    }
}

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

// A wavy front like a poured liquid, seeded; in [0, 1] for position u.
double pourWave(double u, quint32 seed)
{
    const double p1 = (mix(seed + 11) % 1000) / 1000.0 * 2 * std::numbers::pi;
    const double p2 = (mix(seed + 23) % 1000) / 1000.0 * 2 * std::numbers::pi;
    return 0.5 + 0.3 * std::sin(u * 2 * std::numbers::pi * 2.3 + p1) + 0.2 * std::sin(u * 2 * std::numbers::pi * 7.1 + p2);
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

// ------------------------------------------------------------ whole frames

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

void scaleRow(Pixel* dst, const Pixel* src, int n, quint32 weight)
{
    for (int x = 0; x < n; ++x) {
        const Pixel p = src[x];
        const Pixel rb = ((p & 0x00ff00ffU) * weight >> 8) & 0x00ff00ffU;
        const Pixel g = ((p & 0x0000ff00U) * weight >> 8) & 0x0000ff00U;
        dst[x] = 0xff000000U | rb | g;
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

// ------------------------------------------------------------ the table

struct Effect {
    EffectFunction function;
    Args args;
};

// Direction shorthands: motion along x and y.
constexpr int Lf = -1, Rt = 1, Up = -1, Dn = 1;

// Indexed by effect code; the TransitionTable gives each code its name.
const std::array<Effect, TransitionTable::Count>& effects()
{
    static const std::array<Effect, TransitionTable::Count> table = [] {
        std::array<Effect, TransitionTable::Count> e{};
        auto set = [&e](int code, EffectFunction f, int a = 0, int b = 0, int c = 0) { e[size_t(code)] = {f, {a, b, c}}; };
        set(0, skipEffect, 0);           // Skip horizontal
        set(1, skipEffect, 1);           // Skip vertical
        set(2, skipEffect, 2);           // Skip rectangles
        set(3, skipEffect, 3);           // Skip diagonals
        set(4, skipEffect, 4);           // Skip diagonal squares
        set(5, boxEffect, 0, 0);         // Box in
        set(6, boxEffect, 1, 0);         // Box out
        set(7, blindsEffect, 0);         // Blinds horizontal
        set(8, blindsEffect, 1);         // Blinds vertical
        set(9, dissolveEffect, 0);       // Dissolve
        set(10, dissolveEffect, 1);      // Dissolve horizontal
        set(11, dissolveEffect, 2);      // Dissolve vertical
        set(12, windEffect, 0);          // Wind in
        set(13, windEffect, 1);          // Wind out
        set(14, pourEffect, 0, 0, Dn);    // Pour down
        set(15, pourEffect, 0, Lf, 0);    // Pour left
        set(16, pourEffect, 0, Rt, 0);    // Pour right
        set(17, pourEffect, 0, 0, Up);    // Pour up
        set(18, quadSlideEffect, 0);     // Quad cover
        set(19, quadSlideEffect, 1);     // Quad uncover
        set(20, boxEffect, 0, 1);        // Quad wipe in
        set(21, boxEffect, 1, 1);        // Quad wipe out
        set(22, foldEffect, int(Fold::FromCentre), 3, 1); // Quad unfold
        set(23, foldEffect, int(Fold::FromCentre), 3, 0); // Quad fold
        set(24, foldEffect, int(Fold::ToCentre), 3, 0);   // Quad fold copy
        set(25, quadScaleEffect, 0);     // Quad expand
        set(26, quadScaleEffect, 1);     // Quad shrink
        set(27, quadScaleEffect, 2);     // Quad shrink copy
        set(28, shapeEffect, 5);         // Shape sawtooth
        set(29, shapeEffect, 1);         // Shape star bust
        set(30, shapeEffect, 0);         // Shape broad star
        set(31, shapeEffect, 2);         // Shape parallelogram
        set(32, shapeEffect, 3);         // Shape lens 1
        set(33, shapeEffect, 4);         // Shape lens 2
        set(34, spiralEffect, 0);        // Shape spiralclockwise
        set(35, spiralEffect, 1);        // Shape spiral anticlockwise
        set(36, foldEffect, int(Fold::Forward), 1, 0);    // Fold down
        set(37, foldEffect, int(Fold::Backward), 2, 0);   // Fold left
        set(38, foldEffect, int(Fold::Forward), 2, 0);    // Fold right
        set(39, foldEffect, int(Fold::Backward), 1, 0);   // Fold up
        set(40, foldEffect, int(Fold::ToCentre), 1, 0);   // Fold center horizontal
        set(41, foldEffect, int(Fold::ToCentre), 2, 0);   // Fold center vertical
        // an unfold runs the opposite fold of the new picture backwards, so it
        // uncovers in the direction of its name
        set(42, foldEffect, int(Fold::Forward), 1, 1);    // Unfold down
        set(43, foldEffect, int(Fold::Backward), 2, 1);   // Unfold left
        set(44, foldEffect, int(Fold::Forward), 2, 1);    // Unfold right
        set(45, foldEffect, int(Fold::Backward), 1, 1);   // Unfold up
        set(46, foldEffect, int(Fold::ToCentre), 1, 1);   // Unfold center horizontal
        set(47, foldEffect, int(Fold::ToCentre), 2, 1);   // Unfold center vertical
        set(48, scaleEffect, 3, 0, Dn);   // Squash down
        set(49, scaleEffect, 3, 1, Lf);   // Squash left
        set(50, scaleEffect, 3, 1, Rt);   // Squash right
        set(51, scaleEffect, 3, 0, Up);   // Squash up
        set(52, scaleEffect, 3, 0, 0);   // Squash center horizontal
        set(53, scaleEffect, 3, 1, 0);   // Squash center vertical
        set(54, scaleEffect, 2, 0, Dn);   // Unsquash down
        set(55, scaleEffect, 2, 1, Lf);   // Unsquash left
        set(56, scaleEffect, 2, 1, Rt);   // Unsquash right
        set(57, scaleEffect, 2, 0, Up);   // Unsquash up
        set(58, scaleEffect, 2, 0, 0);   // Unsquash center horizontal
        set(59, scaleEffect, 2, 1, 0);   // Unsquash center vertical
        set(60, scaleEffect, 1, Lf, Dn);   // Shrink left down
        set(61, scaleEffect, 1, Lf, Up);   // Shrink left up
        set(62, scaleEffect, 1, Rt, Dn);   // Shrink right down
        set(63, scaleEffect, 1, Rt, Up);   // Shrink right up
        set(64, scaleEffect, 1, 0, 0);   // Shrink center
        set(65, scaleEffect, 0, Lf, Dn);   // Expand left down
        set(66, scaleEffect, 0, Lf, Up);   // Expand left up
        set(67, scaleEffect, 0, Rt, Dn);   // Expand right down
        set(68, scaleEffect, 0, Rt, Up);   // Expand right up
        set(69, scaleEffect, 0, 0, 0);   // Expand center
        set(70, scaleEffect, 5);         // Zoom in
        set(71, scaleEffect, 6);         // Zoom out
        set(72, scaleEffect, 4, 0, Dn);   // Zoom down
        set(73, scaleEffect, 4, Lf, 0);   // Zoom left
        set(74, scaleEffect, 4, Rt, 0);   // Zoom right
        set(75, scaleEffect, 4, 0, Up);   // Zoom up
        set(76, scaleEffect, 4, Lf, Dn);   // Zoom left down
        set(77, scaleEffect, 4, Lf, Up);   // Zoom left up
        set(78, scaleEffect, 4, Rt, Dn);   // Zoom right down
        set(79, scaleEffect, 4, Rt, Up);   // Zoom right up
        set(80, slideEffect, 2, 0, Dn);   // Push down
        set(81, slideEffect, 2, Lf, 0);   // Push left
        set(82, slideEffect, 2, Rt, 0);   // Push right
        set(83, slideEffect, 2, 0, Up);   // Push up
        set(84, slideEffect, 0, 0, Dn);   // Cover down
        set(85, slideEffect, 0, Lf, 0);   // Cover left
        set(86, slideEffect, 0, Rt, 0);   // Cover right
        set(87, slideEffect, 0, 0, Up);   // Cover up
        set(88, slideEffect, 0, Lf, Dn);   // Cover left down
        set(89, slideEffect, 0, Lf, Up);   // Cover left up
        set(90, slideEffect, 0, Rt, Dn);   // Cover right down
        set(91, slideEffect, 0, Rt, Up);   // Cover right up
        set(92, centreSlideEffect, 0, 0, 0); // Cover center horizontal in
        set(93, centreSlideEffect, 0, 0, 1); // Cover center horizontal out
        set(94, centreSlideEffect, 0, 1, 0); // Cover center vertical in
        set(95, centreSlideEffect, 0, 1, 1); // Cover center vertical out
        set(96, slideEffect, 1, 0, Dn);   // Uncover down
        set(97, slideEffect, 1, Lf, 0);   // Uncover left
        set(98, slideEffect, 1, Rt, 0);   // Uncover right
        set(99, slideEffect, 1, 0, Up);   // Uncover up
        set(100, slideEffect, 1, Lf, Dn);  // Uncover left down
        set(101, slideEffect, 1, Lf, Up);  // Uncover left up
        set(102, slideEffect, 1, Rt, Dn);  // Uncover right down
        set(103, slideEffect, 1, Rt, Up);  // Uncover right up
        set(104, centreSlideEffect, 1, 0, 0); // Uncover center horizontal in
        set(105, centreSlideEffect, 1, 0, 1); // Uncover center horizontal out
        set(106, centreSlideEffect, 1, 1, 0); // Uncover center vertical in
        set(107, centreSlideEffect, 1, 1, 1); // Uncover center vertical out
        set(108, wipeEffect, 0, 0, Dn);   // Wipe down
        set(109, wipeEffect, 0, Lf, 0);   // Wipe left
        set(110, wipeEffect, 0, Rt, 0);   // Wipe right
        set(111, wipeEffect, 0, 0, Up);   // Wipe up
        set(112, diagonalWipeEffect, 0, Lf, Dn); // Wipe left down
        set(113, diagonalWipeEffect, 0, Lf, Up); // Wipe left up
        set(114, diagonalWipeEffect, 0, Rt, Dn); // Wipe right down
        set(115, diagonalWipeEffect, 0, Rt, Up); // Wipe right up
        set(116, cornerRectEffect, 0, Lf, Dn);   // Wipe rect left down
        set(117, cornerRectEffect, 0, Lf, Up);   // Wipe rect left up
        set(118, cornerRectEffect, 0, Rt, Dn);   // Wipe rect right down
        set(119, cornerRectEffect, 0, Rt, Up);   // Wipe rect right up
        set(120, cornerRectEffect, 1, Lf, Dn);   // Crop left down
        set(121, cornerRectEffect, 1, Lf, Up);   // Crop left up
        set(122, cornerRectEffect, 1, Rt, Dn);   // Crop right down
        set(123, cornerRectEffect, 1, Rt, Up);   // Crop right up
        set(124, wipeEffect, 1, 0, 0);   // Wipe center horizontal in
        set(125, wipeEffect, 1, 0, 1);   // Wipe center horizontal out
        set(126, wipeEffect, 1, 1, 0);   // Wipe center vertical in
        set(127, wipeEffect, 1, 1, 1);   // Wipe center vertical out
        set(128, clockEffect, 0);        // Wipe clockwise
        set(129, clockEffect, 1);        // Wipe anticlockwise
        set(TransitionTable::NoneCode, replaceEffect);
        set(TransitionTable::CutCode, replaceEffect);
        set(TransitionTable::CutThroughBlackCode, cutThroughBlackEffect);
        set(TransitionTable::FadeThroughBlackCode, fadeThroughBlackEffect);
        return e;
    }();
    return table;
}

QImage opaqueRgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // transparent parts over black, as a composed frame would have them
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return opaque;
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

bool acceptableSize(QSize size)
{
    return !size.isEmpty() && size.width() <= TransitionRenderer::MaxSide && size.height() <= TransitionRenderer::MaxSide;
}

} // namespace

TransitionRenderer::TransitionRenderer() : m_scratch(new Scratch) {}

TransitionRenderer::~TransitionRenderer()
{
    delete m_scratch;
}

bool TransitionRenderer::begin(const QImage& from, const QImage& to, int code, const TransitionOptions& options)
{
    m_from = QImage();
    m_to = QImage();
    m_code = (code >= 0 && code < TransitionTable::Count) ? code : TransitionTable::NoneCode;
    m_options = options;
    m_options.grain = std::clamp(options.grain, 1, MaxGrain);
    if (!acceptableSize(from.size()))
        return false;
    QImage fromFrame = opaqueRgb32(from);
    QImage toFrame = to.size() == from.size() || to.isNull()
        ? opaqueRgb32(to)
        : opaqueRgb32(to.scaled(from.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (toFrame.isNull()) {
        toFrame = QImage(from.size(), QImage::Format_RGB32);
        toFrame.fill(m_options.background);
    }
    if (fromFrame.isNull() || toFrame.isNull())
        return false;
    m_from = fromFrame;
    m_to = toFrame;
    return true;
}

bool TransitionRenderer::isReady() const
{
    return !m_from.isNull();
}

QSize TransitionRenderer::size() const
{
    return m_from.size();
}

void TransitionRenderer::render(double t, QImage& out)
{
    if (!isReady()) {
        out = QImage();
        return;
    }
    if (!(t > 0))
        t = 0; // also NaN
    if (t > 1)
        t = 1;
    if (out.size() != m_from.size() || out.format() != QImage::Format_RGB32)
        out = QImage(m_from.size(), QImage::Format_RGB32);
    if (out.isNull())
        return;
    // QImage shares data: writing must not touch a frame held elsewhere
    out.detach();
    Canvas canvas{m_from, m_to, out, m_from.width(), m_from.height(), m_options.grain,
                  m_options.background | 0xff000000U, m_options.seed, *m_scratch};
    if (t <= 0) {
        copyFrame(canvas, Source::Old);
        return;
    }
    if (t >= 1) {
        copyFrame(canvas, Source::New);
        return;
    }
    const Effect& effect = effects()[size_t(m_code)];
    effect.function(canvas, t, effect.args);
}

QImage TransitionRenderer::render(double t)
{
    QImage out;
    render(t, out);
    return out;
}

QImage renderTransitionFrame(int code, const QImage& from, const QImage& to, double t, const TransitionOptions& options)
{
    TransitionRenderer renderer;
    renderer.begin(from, to, code, options);
    return renderer.render(t);
}

void blendFrames(const QImage& a, const QImage& b, int weight, QImage& out)
{
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 || b.format() != QImage::Format_RGB32) {
        out = QImage();
        return;
    }
    if (out.size() != a.size() || out.format() != QImage::Format_RGB32)
        out = QImage(a.size(), QImage::Format_RGB32);
    if (out.isNull())
        return;
    const quint32 wb = static_cast<quint32>(std::clamp(weight, 0, 256));
    const quint32 wa = 256 - wb;
    for (int y = 0; y < a.height(); ++y) {
        const Pixel* pa = reinterpret_cast<const Pixel*>(a.constScanLine(y));
        const Pixel* pb = reinterpret_cast<const Pixel*>(b.constScanLine(y));
        Pixel* d = reinterpret_cast<Pixel*>(out.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const Pixel rb = (((pa[x] & 0x00ff00ffU) * wa + (pb[x] & 0x00ff00ffU) * wb) >> 8) & 0x00ff00ffU;
            const Pixel g = (((pa[x] & 0x0000ff00U) * wa + (pb[x] & 0x0000ff00U) * wb) >> 8) & 0x0000ff00U;
            d[x] = 0xff000000U | rb | g;
        }
    }
}

} // namespace gd
