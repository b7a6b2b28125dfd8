// X11 backend of the screensaver host: full screen for "/s", embedding into a
// foreign window for "/p ID" and XScreenSaver's XSCREENSAVER_WINDOW.
#include "platform/saverhost.h"

#include "platform/hostwindow.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>
#include <optional>

namespace gd {

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// An event filter that serves one saver window: it is installed for as long
// as the window's saver runs, and removed when the saver ends (the host
// closes the window) or the window goes, so a process that starts several
// savers keeps no filters of the ones that ended.
class SaverEventFilter : public QObject, public QAbstractNativeEventFilter {
public:
    static constexpr char Name[] = "gd-saver-event-filter";

    explicit SaverEventFilter(QWidget* window) : QObject(window)
    {
        setObjectName(QLatin1String(Name));
        qApp->installNativeEventFilter(this);
    }
    // ~QAbstractNativeEventFilter takes the filter out of the application.

    static void removeAll(QWidget* window)
    {
        qDeleteAll(window->findChildren<QObject*>(QLatin1String(Name), Qt::FindDirectChildrenOnly));
    }
};

// The editor's fixed size does not apply to a saver's surface.
void releaseFixedSize(QWidget* window)
{
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

bool embedInto(QWidget* window, quint64 hostId)
{
    const std::optional<QSize> size = HostWindowFollower::sizeOf(hostId);
    if (!size)
        return false;
    // Our window takes the host's size when it is resized; its end is a
    // rule of the saver's end-of-show watch (hostWindowOf).
    auto* follower = new HostWindowFollower(hostId, window);
    QObject::connect(follower, &HostWindowFollower::resized, window, [window](QSize to) {
        window->setGeometry(QRect(QPoint(), to));
    });

    releaseFixedSize(window);
    window->setWindowFlags(Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_NativeWindow);
    window->winId();
    // Nothing else owns the stand-in for the host's window: it goes with our
    // window. Ours is hidden by the time it reports its end, but its native
    // window still exists, a child of the stand-in: it is taken out first,
    // or deleting the stand-in would delete it under the widget.
    QWindow* hostWindow = QWindow::fromWinId(WId(hostId));
    QObject::connect(window, &QObject::destroyed, hostWindow, [window, hostWindow] {
        if (QWindow* own = window->windowHandle(); own && own->parent() == hostWindow)
            own->setParent(nullptr);
        delete hostWindow;
    });
    window->windowHandle()->setParent(hostWindow);
    window->setGeometry(QRect(QPoint(), *size));
    window->setCursor(Qt::BlankCursor);
    return true;
}

// Without a window manager nothing keeps a full-screen saver above windows
// that appear later; it raises itself whenever it becomes obscured.
class OnTopKeeper : public SaverEventFilter {
public:
    OnTopKeeper(QWidget* window, xcb_connection_t* connection, xcb_window_t id)
        : SaverEventFilter(window), m_window(window), m_connection(connection), m_id(id)
    {
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_VISIBILITY_NOTIFY)
            return false;
        auto* visibility = reinterpret_cast<xcb_visibility_notify_event_t*>(event);
        // A window that has given up its place on top (the 3D saver behind
        // its engine) is left where it is.
        if (visibility->window == m_id && visibility->state != XCB_VISIBILITY_UNOBSCURED && m_window
            && m_window->isVisible() && m_window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(m_connection, m_id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_flush(m_connection);
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    xcb_connection_t* m_connection;
    xcb_window_t m_id;
};

void keepOnTop(QWidget* window)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    // Add visibility events to the mask Qt selected, keeping the rest.
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id), nullptr), &free);
    if (!attributes)
        return;
    const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    new OnTopKeeper(window, connection, id);
}

void makeFullScreen(QWidget* window)
{
    releaseFixedSize(window);
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Every monitor: one window over all of them (the show draws into each
    // monitor's part). The full-screen state is one monitor's, so a window
    // over several keeps its place without it.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->virtualGeometry());
    if (QGuiApplication::screens().size() == 1)
        window->setWindowState(Qt::WindowFullScreen);
    window->setCursor(Qt::BlankCursor);
    keepOnTop(window);
}

} // namespace

bool applyHostDecision(QWidget* window, const HostDecision& decision)
{
    switch (decision.action) {
    case HostAction::None:
        return true;
    case HostAction::ChangePassword:
        return false; // the screen locker owns passwords here
    case HostAction::Preview:
        return embedInto(window, decision.previewParent);
    case HostAction::Run: {
        // XScreenSaver hands its own window to the saver it runs.
        const QString xscreensaverWindow = qEnvironmentVariable("XSCREENSAVER_WINDOW");
        if (!xscreensaverWindow.isEmpty())
            return embedInto(window, parseWindowId(xscreensaverWindow.trimmed()));
        makeFullScreen(window);
        return true;
    }
    }
    return true;
}

HostWindowFollower* hostWindowOf(const QWidget* window)
{
    return window ? window->findChild<HostWindowFollower*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool requestHostClose(QWidget* window)
{
    SaverEventFilter::removeAll(window);
    window->unsetCursor();
    window->close();
    return true;
}

} // namespace gd
