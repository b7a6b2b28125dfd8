/*
 * Implements HostWindowFollower on the XCB connection that Qt itself uses. When there is no
 * QGuiApplication, or it is not an X11 application, there is no connection and every window counts
 * as missing. sizeOf asks the X server for the window's geometry directly. The follower subscribes
 * to the window's structure events and reads them from Qt's native event stream, turning configure
 * and destroy notices into resized and gone.
 */
#include "platform/hostwindow.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace gd {

namespace {

xcb_connection_t* x11Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool isWindowId(quint64 id)
{
    // X window ids are 32-bit, and 0 means no window.
    return id != 0 && id <= 0xFFFFFFFFu;
}

} // namespace

std::optional<QSize> HostWindowFollower::sizeOf(quint64 id)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !isWindowId(id))
        return std::nullopt;
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, xcb_window_t(id)), &error), &free);
    // The reply is null on failure, as for an unknown id, and the error is freed in either case.
    free(error);
    if (!reply)
        return std::nullopt;
    return QSize(reply->width, reply->height);
}

HostWindowFollower::HostWindowFollower(quint64 id, QObject* parent) : QObject(parent), m_id(id)
{
    xcb_connection_t* connection = x11Connection();
    if (!connection || !isWindowId(id)) {
        m_gone = true;
        return;
    }
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // A checked request waits for the server's answer, so a window that does not exist is found
    // here rather than later.
    xcb_generic_error_t* error =
        xcb_request_check(connection, xcb_change_window_attributes_checked(connection, xcb_window_t(id),
                                                                           XCB_CW_EVENT_MASK, &mask));
    if (error) {
        free(error);
        m_gone = true;
        return;
    }
    // The filter is installed only after the subscription worked, so a follower that starts out
    // gone sees no events.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HostWindowFollower::~HostWindowFollower() = default; // the base class takes the filter out

bool HostWindowFollower::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (m_gone || eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client, so it is masked off and those notices are
    // handled too.
    switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
        auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(event);
        if (configure->window == m_id)
            emit resized(QSize(configure->width, configure->height));
        break;
    }
    case XCB_DESTROY_NOTIFY:
        if (reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window == m_id) {
            // The flag is set before the signal, so handlers already see isGone() and later events
            // are ignored; this keeps gone to a single emission.
            m_gone = true;
            emit gone();
        }
        break;
    default:
        break;
    }
    // Returning false never swallows the event, so Qt still handles it.
    return false;
}

} // namespace gd
