/*
 * Works out where on a window a show should draw, and keeps widgets following their container's
 * size. monitorAreas lists, in window coordinates, each monitor the window covers entirely, or
 * just the window's rect when it covers fewer than two. showArea prefers the primary monitor among
 * these areas. keepFollowingResizes runs a callback at once and again on every resize or move,
 * through a filter object owned by the widget.
 */
#include "playback/showarea.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace gd {

QList<QRect> monitorAreas(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    const bool embedded = handle && handle->parent();
    QList<QRect> areas;
    // An embedded window or a non-window widget goes straight to the single-rect answer.
    if (!embedded && window.isWindow()) {
        const QRect global(window.mapToGlobal(QPoint(0, 0)), window.size());
        for (const QScreen* screen : QGuiApplication::screens()) {
            // Only monitors lying wholly inside the window count: a 3840 x 1080 window at (0,0)
            // over two 1920 x 1080 monitors gives (0,0,1920,1080) and (1920,0,1920,1080).
            if (global.contains(screen->geometry()))
                areas << screen->geometry().translated(-global.topLeft());
        }
    }
    // A window that covers a single monitor gets its own rect, not the monitor's.
    if (areas.size() < 2)
        return {window.rect()};
    return areas;
}

QRect showArea(const QWidget& window)
{
    const QList<QRect> areas = monitorAreas(window);
    if (areas.size() >= 2) {
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            const QRect global(window.mapToGlobal(QPoint(0, 0)), window.size());
            const QRect primaryArea = primary->geometry().translated(-global.topLeft());
            if (areas.contains(primaryArea))
                return primaryArea;
        }
    }
    // This is the window rect, or else the first covered monitor in QGuiApplication::screens()
    // order.
    return areas.first();
}

namespace {

class ResizeFollower : public QObject {
public:
    ResizeFollower(QWidget& widget, std::function<void()> onResize)
        : QObject(&widget), m_onResize(std::move(onResize))
    {
        // The follower is the widget's child, so it is deleted along with the widget.
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // A move counts too, since moving the window changes which monitors it covers.
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            m_onResize();
        return false;
    }

private:
    std::function<void()> m_onResize;
};

} // namespace

void keepFollowingResizes(QWidget& widget, std::function<void()> onResize)
{
    // The callback runs once right away, so the geometry is right before the first resize arrives.
    onResize();
    new ResizeFollower(widget, std::move(onResize));
}

void keepFillingParent(QWidget& panel)
{
    QWidget* parent = panel.parentWidget();
    if (!parent)
        return;
    keepFollowingResizes(*parent, [&panel, parent] { panel.setGeometry(parent->rect()); });
}

} // namespace gd
