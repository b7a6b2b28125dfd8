#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <vector>

class QWidget;

namespace gd {

// Frame buffers that the window system reads directly, so a transition frame
// is drawn once, straight into memory the display takes. There are three: one
// on screen, one drawn and waiting for its refresh, one being drawn, so a
// frame that takes longer than a refresh to draw costs no refresh as long as
// the frames around it take less. On X11 they are MIT-SHM images put into the
// widget's top-level window at the widget's place.
//
// Threads: present() and waitUntilFree() may run on different threads for
// different buffers; a buffer is handed from one thread to the other under
// the caller's own lock.
class FramePresenter {
public:
    static constexpr int BufferCount = 3;

    virtual ~FramePresenter() = default;

    // Buffers for this widget at its current size and place; null when the
    // platform or the window cannot take them (another platform, a scaled
    // screen, a visual other than 32-bit pixels, no shared memory): the caller
    // then paints through the widget's backing store as usual.
    static std::unique_ptr<FramePresenter> create(QWidget& widget);

    // Whether these buffers still fit the widget (same window, place, size).
    virtual bool fits(const QWidget& widget) const = 0;

    // Buffer 0 .. BufferCount - 1: Format_RGB32 at the widget's size, over the shared
    // memory (no copy of it outlives the presenter).
    virtual QImage& image(int index) = 0;

    // Hands buffer index to the window system to show, whole; returns at
    // once. The buffer must not be written until waitUntilFree(index) returns.
    virtual void present(int index) = 0;
    // The same for a change in parts: only they are taken, each on its own,
    // so the window system copies only them (the rest of the buffer equals
    // what the window shows); none: nothing changed.
    virtual void present(int index, const std::vector<QRect>& parts) = 0;

    // Blocks until the window system has read buffer index.
    virtual void waitUntilFree(int index) = 0;
};

} // namespace gd
