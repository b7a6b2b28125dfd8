// The X11 window finder under the test X server (no window manager, and a
// simulated one that publishes its client list).
#include "platform/windowfinder.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

using namespace gd;

namespace {

// A raw X connection to build windows the way other programs and window
// managers do, with exactly the properties a case needs.
class RawX {
public:
    // Uses the display named in the environment, the same server the finder queries, and the root
    // window of its first screen.
    RawX()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~RawX()
    {
        // Windows are prepended as they are made, so children are destroyed before their parents,
        // whose destruction would already have removed them.
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }

    // Interns the name with only_if_exists false, so the atom is created on the server if no
    // client had used it yet.
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply->atom;
        std::free(reply);
        return result;
    }

    xcb_window_t window(xcb_window_t parent, bool map)
    {
        // A parent of 0 means the root, which gives a top-level window.
        const xcb_window_t id = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, parent ? parent : m_root, 0, 0, 20, 20, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (map)
            xcb_map_window(m_connection, id);
        m_windows.prepend(id);
        // The finder reads over a different connection, so each change is synced before a case
        // asks it anything.
        sync();
        return id;
    }

    void setString(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const QByteArray& value)
    {
        // Format 8 with a byte count stores the raw bytes, so STRING values stay in the encoding
        // the case gives.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, type, 8,
                            uint32_t(value.size()), value.constData());
        sync();
    }
    void setWindows(xcb_window_t window, xcb_atom_t property, const QList<xcb_window_t>& values)
    {
        // Format 32 stores each window id as one 32-bit item, the layout _NET_CLIENT_LIST and
        // _NET_SUPPORTING_WM_CHECK use.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_WINDOW, 32,
                            uint32_t(values.size()), values.constData());
        sync();
    }
    void setWmState(xcb_window_t window)
    {
        // State 1 is NormalState under ICCCM and 0 means no icon window. A WM_STATE property is
        // what marks a window inside a frame as a managed client.
        const uint32_t state[2] = {1, 0};
        const xcb_atom_t wmState = atom("WM_STATE");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, state);
        sync();
    }
    void deleteProperty(xcb_window_t window, xcb_atom_t property)
    {
        xcb_delete_property(m_connection, window, property);
        sync();
    }
    // GetInputFocus needs a reply, so waiting for it means the server has processed every earlier
    // request on this connection.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_window_t root() const { return m_root; }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    QList<xcb_window_t> m_windows;
};

bool exists(const QString& title)
{
    return WindowFinder::instance().topLevelWindowExists(title);
}

} // namespace

class TestWindowFinder : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // RawX and the finder both talk to X directly, so other platforms skip the whole case.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server");
    }

    void findsAQtWindowWhileItIsShown_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("plain title") << QStringLiteral("Finder test window");
        // A title outside Latin-1 can only match if the finder reads the UTF-8 _NET_WM_NAME.
        QTest::newRow("UTF-8 title through _NET_WM_NAME") << QStringLiteral("Größe ✓ Started");
    }
    void findsAQtWindowWhileItIsShown()
    {
        QFETCH(QString, title);
        // Before show no window of this title exists, so the later true comes from this window.
        QVERIFY(!exists(title));
        QWidget window;
        window.setWindowTitle(title);
        window.resize(50, 40);
        window.show();
        // Mapping is asynchronous, so the check retries until the server reports the window.
        QTRY_VERIFY(exists(title));
        // Matching is on the whole title: an extra trailing space or a missing last character does
        // not match.
        QVERIFY(!exists(title + QLatin1Char(' ')));
        QVERIFY(!exists(title.left(title.size() - 1)));
        window.hide();
        QTRY_VERIFY(!exists(title));
    }

    void unmappedWindowsDoNotCount()
    {
        RawX x;
        const xcb_window_t hidden = x.window(0, false);
        x.setString(hidden, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Hidden engine");
        // With no window manager, a titled top-level window that was never mapped is not reported.
        QVERIFY(!exists(QStringLiteral("Hidden engine")));
    }

    void readsWmNameWhenThereIsNoNetWmName()
    {
        RawX x;
        const xcb_window_t window = x.window(0, true);
        // The STRING type carries Latin-1, so byte 0xE9 must read as é.
        x.setString(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Latin caf\xe9");
        QVERIFY(exists(QStringLiteral("Latin café")));
    }

    void looksInsideWindowManagerFrames()
    {
        RawX x;
        // A mapped window at the root, with a client child carrying WM_STATE, is the layout a
        // reparenting window manager builds.
        const xcb_window_t frame = x.window(0, true);
        x.setString(frame, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "frame");
        const xcb_window_t client = x.window(frame, true);
        x.setWmState(client);
        x.setString(client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Framed engine");
        QVERIFY(exists(QStringLiteral("Framed engine")));
        // A titled child of an ordinary top-level window is not top-level.
        const xcb_window_t inner = x.window(client, true);
        x.setString(inner, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Inner child");
        QVERIFY(!exists(QStringLiteral("Inner child")));
    }

    void usesTheClientListOfACompliantWindowManager()
    {
        RawX x;
        const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
        const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
        // The manager window stays unmapped. The managed client is unmapped too, so only the
        // client list can make it count.
        const xcb_window_t manager = x.window(0, false);
        const xcb_window_t managed = x.window(0, false); // minimised: still a client
        x.setString(managed, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Managed engine");
        // A mapped, titled window missing from the client list: the tree walk finds it, but a
        // compliant manager's list does not.
        const xcb_window_t stray = x.window(0, true);
        x.setString(stray, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Unmanaged window");

        // A stale check property (the window does not name itself) is ignored.
        x.setWindows(x.root(), check, {manager});
        // The root names the manager but the manager does not name itself. The list is not
        // trusted, so the tree walk finds the mapped stray but not the unmapped client.
        x.setWindows(x.root(), clientList, {managed});
        QVERIFY(exists(QStringLiteral("Unmanaged window")));
        QVERIFY(!exists(QStringLiteral("Managed engine")));

        // Once the manager's own check points back at itself the manager counts as compliant, and
        // only windows in its client list count.
        x.setWindows(manager, check, {manager});
        QVERIFY(exists(QStringLiteral("Managed engine")));
        QVERIFY(!exists(QStringLiteral("Unmanaged window")));

        // Root properties outlive RawX, whose destructor only destroys its windows. They are
        // removed here to leave the next case with no manager.
        x.deleteProperty(x.root(), check);
        x.deleteProperty(x.root(), clientList);
        QVERIFY(exists(QStringLiteral("Unmanaged window")));
    }

    void vanishedClientIsSkipped()
    {
        RawX x;
        const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
        const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
        const xcb_window_t manager = x.window(0, false);
        x.setWindows(manager, check, {manager});
        const xcb_window_t alive = x.window(0, false);
        x.setString(alive, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, "Alive");
        x.setWindows(x.root(), check, {manager});
        // A listed window that no longer exists must be skipped, so the search still reaches the
        // live client after it.
        x.setWindows(x.root(), clientList, {0x7fffff0u, alive}); // the first is long gone
        QVERIFY(exists(QStringLiteral("Alive")));
        x.deleteProperty(x.root(), check);
        x.deleteProperty(x.root(), clientList);
    }
};

QTEST_MAIN(TestWindowFinder)
#include "tst_windowfinder.moc"
