// The span engine: the new frame inside per-row spans, the old one elsewhere.

#include "effects/transitionkit.h"

namespace gd::transition {

// Spans must already be sorted and disjoint within 0..w, as normalizeSpans leaves them. Each gap
// before, between and after them is copied from the old row. For example, with w = 10 and one span
// {3, 6}, pixels 0..3 come from old, 3..6 from new and 6..10 from old.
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

// Clips spans to 0..w and drops empty ones. Sorts by x0 only when they arrive out of order. Then
// merges overlapping or touching spans: on w = 6, {5,8},{2,5} becomes {2,6}.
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

// Appends the runs of nonzero bytes as half-open spans without clearing spans first.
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

// A per-pixel form of writeSpanRow: a nonzero mask byte takes the new pixel.
void selectRow(Pixel* dst, const Pixel* oldRow, const Pixel* newRow, const quint8* mask, int w)
{
    for (int x = 0; x < w; ++x)
        dst[x] = mask[x] ? newRow[x] : oldRow[x];
}

} // namespace gd::transition
