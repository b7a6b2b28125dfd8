// Skips: strips and cells revealed in alternating passes or a diagonal wave.

#include "effects/transitionkit.h"

namespace gd::transition {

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
        const double halves[2] = {first * cell / 2.0, second * cell / 2.0};
        // which of the two boxes of a cell row row y lies in: rows alike share spans
        const auto inside = [&](int y) {
            const double dy = std::abs((y % cell) + 0.5 - cell / 2.0);
            return (dy < halves[0] ? 1 : 0) | (dy < halves[1] ? 2 : 0);
        };
        composeSpans(c, [&](int y, std::vector<Span>& spans) {
            const int row = y / cell;
            const int in = inside(y);
            for (int x = 0, col = 0; x < c.w; x += cell, ++col) {
                const int parity = (row + col) % 2;
                if (in & (1 << parity)) {
                    const int h = static_cast<int>(std::ceil(halves[parity] - 0.5));
                    spans.push_back({x + cell / 2 - h, x + cell - cell / 2 + h});
                }
            }
            int end = y + 1;
            while (end < c.h && end / cell == row && inside(end) == in)
                ++end;
            return end - y;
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

} // namespace gd::transition
