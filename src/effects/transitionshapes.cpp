// Shapes growing from the centre and spirals of cells.

#include "effects/transitionkit.h"

#include <numbers>

namespace gd::transition {

namespace {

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

} // namespace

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

} // namespace gd::transition
