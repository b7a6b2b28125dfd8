// X11 backend of the window finder, on its own xcb connection (the program
// may run on the offscreen platform, and a private connection keeps our
// round trips out of Qt's event stream). xcb reports a window that vanished
// mid-scan as an error reply for that request only, so nothing global is
// needed to ignore BadWindow.
//
// Which windows are top-level: with a window manager that advertises
// _NET_SUPPORTING_WM_CHECK, the clients of _NET_CLIENT_LIST. Otherwise the
// root's viewable children (every Qt program also owns an unmapped 1 x 1
// window named after itself), and, inside a child without WM_STATE (a
// window manager's frame), the windows that carry WM_STATE.
// The title is _NET_WM_NAME (UTF-8), else WM_NAME.
#include "platform/windowfinder.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <memory>

namespace gd {

namespace {

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> adopt(Reply* reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// Frames nest the client one or two levels down; deeper is no frame of ours to search.
constexpr int MaxFrameDepth = 3;

class X11WindowFinder final : public WindowFinder {
public:
    ~X11WindowFinder() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool topLevelWindowExists(const QString& title) override
    {
        if (!connect())
            return false;
        const QByteArray wanted = title.toUtf8();
        if (const auto clients = managedClients()) {
            for (xcb_window_t window : *clients) {
                if (titleOf(window) == wanted)
                    return true;
            }
            return false;
        }
        return searchChildren(m_root, wanted, 0);
    }

private:
    bool connect()
    {
        if (m_connection && !xcb_connection_has_error(m_connection))
            return true;
        if (m_connection) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
        int screenNumber = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (!screens.rem) {
            xcb_disconnect(connection);
            return false;
        }
        m_connection = connection;
        m_root = screens.data->root;
        m_netSupportingCheck = atom("_NET_SUPPORTING_WM_CHECK");
        m_netClientList = atom("_NET_CLIENT_LIST");
        m_netWmName = atom("_NET_WM_NAME");
        m_utf8String = atom("UTF8_STRING");
        m_wmState = atom("WM_STATE");
        return true;
    }

    xcb_atom_t atom(const char* name)
    {
        auto reply = adopt(xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    ReplyPtr<xcb_get_property_reply_t> property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                                                uint32_t longLength)
    {
        return adopt(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, name, type, 0, longLength), nullptr));
    }

    std::optional<xcb_window_t> windowProperty(xcb_window_t window, xcb_atom_t name)
    {
        auto reply = property(window, name, XCB_ATOM_WINDOW, 1);
        if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
            || xcb_get_property_value_length(reply.get()) < 4)
            return std::nullopt;
        return *static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
    }

    // The clients of a compliant window manager; nullopt when none runs
    // (its check window must name itself, or it is a stale property).
    std::optional<QList<xcb_window_t>> managedClients()
    {
        const auto check = windowProperty(m_root, m_netSupportingCheck);
        if (!check || windowProperty(*check, m_netSupportingCheck) != check)
            return std::nullopt;
        auto reply = property(m_root, m_netClientList, XCB_ATOM_WINDOW, 1 << 16);
        QList<xcb_window_t> clients;
        if (!reply || reply->format != 32)
            return clients;
        const auto* ids = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count; ++i)
            clients.append(ids[i]);
        return clients;
    }

    QByteArray titleOf(xcb_window_t window)
    {
        if (auto reply = property(window, m_netWmName, m_utf8String, 1024);
            reply && reply->type == m_utf8String && reply->format == 8)
            return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                              xcb_get_property_value_length(reply.get()));
        if (auto reply = property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 1024);
            reply && reply->type == XCB_ATOM_STRING && reply->format == 8)
            // WM_NAME is Latin-1; titles of ASCII text compare equal either way.
            return QString::fromLatin1(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                       xcb_get_property_value_length(reply.get()))
                .toUtf8();
        return {};
    }

    bool hasWmState(xcb_window_t window)
    {
        auto reply = property(window, m_wmState, XCB_ATOM_ANY, 2);
        return reply && reply->type != XCB_ATOM_NONE;
    }

    // Viewable children of parent, in stacking order; requests are sent
    // together so a scan costs two round trips per level.
    QList<xcb_window_t> viewableChildren(xcb_window_t parent)
    {
        auto tree = adopt(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, parent), nullptr));
        if (!tree)
            return {};
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        QList<xcb_get_window_attributes_cookie_t> cookies;
        cookies.reserve(count);
        for (int i = 0; i < count; ++i)
            cookies.append(xcb_get_window_attributes(m_connection, children[i]));
        QList<xcb_window_t> viewable;
        for (int i = 0; i < count; ++i) {
            auto attributes = adopt(xcb_get_window_attributes_reply(m_connection, cookies[i], nullptr));
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                viewable.append(children[i]);
        }
        return viewable;
    }

    bool searchChildren(xcb_window_t parent, const QByteArray& wanted, int depth)
    {
        for (xcb_window_t child : viewableChildren(parent)) {
            if (depth == 0 || hasWmState(child)) {
                if (titleOf(child) == wanted)
                    return true;
            }
            // A frame: the client it holds carries WM_STATE.
            if (depth + 1 < MaxFrameDepth && !hasWmState(child) && searchChildren(child, wanted, depth + 1))
                return true;
        }
        return false;
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_atom_t m_netSupportingCheck = XCB_ATOM_NONE;
    xcb_atom_t m_netClientList = XCB_ATOM_NONE;
    xcb_atom_t m_netWmName = XCB_ATOM_NONE;
    xcb_atom_t m_utf8String = XCB_ATOM_NONE;
    xcb_atom_t m_wmState = XCB_ATOM_NONE;
};

WindowFinder* installedFinder = nullptr;

} // namespace

WindowFinder& WindowFinder::instance()
{
    static X11WindowFinder backend;
    return installedFinder ? *installedFinder : backend;
}

void WindowFinder::setInstance(WindowFinder* finder)
{
    installedFinder = finder;
}

} // namespace gd
