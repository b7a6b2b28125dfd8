// The screensaver host on a real X server: full screen for "/s", embedding
// into a foreign window for "/p ID", and the end of an embedded saver whose
// host window goes away.
#include "app/application.h"
#include "app/firstslidedecode.h"
#include "app/mainwindow.h"
#include "project/projectfile.h"
#include "project/saversettingsfile.h"

#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <algorithm>

using namespace gd;

// Every slot needs the xcb platform; `initTestCase` skips the whole class otherwise.
class tst_SaverHostX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void runSwitchMakesTheWindowFullScreen();
    void previewEmbedsIntoTheGivenWindow();
    void previewOfAMissingWindowEndsTheProgram();
    void xscreensaverWindowIsUsedForRun();
    void firstSlideFrameOnlyForTheWholeScreen_data();
    void firstSlideFrameOnlyForTheWholeScreen();
    void fullScreenSaverStaysAboveLaterWindows();
    void embeddedSaverEndsWithItsHostWindow();
};

void tst_SaverHostX11::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs the X server that the test command starts");
}

void tst_SaverHostX11::runSwitchMakesTheWindowFullScreen()
{
    // Clearing the variable keeps "/s" from embedding into a window named in the environment,
    // which `xscreensaverWindowIsUsedForRun` shows it would do.
    qunsetenv("XSCREENSAVER_WINDOW");
    TForm1 window({QStringLiteral("/s")});
    QCOMPARE(window.runMode(), RunMode::Saver);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The check retries because full-screen geometry may be applied only after the window is first
    // exposed.
    QTRY_COMPARE(window.geometry(), QGuiApplication::primaryScreen()->geometry());
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(window.cursor().shape(), Qt::BlankCursor);
}

// Counts the application's windows of type `Qt::ForeignWindow`, the kind that wraps a native
// window made elsewhere.
static int foreignWindowCount()
{
    const QWindowList windows = QGuiApplication::allWindows();
    return int(std::count_if(windows.begin(), windows.end(),
                             [](const QWindow* window) { return window->type() == Qt::ForeignWindow; }));
}

void tst_SaverHostX11::previewEmbedsIntoTheGivenWindow()
{
    QWindow host;
    host.resize(152, 112);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The count is taken before the preview exists, so after the preview is destroyed it must
    // return to exactly this number.
    const int foreignBefore = foreignWindowCount();
    {
        // The host id is passed in decimal as the "/p" argument.
        TForm1 window({QStringLiteral("/p"), QString::number(host.winId())});
        QVERIFY(window.keepsRunning());
        QCOMPARE(window.runMode(), RunMode::Preview);
        window.show();
        // The preview fills the host's area at the origin, 152x112, not the screen.
        QCOMPARE(window.geometry(), QRect(0, 0, 152, 112));
        QVERIFY(window.windowHandle()->parent());
        QCOMPARE(window.windowHandle()->parent()->winId(), host.winId());
        QCOMPARE(window.cursor().shape(), Qt::BlankCursor);

        // The preview follows its host's size.
        host.resize(200, 150);
        // The check retries because the host's new size reaches the preview through window-system
        // events.
        QTRY_COMPARE(window.size(), QSize(200, 150));
    }
    // What stood for the host's window went with the preview's window.
    QCOMPARE(foreignWindowCount(), foreignBefore);
    QVERIFY(host.isVisible());
}

void tst_SaverHostX11::previewOfAMissingWindowEndsTheProgram()
{
    // "window" parses to 0 and "0x7ffffff0" names no window here; in both cases the program must
    // decide to stop.
    TForm1 notAWindow({QStringLiteral("/p"), QStringLiteral("window")});
    QVERIFY(!notAWindow.keepsRunning());
    TForm1 gone({QStringLiteral("/p"), QStringLiteral("0x7ffffff0")});
    QVERIFY(!gone.keepsRunning());
}

void tst_SaverHostX11::xscreensaverWindowIsUsedForRun()
{
    QWindow host;
    host.resize(320, 200);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // The id is written in hex with a "0x" prefix. It is unset right after construction, so
    // `TForm1` must read it while being constructed.
    qputenv("XSCREENSAVER_WINDOW", "0x" + QByteArray::number(quint64(host.winId()), 16));
    TForm1 window({QStringLiteral("/s")});
    qunsetenv("XSCREENSAVER_WINDOW");
    QCOMPARE(window.runMode(), RunMode::Saver);
    QVERIFY(window.keepsRunning());
    window.show();
    QVERIFY(window.windowHandle()->parent());
    QCOMPARE(window.windowHandle()->parent()->winId(), host.winId());
    // With a host, the saver takes the host's 320x200 area instead of the screen.
    QCOMPARE(window.geometry(), QRect(0, 0, 320, 200));
}

// The X server lists the root's children bottom to top.
static int stackingIndex(WId id)
{
    // The X11 native interface exists only on xcb, which `initTestCase` ensures.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // This is a blocking round trip; the reply is null on error and must be released with `free`.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    int index = -1;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        // A larger index is higher in the stacking order. The result stays -1 if the window is not
        // a direct child of the root.
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (children[i] == xcb_window_t(id))
                index = i;
        free(tree);
    }
    return index;
}

