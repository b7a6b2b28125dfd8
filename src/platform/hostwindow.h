#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>

#include <optional>

namespace gd {

// A foreign X11 window that we draw inside: the window of "/p ID", XScreenSaver's
// XSCREENSAVER_WINDOW, or the saver's window that the 3D engine draws in.
// Qt reports such a window as 0 x 0 and tells nothing of its resizes or its
// end, so the X server is asked directly. No widgets: the engine uses it too.
// Contract: GUI thread, an X11 (xcb) application; the follower's signals
// come from the application's event dispatch.
class HostWindowFollower : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // The size of the window `id`; nothing when no X server is there or the
    // id names no window (an id that names none makes OpenGL misbehave).
    static std::optional<QSize> sizeOf(quint64 id);

    // Starts following `id`: selects its structure events and listens for
    // them. A window that does not exist counts as gone at once.
    explicit HostWindowFollower(quint64 id, QObject* parent = nullptr);
    ~HostWindowFollower() override; // stops listening

    quint64 window() const { return m_id; }
    bool isGone() const { return m_gone; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void resized(QSize size);
    // The window was destroyed (emitted once).
    void gone();

private:
    quint64 m_id;
    bool m_gone = false;
};

} // namespace gd
