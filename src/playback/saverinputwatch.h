#pragma once

#include "playback/saversurface.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

namespace gd {

// The installed saver's exit rules for input on its window: a key press when
// ExitOnKey is on; a mouse button, or a movement of more than the tolerance
// from the last position, when ExitOnMouse is on. Inside a host's preview
// ("/p") input is never acted on. It watches every widget of the window, so
// a surface's children count too.
// Contract: GUI thread; the window outlives it.
class SaverInputWatch : public QObject {
    Q_OBJECT
public:
    enum class MoveAction {
        CloseWindow,  // the window closes at once
        RequestClose, // through the host's close request, like keys and buttons
    };

    SaverInputWatch(QWidget& window, const SaverRunValues& values, int mouseTolerance, MoveAction moveAction,
                    QObject* parent = nullptr);
    ~SaverInputWatch() override;

    // The reference point of the movement rule: the cursor's position now.
    void recordMousePosition();
    void setLastMousePosition(QPoint globalPosition) { m_lastMouse = globalPosition; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(QObject* object) const;
    void requestClose();

    QPointer<QWidget> m_window;
    SaverRunValues m_values;
    int m_tolerance;
    MoveAction m_moveAction;
    QPoint m_lastMouse;
};

} // namespace gd