// How many windows the X server has as children of the given one.
static int childWindowCount(WId id)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    // A window that no longer exists gives a null reply, which counts as 0 children.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, xcb_window_t(id)), nullptr);
    const int count = tree ? xcb_query_tree_children_length(tree) : 0;
    free(tree);
    return count;
}

// The first slide's frame is made (and kept) for the surface "/s" plays on
// when that is the whole screen, also inside XScreenSaver's window; a smaller
// XScreenSaver window (its preview) decodes without it, so the full-screen
// frame kept for the photo is not replaced by the preview's.
void tst_SaverHostX11::firstSlideFrameOnlyForTheWholeScreen_data()
{
    QTest::addColumn<QString>("host"); // no host, a screen-sized one or a small one
    QTest::addColumn<bool>("frame");
    QTest::newRow("full screen") << "none" << true;
    QTest::newRow("XScreenSaver's window of the screen's size") << "screen" << true;
    QTest::newRow("XScreenSaver's preview") << "small" << false;
}

void tst_SaverHostX11::firstSlideFrameOnlyForTheWholeScreen()
{
    QFETCH(QString, host);
    QFETCH(bool, frame);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("Beach"));
    SaverSettings settings;
    settings.Kind = QStringLiteral("1");
    SaverSettingsFile::write(dir.filePath("Beach/info2.dat"), settings);
    ProjectDocument document;
    document.Slides = {QStringLiteral("C:\\Photos\\a.jpg")};
    ProjectFile::write(dir.filePath("Beach/info.dat"), document);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QWindow window;
    // "small" gives a 320x240 host; the other rows use the full screen size.
    window.resize(host == "small" ? QSize(320, 240) : screen);
    // `create()` gives the window a native id without showing it.
    window.create();
    if (host == "none")
        qunsetenv("XSCREENSAVER_WINDOW");
    else
        qputenv("XSCREENSAVER_WINDOW", QByteArray::number(window.winId()));
    std::optional<PendingSlide> pending = startFirstSlideDecode(
        {QStringLiteral("/s")}, ExecutableFolders::fromExecutablePath(dir.filePath("Beach.scr")));
    qunsetenv("XSCREENSAVER_WINDOW");
    QVERIFY(pending);
    // The target is always the screen size; only the frame in `look` depends on the host.
    QCOMPARE(pending->target, screen);
    QCOMPARE(pending->look.has_value(), frame);
    if (frame)
        QCOMPARE(pending->look->surface, screen);
    // Waits for the background decode so it does not outlive the temporary folder.
    pending->result.waitForFinished();
}

void tst_SaverHostX11::fullScreenSaverStaysAboveLaterWindows()
{
    qunsetenv("XSCREENSAVER_WINDOW");
    TForm1 saver({QStringLiteral("/s")});
    saver.show();
    QVERIFY(QTest::qWaitForWindowExposed(&saver));
    QWidget later;
    later.setGeometry(100, 100, 300, 200);
    later.show();
    QVERIFY(QTest::qWaitForWindowExposed(&later));
    // The check retries because restacking by the window manager happens asynchronously.
    QTRY_VERIFY(stackingIndex(saver.winId()) > stackingIndex(later.winId()));
}

void tst_SaverHostX11::embeddedSaverEndsWithItsHostWindow()
{
    // The assembled program is found under the folder named by `GD_BUILD_DIR`.
    const QString program = qEnvironmentVariable("GD_BUILD_DIR") + QStringLiteral("/ProgramFolder/glimmerdeck");
    if (!QFileInfo::exists(program))
        QSKIP("the assembled program is not built");
    // The host is held in a `unique_ptr` so it can be destroyed in the middle of the test.
    auto host = std::make_unique<QWindow>();
    host->resize(160, 120);
    host->show();
    QVERIFY(QTest::qWaitForWindowExposed(host.get()));

    QProcess saver;
    saver.start(program, {QStringLiteral("/p"), QString::number(host->winId())});
    QVERIFY(saver.waitForStarted());
    // Once the saver's window is inside the host, take the host away.
    QTRY_VERIFY_WITH_TIMEOUT(childWindowCount(host->winId()) > 0, 15000);
    QCOMPARE(saver.state(), QProcess::Running);
    // Destroying the `QWindow` destroys its X window, which the saver must notice.
    host.reset();
    // Process events so that the destruction reaches the X server.
    QTRY_COMPARE_WITH_TIMEOUT(saver.state(), QProcess::NotRunning, 10000);
    // The saver must end on its own with a normal exit and code 0, not crash or be killed.
    QCOMPARE(saver.exitStatus(), QProcess::NormalExit);
    QCOMPARE(saver.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    // `main` is written out so the program's own `Application` object exists while the windows are
    // tested.
    Application app(argc, argv);
    tst_SaverHostX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_saverhost_x11.moc"
