#pragma once

// The drawing kit shared by the transition families: the canvas a family draws
// on, the two engines (layered tables and spans) and every family function.
// Only the transition renderer and its family files include this.

#include "effects/helperthread.h"
#include "effects/pixelruns.h"
#include "effects/transitionrenderer.h"

#include <QImage>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace gd {

namespace transition {

using Pixel = pixelruns::Pixel;

constexpr int ShadeBit = 1 << 30;  // in a table entry: draw that source darkened (a fold's back)
constexpr int IndexMask = ShadeBit - 1;
static_assert(IndexMask == pixelruns::IndexMask);

inline int roundToInt(double v)
{
    return static_cast<int>(std::lround(v));
}

inline double clamp01(double v)
{
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// A well-mixed 32-bit hash: the deterministic "random" order of dissolves.
inline quint32 mix(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// 24-bit rank of item (a, b) under a seed; revealed when rank < t * 2^24.
inline quint32 rank24(quint32 a, quint32 b, quint32 seed)
{
    return mix(a * 0x9e3779b1U ^ mix(b + 0x632be5abU * (seed + 1))) >> 8;
}

inline quint32 threshold24(double t)
{
    return static_cast<quint32>(clamp01(t) * 16777216.0);
}

using pixelruns::shade;

enum class Source : quint8 { Old, New, Background };

struct Span {
    int x0;
    int x1;
};

// Columns [x0, x1) that change sides between two span lists, and the side
// they go to.
struct Flip {
    int x0;
    int x1;
    bool toNew;
};

} // namespace transition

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
    std::vector<int> segLayer[4];  // per key: what each column shows this frame (layer, -1 the base)
    std::vector<int> segSource[4]; // and from which source column (with the shade bit)
    std::vector<transition::Span> spans;
    std::vector<quint8> mask;
    std::vector<int> values;
    std::vector<double> reals;

    // What an output frame holds from the layered engine, so that the next
    // frame drawn into the same memory (the presenter's buffers take turns)
    // writes only the pixels that change: a wipe its band, a cover the moving
    // picture. Valid while the image is untouched since (its cache key counts
    // every write access) and the transition is the same.
    struct Memory {
        qint64 image = 0; // the image's cache key after that frame; 0: nothing known
        quint64 transition = 0;
        int count = 0;
        transition::Source sources[2] = {};
        transition::Source base = {};
        std::vector<int> rows;             // per row: key, row value of layer 0, of layer 1
        std::vector<int> colLayer[4];      // per key used: what each column showed
        std::vector<int> colSource[4];
        bool keyUsed[4] = {};
        // the span engine: per row the new picture's spans, spanData[spanFirst[y]..spanEnd[y]);
        // rows of one band share one range, so a band's work is done once
        bool spansKnown = false;
        std::vector<transition::Span> spanData;
        std::vector<int> spanFirst;
        std::vector<int> spanEnd;
        // the whole frame is one colour (a cut through black)
        bool solidKnown = false;
        transition::Pixel solid = 0;
    };
    // One per buffer a presenter keeps; an image not known takes the memory
    // used longest ago, so the frames in the other buffers keep theirs.
    static constexpr int MemoryCount = 3;
    Memory memories[MemoryCount];
    quint64 memoryUses[MemoryCount] = {};
    quint64 uses = 0;
    int leastRecentMemory() const
    {
        return int(std::min_element(memoryUses, memoryUses + MemoryCount) - memoryUses);
    }
    void useMemory(int slot) { memoryUses[slot] = ++uses; }
    Memory* memory = nullptr; // of the frame being drawn
    bool memoryValid = false; // it describes the output's content before this frame
    bool memoryWritten = false;
    bool foreignWrite = false; // a family wrote rows itself this frame
    // The layered engine: the columns of a row that differ from the same row
    // in a recorded frame ([0] what the output holds, [1] the previous frame),
    // per combination of this row's key, the key then and which layers' source
    // rows differ (key * 16 + key then * 4 + rows differing); built once a frame.
    std::vector<transition::Span> rowChanges[2][64];
    bool rowChangesBuilt[2][64] = {};
    // The layered engine's rows of this frame, worked out before they are drawn
    // (by two threads when the frame is large).
    struct LayerRow {
        int key;
        int rowValue[2];
        const std::vector<transition::Span>* changed; // null: the whole row
    };
    std::vector<LayerRow> layerRows;
    std::unique_ptr<HelperThread> helper; // made with the first frame drawn by two threads
    // The record of the frame drawn last (in whichever image), to tell where
    // this frame differs from it: the part a presenter needs to show.
    const Memory* previous = nullptr;
    int lastDrawn = -1; // which memory holds it; -1: none
    int changeX0 = 0, changeX1 = 0, changeY0 = 0, changeY1 = 0; // empty while x1 <= x0
    bool changeKnown = false; // the engine compared this frame with the previous one
    // The change as a few rectangles (an L of a corner wipe, the ring of a box,
    // the columns of a dissolve) instead of their bounding box: rows whose
    // changed runs line up are gathered into one rectangle per run while that
    // wastes little. Runs of a row come left to right, rows top to bottom.
    struct ChangePart {
        int x0, x1, y0, y1;
        qint64 area; // changed pixels inside
    };
    std::vector<ChangePart> openParts;     // reaching the row before
    std::vector<transition::Span> rowRuns; // of the current rows
    int rowY0 = -1, rowY1 = -1;            // the rows that change as rowRuns tell
    std::vector<QRect> changeParts;        // closed
    void addChange(int y, int x0, int x1)
    {
        if (x1 <= x0)
            return;
        if (changeX1 <= changeX0) {
            changeX0 = x0, changeX1 = x1, changeY0 = y, changeY1 = y + 1;
        } else {
            changeX0 = std::min(changeX0, x0);
            changeX1 = std::max(changeX1, x1);
            changeY0 = std::min(changeY0, y);
            changeY1 = std::max(changeY1, y + 1);
        }
        if (y != rowY0 || rowY1 != y + 1) {
            endChangeRow();
            rowY0 = y;
            rowY1 = y + 1;
        }
        if (!rowRuns.empty() && rowRuns.back().x1 >= x0)
            rowRuns.back().x1 = std::max(rowRuns.back().x1, x1);
        else
            rowRuns.push_back({x0, x1});
    }
    // Row y changes as the row before it did (nothing, if nothing changed there).
    void repeatChangeRow(int y)
    {
        if (rowY1 != y || rowRuns.empty())
            return;
        rowY1 = y + 1;
        changeY1 = std::max(changeY1, y + 1);
    }
    void resetChange()
    {
        changeX0 = changeX1 = changeY0 = changeY1 = 0;
        openParts.clear();
        rowRuns.clear();
        changeParts.clear();
        rowY0 = rowY1 = -1;
    }
    // Rows join the open rectangles run by run when they have as many runs,
    // each touching its rectangle, and the rectangle stays mostly changed.
    void endChangeRow()
    {
        if (rowY0 < 0)
            return;
        const int rows = rowY1 - rowY0;
        bool join = rowRuns.size() == openParts.size();
        for (size_t i = 0; join && i < rowRuns.size(); ++i) {
            const ChangePart& p = openParts[i];
            join = p.y1 == rowY0 && rowRuns[i].x0 <= p.x1 + NearRun && rowRuns[i].x1 >= p.x0 - NearRun;
        }
        if (!join) {
            closeChangeParts();
            for (const transition::Span& r : rowRuns)
                openParts.push_back({r.x0, r.x1, rowY0, rowY1, qint64(r.x1 - r.x0) * rows});
        } else {
            for (size_t i = 0; i < rowRuns.size(); ++i) {
                ChangePart& p = openParts[i];
                const transition::Span r = rowRuns[i];
                const int x0 = std::min(p.x0, r.x0), x1 = std::max(p.x1, r.x1);
                const qint64 area = p.area + qint64(r.x1 - r.x0) * rows;
                if (qint64(x1 - x0) * (rowY1 - p.y0) <= 2 * area + SpareArea) {
                    p = {x0, x1, p.y0, rowY1, area};
                } else {
                    changeParts.push_back(QRect(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0));
                    p = {r.x0, r.x1, rowY0, rowY1, qint64(r.x1 - r.x0) * rows};
                }
            }
        }
        rowRuns.clear();
        rowY0 = rowY1 = -1;
    }
    void closeChangeParts()
    {
        for (const ChangePart& p : openParts)
            changeParts.push_back(QRect(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0));
        openParts.clear();
    }
    void finishChange()
    {
        endChangeRow();
        closeChangeParts();
        // each rectangle costs the window system a request (under a
        // microsecond; a dissolve's two thousand blocks cost it less than
        // the whole frame): beyond thousands, or where they cover as much,
        // the bounding box
        qint64 total = 0;
        for (const QRect& part : changeParts)
            total += qint64(part.width()) * part.height();
        if (!changeParts.empty()
            && (changeParts.size() > MaxChangeParts || total >= qint64(changeX1 - changeX0) * (changeY1 - changeY0))) {
            changeParts.clear();
            changeParts.push_back(QRect(changeX0, changeY0, changeX1 - changeX0, changeY1 - changeY0));
        }
    }
    static constexpr int NearRun = 32;
    static constexpr qint64 SpareArea = 2048;
    static constexpr size_t MaxChangeParts = 4096;
    std::vector<transition::Span> nextSpanData; // the span engine's record of this frame
    std::vector<int> nextSpanFirst;
    std::vector<int> nextSpanEnd;
    std::vector<transition::Flip> flips;
    std::vector<transition::Flip> flipsSincePrevious;
    bool solidThisFrame = false; // the frame was filled with one colour (fillFrame)
};

namespace transition {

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
    int threads = 1; // how many threads may draw this frame
    uchar* bits = nullptr; // out's pixels, taken once (scanLine() counts a write per call)
    qsizetype stride = 0;

