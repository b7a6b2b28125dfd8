#pragma once

#include <QList>
#include <QRect>

#include <functional>

class QWidget;

namespace gd {

// Where a show draws inside the window its host gives it. A full-screen
// host covers every monitor with one window; each monitor then gets its own
// picture, fitted to that monitor (not one picture stretched over all of
// them and the gaps between). Any other window (a host's preview area,
// XScreenSaver's window, a window smaller than two monitors) is one area.

// The monitors' rectangles in window coordinates when the window covers two
// or more whole monitors; otherwise the window's rectangle alone.
QList<QRect> monitorAreas(const QWidget& window);

// The primary monitor's rectangle among monitorAreas (the first area when
// the primary one is not among them): where a show of one picture plays.
QRect showArea(const QWidget& window);

// Keeps a panel over the whole of its parent as the parent is resized (the
// saver's window grows to the screen or to the host's preview area).
void keepFillingParent(QWidget& panel);

// Calls onResize after every resize of `widget` (once now as well).
void keepFollowingResizes(QWidget& widget, std::function<void()> onResize);

} // namespace gd
