// The layered engine: axis tables and the per-frame composition of up to two
// layers over a base.

#include "effects/transitionkit.h"

#include <system_error>

namespace gd::transition {

namespace {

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
    std::vector<int>& segLayer = s.segLayer[key];
    std::vector<int>& segSource = s.segSource[key];
    segLayer.resize(size_t(c.w));
    segSource.resize(size_t(c.w));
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
        segLayer[size_t(x)] = layer;
        segSource[size_t(x)] = src;
    }
    // maximal contiguous pieces; short ones of one layer merge into gathers
    constexpr int ShortPiece = 8;
    bool gather = false;
    int x = 0;
    while (x < c.w) {
        const int layer = segLayer[size_t(x)];
        const int first = segSource[size_t(x)];
        int end = x + 1;
        while (end < c.w && segLayer[size_t(end)] == layer && segSource[size_t(end)] == first + (end - x))
            ++end;
        const bool shaded = (first & ShadeBit) != 0;
        if (layer >= 0 && end - x < ShortPiece) {
            // extend a gather over further short pieces of the same layer and shade
            int g = end;
            while (g < c.w && segLayer[size_t(g)] == layer && ((segSource[size_t(g)] & ShadeBit) != 0) == shaded) {
                int run = g + 1;
                while (run < c.w && segLayer[size_t(run)] == layer
                       && segSource[size_t(run)] == segSource[size_t(g)] + (run - g))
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


// The columns of a row whose content differs between this frame, where the
// row is drawn with key and the row values in now, and a recorded frame that
// drew it with keyThen: where the columns show another layer or source
// column, or the same layer from another source row (rowsDiffer, a bit per
// layer).
void buildRowChange(Canvas& c, const Scratch::Memory& record, int key, int keyThen, int rowsDiffer,
                    std::vector<Span>& changed)
{
    Scratch& s = c.scratch;
    changed.clear();
    const int* layerNow = s.segLayer[key].data();
    const int* sourceNow = s.segSource[key].data();
    const int* layerThen = record.colLayer[keyThen].data();
    const int* sourceThen = record.colSource[keyThen].data();
    const auto differs = [&](int x) {
        return layerNow[x] != layerThen[x] || sourceNow[x] != sourceThen[x]
            || (layerNow[x] >= 0 && ((rowsDiffer >> layerNow[x]) & 1));
    };
    int x = 0;
    while (x < c.w) {
        while (x < c.w && !differs(x))
            ++x;
        const int start = x;
        while (x < c.w && differs(x))
            ++x;
        if (x > start)
            changed.push_back({start, x});
    }
}

// The changed columns of row y against a record of a frame (which: 0 what
// the output holds, 1 the frame drawn before); null when the record cannot
// tell (the whole row counts).
const std::vector<Span>* rowChange(Canvas& c, const Scratch::Memory& record, int which, int y, int key,
                                   const int* rowValue, int count)
{
    Scratch& s = c.scratch;
    const int* then = &record.rows[size_t(3 * y)];
    const int keyThen = then[0];
    if (keyThen < 0 || keyThen > 3 || !record.keyUsed[keyThen]
        || record.colLayer[keyThen].size() != size_t(c.w))
        return nullptr;
    int rowsDiffer = 0;
    for (int l = 0; l < count; ++l)
        if ((key & (1 << l)) && rowValue[l] != then[1 + l])
            rowsDiffer |= 1 << l;
    const int combination = key * 16 + keyThen * 4 + rowsDiffer;
    std::vector<Span>& changed = s.rowChanges[which][combination];
    if (!s.rowChangesBuilt[which][combination]) {
        buildRowChange(c, record, key, keyThen, rowsDiffer, changed);
        s.rowChangesBuilt[which][combination] = true;
    }
    return &changed;
}

// Rows [y0, y1) of the frame as worked out in scratch.layerRows.
void drawRows(Canvas& c, const Layer* layers, Source base, int y0, int y1)
{
    const Scratch& s = c.scratch;
    int prevKey = -1;
    int prevRows[2] = {-2, -2};
    for (int y = y0; y < y1; ++y) {
        const Scratch::LayerRow& row = s.layerRows[size_t(y)];
        const int key = row.key;
        const int* rowValue = row.rowValue;
        Pixel* dst = c.engineRow(y);
        // Scaled pictures repeat source rows: a gathered run that the row
        // above drew from the same source row is copied from there.
        const bool sameAsAbove = key == prevKey && s.segmentsGather[key];
        // columns [a, b) of one segment
        const auto draw = [&](const Scratch::Segment& seg, int a, int b) {
            Pixel* d = dst + a;
            const int n = b - a;
            if (seg.layer < 0) {
                if (base == Source::Background)
                    pixelruns::fill(d, n, c.background);
                else
                    pixelruns::copy(d, c.row(base, y) + a, n);
                return;
            }
            const Layer& layer = layers[seg.layer];
            const int v = rowValue[seg.layer];
            const Pixel* src = c.row(layer.source, v & IndexMask);
            const bool shaded = seg.shaded || (v & ShadeBit) != 0;
            if (seg.srcX0 >= 0) {
                const Pixel* from = src + seg.srcX0 + (a - seg.x0);
                if (shaded)
                    pixelruns::copyShaded(d, from, n);
                else
                    pixelruns::copy(d, from, n);
            } else if (sameAsAbove && v == prevRows[seg.layer] && !pixelruns::streams(n)) {
                std::memcpy(d, c.engineRow(y - 1) + a, size_t(n) * sizeof(Pixel));
            } else {
                pixelruns::gather(d, src, layer.cols + a, n, shaded);
            }
        };
        const std::vector<Scratch::Segment>& segments = s.segments[key];
        if (!row.changed) {
            for (const Scratch::Segment& seg : segments)
                draw(seg, seg.x0, seg.x0 + seg.n);
        } else {
            // the changed columns, segment by segment (both lists run left to right)
            size_t k = 0;
            for (const Span& part : *row.changed) {
                while (k < segments.size() && segments[k].x0 + segments[k].n <= part.x0)
                    ++k;
                for (size_t j = k; j < segments.size() && segments[j].x0 < part.x1; ++j)
                    draw(segments[j], std::max(part.x0, segments[j].x0),
                         std::min(part.x1, segments[j].x0 + segments[j].n));
            }
        }
        prevKey = key;
        prevRows[0] = rowValue[0];
        prevRows[1] = rowValue[1];
    }
    pixelruns::finishRuns();
}

// A frame with this many pixels to write is drawn by two threads, each about
// half of the pixels (a 1080p frame has two million): below it, waking a
// second thread costs more than it saves.
constexpr qint64 TwoThreadWork = 1 << 19;

void drawLayerRows(Canvas& c, const Layer* layers, Source base, qint64 work)
{
    Scratch& s = c.scratch;
    static const bool twoCores = std::thread::hardware_concurrency() >= 2;
    if (c.threads < 2 || !twoCores || work < TwoThreadWork || c.h < 2) {
        drawRows(c, layers, base, 0, c.h);
        return;
    }
    // the row where half the work is done
    qint64 done = 0;
    int split = 0;
    while (split < c.h - 1 && done * 2 < work) {
        const Scratch::LayerRow& row = s.layerRows[size_t(split)];
        if (!row.changed) {
            done += c.w;
        } else {
            for (const Span& part : *row.changed)
                done += part.x1 - part.x0;
        }
        ++split;
    }
    if (!s.helper) {
        try {
            s.helper = std::make_unique<HelperThread>();
        } catch (const std::system_error&) { // no thread to be had: one draws it all
            drawRows(c, layers, base, 0, c.h);
            return;
        }
    }
    s.helper->run([&c, layers, base, split] { drawRows(c, layers, base, 0, split); });
    drawRows(c, layers, base, split, c.h);
    s.helper->wait();
}

void composeLayers(Canvas& c, const Layer* layers, int count, Source base)
{
    Scratch& s = c.scratch;
    for (bool& b : s.segmentsBuilt)
        b = false;
    for (auto& built : s.rowChangesBuilt)
        std::fill(std::begin(built), std::end(built), false);
    // What the output holds from its last frame of this transition, if known:
    // rows and columns that show the same as then are not written again.
    if (s.memoryWritten) // a second pass in one frame: the record would not tell the whole frame
        s.foreignWrite = true;
    Scratch::Memory* memory = s.memory;
    bool known = !s.memoryWritten && memory && s.memoryValid && memory->count == count && memory->base == base
                 && memory->rows.size() == size_t(3 * c.h);
    for (int l = 0; known && l < count; ++l)
        known = memory->sources[l] == layers[l].source;
    // the frame drawn last, to tell where this one differs from it
    const Scratch::Memory* previous = s.previous;
    bool comparable = !s.memoryWritten && previous && previous->count == count && previous->base == base
                      && previous->rows.size() == size_t(3 * c.h);
    for (int l = 0; comparable && l < count; ++l)
        comparable = previous->sources[l] == layers[l].source;
    if (memory)
        memory->rows.resize(size_t(3 * c.h));

    // First what each row shows and which of its columns need writing (the
    // tables and records are built here, on this thread), then the pixels.
    s.layerRows.resize(size_t(c.h));
    qint64 work = 0; // pixels to write
    // how the row before changed since the previous frame (the same list of
    // columns, or the whole row), so that a row changing alike only extends it
    const std::vector<Span>* lastChange = nullptr;
    bool lastWhole = false;
    for (int y = 0; y < c.h; ++y) {
        Scratch::LayerRow& row = s.layerRows[size_t(y)];
        int key = 0;
        row.rowValue[0] = row.rowValue[1] = -2;
        for (int l = 0; l < count; ++l) {
            const int v = layers[l].rows[y];
            row.rowValue[l] = v;
            if (v >= 0)
                key |= 1 << l;
        }
        row.key = key;
        if (!s.segmentsBuilt[key])
            buildSegments(c, layers, count, key);
        if (comparable) {
            // read before this frame's record may overwrite it (the same memory)
            const std::vector<Span>* moved = rowChange(c, *previous, 1, y, key, row.rowValue, count);
            if (moved ? moved == lastChange : lastWhole) {
                s.repeatChangeRow(y);
            } else if (moved) {
                for (const Span& part : *moved)
                    s.addChange(y, part.x0, part.x1);
            } else {
                s.addChange(y, 0, c.w);
            }
            lastChange = moved;
            lastWhole = !moved;
        }
        row.changed = nullptr;
        if (memory) {
            int* then = &memory->rows[size_t(3 * y)];
            if (known)
                row.changed = rowChange(c, *memory, 0, y, key, row.rowValue, count);
            then[0] = key;
            then[1] = row.rowValue[0];
            then[2] = row.rowValue[1];
        }
        if (!row.changed) {
            work += c.w;
        } else {
            for (const Span& part : *row.changed)
                work += part.x1 - part.x0;
        }
    }
    drawLayerRows(c, layers, base, work);
    s.changeKnown = comparable;
    if (memory) {
        memory->spansKnown = false; // the span engine's record no longer holds
        memory->count = count;
        memory->base = base;
        for (int l = 0; l < count; ++l)
            memory->sources[l] = layers[l].source;
        for (int key = 0; key < 4; ++key) {
            memory->keyUsed[key] = s.segmentsBuilt[key];
            if (s.segmentsBuilt[key]) {
                memory->colLayer[key] = s.segLayer[key];
                memory->colSource[key] = s.segSource[key];
            }
        }
        s.memoryWritten = true;
    }
}

} // namespace

// Through the span engine, so that a frame drawn again with the same picture
// (a cut's later frames) is not written again.
void copyFrame(Canvas& c, Source s)
{
    composeSpans(c, [&c, s](int, std::vector<Span>& spans) {
        if (s == Source::New)
            spans.push_back({0, c.w});
        return c.h;
    });
}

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

} // namespace gd::transition
