/*
 * Watches every event the application delivers and, while the saver's window is visible outside a
 * host's preview, turns a key press, a mouse button press or a large mouse movement on any widget
 * of that window into the end of the saver. The constructor turns on mouse tracking and installs
 * the filter on the whole application, and the destructor removes it. The last cursor position is
 * the reference for the movement rule.
 */
#include "playback/saverinputwatch.h"

#include "platform/saverhost.h"
#include "playback/cursormovement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace gd {

SaverInputWatch::SaverInputWatch(QWidget& window, const SaverRunValues& values, int mouseTolerance,
                                 MoveAction moveAction, QObject* parent)
    : QObject(parent), m_window(&window), m_values(values), m_tolerance(mouseTolerance), m_moveAction(moveAction)
{
    // The first move is measured from where the cursor was when the watch began.
    m_lastMouse = QCursor::pos();
    // Without tracking, MouseMove only arrives while a button is held; only the children that
    // exist now are switched on by the loop.
    window.setMouseTracking(true);
    for (QWidget* child : window.findChildren<QWidget*>())
        child->setMouseTracking(true);
    // Keys reach whichever widget has the focus; the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
}

SaverInputWatch::~SaverInputWatch()
{
    // Late in shutdown the application object can already be gone, and instance() is null then.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void SaverInputWatch::recordMousePosition()
{
    m_lastMouse = QCursor::pos();
}

bool SaverInputWatch::belongsToWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // m_window is a QPointer, so once the window is destroyed no object counts as part of it.
    return widget && m_window && (widget == m_window || m_window->isAncestorOf(widget));
}

void SaverInputWatch::requestClose()
{
    if (m_window)
        requestHostClose(m_window);
}

bool SaverInputWatch::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false passes the event on untouched, so nothing is consumed in preview or while
    // the window is hidden.
    if (m_values.preview || !m_window || !m_window->isVisible())
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (m_values.exitOnKey && belongsToWindow(watched)) {
            requestClose();
            return true;
        }
        break;
    case QEvent::MouseButtonPress:
        if (m_values.exitOnMouse && belongsToWindow(watched)) {
            requestClose();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_values.exitOnMouse && belongsToWindow(watched)) {
            const QPoint position = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const bool far = movedBeyond(m_lastMouse, position, m_tolerance);
            // The reference moves with every move, so a slow drift in steps that each stay within
            // the tolerance never ends the saver.
            m_lastMouse = position;
            if (far) {
                if (m_moveAction == MoveAction::CloseWindow)
                    m_window->close();
                else
                    requestClose();
                // Consuming the event keeps the widget under the cursor from acting on the move
                // that ended the saver.
                return true;
            }
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace gd
