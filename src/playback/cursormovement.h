#pragma once

#include <QPoint>

#include <cstdlib>

namespace gd {

// Whether `to` lies more than `tolerance` pixels from `from` along either
// axis: every player's test of a mouse movement that ends a show.
inline bool movedBeyond(QPoint from, QPoint to, int tolerance)
{
    const QPoint step = to - from;
    return std::abs(step.x()) > tolerance || std::abs(step.y()) > tolerance;
}

} // namespace gd