    const Pixel* row(Source s, int y) const
    {
        const QImage& img = s == Source::New ? to : from;
        return reinterpret_cast<const Pixel*>(img.constScanLine(y));
    }
    // A row to write. Writes by a family itself (not through an engine) make
    // what the output held unknown for the next frame.
    Pixel* outRow(int y)
    {
        scratch.foreignWrite = true;
        return engineRow(y);
    }
    // A row to write, by an engine that records what it writes.
    Pixel* engineRow(int y) { return reinterpret_cast<Pixel*>(bits + y * stride); }
};

struct Args {
    int a;
    int b;
    int c;
};

using EffectFunction = void (*)(Canvas&, double t, const Args&);

inline void fillPixels(Pixel* dst, int n, Pixel value)
{
    std::fill(dst, dst + n, value);
}

void copyFrame(Canvas& c, Source s);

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
void slideAxis(Axis ax, double t, int d, bool entering);

// Two halves of an axis moving towards or away from the centre, each showing
// its own half of the picture.
void halvesSlideAxis(Axis ax, double t, bool entering, bool inward);

enum class Size { Full, Grow, Shrink, Magnify, Settle };

// The whole picture scaled along one axis into a run of the given relative
// size, anchored at the low end (0), the high end (1) or the centre (2).
void scaleAxis(Axis ax, double t, Size size, int anchor);

inline int growAnchor(int d) { return d > 0 ? 0 : d < 0 ? 1 : 2; }
inline int shrinkAnchor(int d) { return d > 0 ? 1 : d < 0 ? 0 : 2; }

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

void foldAxis(Axis ax, double t, Fold kind);
Fold oppositeFold(Fold f);

// ------------------------------------------------------------- layered engine

// Layer tables, cleared for this frame.
struct Tables {
    Axis cols[2];
    Axis rows[2];
};

Tables tables(Canvas& c);
// The frame: layer 0 of the tables (top) over base, or layers 0 and 1 over base.
void compose(Canvas& c, Tables& tb, Source top, Source base);
void compose2(Canvas& c, Tables& tb, Source top, Source second, Source base);

// --------------------------------------------------------------- span engine

// Small and called per row or band: defined here so that every family's
// file can inline them.

inline void writeSpanRow(Canvas& c, int y, const std::vector<Span>& spans)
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

inline void normalizeSpans(std::vector<Span>& spans, int w)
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

// Columns [a, b) of row y: the new frame inside spans, the old one elsewhere.
inline void writeSpanRowPart(Canvas& c, int y, const std::vector<Span>& spans, int a, int b)
{
    Pixel* dst = c.engineRow(y);
    const Pixel* oldRow = c.row(Source::Old, y);
    const Pixel* newRow = c.row(Source::New, y);
    int x = a;
    for (const Span& s : spans) {
        if (s.x1 <= x)
            continue;
        if (s.x0 >= b)
            break;
        const int from = std::max(s.x0, x);
        if (from > x)
            std::memcpy(dst + x, oldRow + x, size_t(from - x) * sizeof(Pixel));
        const int to = std::min(s.x1, b);
        std::memcpy(dst + from, newRow + from, size_t(to - from) * sizeof(Pixel));
        x = to;
    }
    if (x < b)
        std::memcpy(dst + x, oldRow + x, size_t(b - x) * sizeof(Pixel));
}

// n pixels; short runs (the edges of many small cells) in a loop rather than
// a library call.
inline void copyPixels(Pixel* dst, const Pixel* src, int n)
{
    if (n <= 8) {
        for (int i = 0; i < n; ++i)
            dst[i] = src[i];
        return;
    }
    std::memcpy(dst, src, size_t(n) * sizeof(Pixel));
}

// The columns inside exactly one of two sorted, disjoint span lists (then: a,
// now: b), each with the side it takes now.
inline void flippedColumns(const Span* a, int na, const Span* b, int nb, std::vector<Flip>& out)
{
    out.clear();
    // walk the boundaries of both lists; the stretch since the last boundary
    // flipped where it lies in one list but not in the other
    int i = 0, j = 0;
    bool inA = false, inB = false;
    int last = 0;
    while (i < 2 * na || j < 2 * nb) {
        const int xa = i < 2 * na ? (i % 2 ? a[i / 2].x1 : a[i / 2].x0) : INT_MAX;
        const int xb = j < 2 * nb ? (j % 2 ? b[j / 2].x1 : b[j / 2].x0) : INT_MAX;
        const int x = std::min(xa, xb);
        if (inA != inB && x > last) {
            if (!out.empty() && out.back().x1 == last && out.back().toNew == inB)
                out.back().x1 = x;
            else
                out.push_back({last, x, inB});
        }
        if (xa == x) {
            inA = !inA;
            ++i;
        }
        if (xb == x) {
            inB = !inB;
            ++j;
        }
        last = x;
    }
}

// spansFor(y, spans) fills the new frame's spans of row y and returns for how
// many rows from y they hold. Into a frame whose spans it knows (the same
// transition drew it and nobody wrote since) only the columns that change
// sides are written; rows of one band that held one band before share the work.
template <class SpansFor>
void composeSpans(Canvas& c, SpansFor spansFor)
{
    Scratch& s = c.scratch;
    std::vector<Span>& spans = s.spans;
    if (s.memoryWritten) // a second pass in one frame: the record would not tell the whole frame
        s.foreignWrite = true;
    Scratch::Memory* memory = s.memory;
    const auto recorded = [&c](const Scratch::Memory* m) {
        return m->spansKnown && m->spanFirst.size() == size_t(c.h) && m->spanEnd.size() == size_t(c.h);
    };
    const bool known = !s.memoryWritten && memory && s.memoryValid && recorded(memory);
    const Scratch::Memory* previous = s.previous;
    const bool comparable = !s.memoryWritten && previous && recorded(previous);
    s.nextSpanData.clear();
    s.nextSpanFirst.resize(size_t(c.h));
    s.nextSpanEnd.resize(size_t(c.h));
    int y = 0;
    while (y < c.h) {
        spans.clear();
        const int rows = std::max(1, spansFor(y, spans));
        normalizeSpans(spans, c.w);
        const int end = std::min(c.h, y + rows);
        const int first = int(s.nextSpanData.size());
        s.nextSpanData.insert(s.nextSpanData.end(), spans.begin(), spans.end());
        const int last = int(s.nextSpanData.size());
        // the flips of the row before, while the recorded row is the same range
        int flipsFirst = -1, flipsEnd = -1, sinceFirst = -1, sinceEnd = -1;
        for (; y < end; ++y) {
            s.nextSpanFirst[size_t(y)] = first;
            s.nextSpanEnd[size_t(y)] = last;
            if (comparable && previous != memory) {
                const int pf = previous->spanFirst[size_t(y)], pe = previous->spanEnd[size_t(y)];
                if (pf != sinceFirst || pe != sinceEnd) {
                    flippedColumns(previous->spanData.data() + pf, pe - pf, spans.data(), int(spans.size()),
                                   s.flipsSincePrevious);
                    sinceFirst = pf;
                    sinceEnd = pe;
                    for (const Flip& f : s.flipsSincePrevious)
                        s.addChange(y, f.x0, f.x1);
                } else {
                    s.repeatChangeRow(y);
                }
            }
            if (!known) {
                writeSpanRowPart(c, y, spans, 0, c.w);
                continue;
            }
            const int mf = memory->spanFirst[size_t(y)], me = memory->spanEnd[size_t(y)];
            const bool sameFlips = mf == flipsFirst && me == flipsEnd;
            if (!sameFlips) {
                flippedColumns(memory->spanData.data() + mf, me - mf, spans.data(), int(spans.size()), s.flips);
                flipsFirst = mf;
                flipsEnd = me;
            }
            if (s.flips.empty())
                continue;
            if (comparable && previous == memory) {
                if (sameFlips)
                    s.repeatChangeRow(y);
                else
                    for (const Flip& f : s.flips)
                        s.addChange(y, f.x0, f.x1);
            }
            Pixel* dst = c.engineRow(y);
            const Pixel* oldRow = c.row(Source::Old, y);
            const Pixel* newRow = c.row(Source::New, y);
            for (const Flip& f : s.flips)
                copyPixels(dst + f.x0, (f.toNew ? newRow : oldRow) + f.x0, f.x1 - f.x0);
        }
    }
    s.changeKnown = comparable && (previous != memory || known);
    if (memory) {
        std::swap(memory->spanData, s.nextSpanData);
        std::swap(memory->spanFirst, s.nextSpanFirst);
        std::swap(memory->spanEnd, s.nextSpanEnd);
        memory->spansKnown = true;
        memory->rows.clear(); // the layered engine's record no longer holds
        s.memoryWritten = true;
    }
}

inline void maskToSpans(const quint8* mask, int w, std::vector<Span>& spans)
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

inline void selectRow(Pixel* dst, const Pixel* oldRow, const Pixel* newRow, const quint8* mask, int w)
{
    for (int x = 0; x < w; ++x)
        dst[x] = mask[x] ? newRow[x] : oldRow[x];
}

// ------------------------------------------------------------ the families
// One file each; their parameters are described where they are defined.

// transitionslides.cpp
void slideEffect(Canvas& c, double t, const Args& a);
void centreSlideEffect(Canvas& c, double t, const Args& a);
void quadSlideEffect(Canvas& c, double t, const Args& a);
// transitionwipes.cpp
void wipeEffect(Canvas& c, double t, const Args& a);
void cornerRectEffect(Canvas& c, double t, const Args& a);
void boxEffect(Canvas& c, double t, const Args& a);
void blindsEffect(Canvas& c, double t, const Args& a);
void diagonalWipeEffect(Canvas& c, double t, const Args& a);
void clockEffect(Canvas& c, double t, const Args& a);
// transitionscales.cpp
void scaleEffect(Canvas& c, double t, const Args& a);
void quadScaleEffect(Canvas& c, double t, const Args& a);
// transitionfolds.cpp
void foldEffect(Canvas& c, double t, const Args& a);
// transitionshapes.cpp
void shapeEffect(Canvas& c, double t, const Args& a);
void spiralEffect(Canvas& c, double t, const Args& a);
// transitionskips.cpp
void skipEffect(Canvas& c, double t, const Args& a);
// transitionscatters.cpp
void windEffect(Canvas& c, double t, const Args& a);
void pourEffect(Canvas& c, double t, const Args& a);
void dissolveEffect(Canvas& c, double t, const Args& a);
// transitionwholeframes.cpp
void replaceEffect(Canvas& c, double t, const Args& a);
void cutThroughBlackEffect(Canvas& c, double t, const Args& a);
void fadeThroughBlackEffect(Canvas& c, double t, const Args& a);

} // namespace transition
} // namespace gd
