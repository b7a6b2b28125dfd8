// The Flash preview window and the installed Flash saver's surface, with the
// real backend: how a show starts and what ends it.

#include "common/swffixtures.h"
#include "platform/flashplayer.h"
#include "playback/flashplayerwindow.h"
#include "playback/flashshow.h"
#include "playback/savershowhost.h"
#include "swf/swfwriter.h"

#include <QCursor>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gd;

namespace {

// Same cast as in the backend-less test, valid because each host here is built with a FlashShow.
FlashPlayer* playerOf(const SaverShowHost& host)
{
    return static_cast<FlashShow&>(host.show()).player();
}

} // namespace

class TestFlashPlayers : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void previewEndsOnlyBeyond15Pixels();
    void previewEndsOnAnyKey();
    void editorKeepsOpenGLAndItsEnvironment();
    void saverPlaysTheMovieFromItsDataFolder();
    void saverExitRules_data();
    void saverExitRules();

private:
    QTemporaryDir m_dir;
    QString m_movie;
    QStringList m_environment;
};

void TestFlashPlayers::initTestCase()
{
    // Taken before any Flash preview runs, so the OpenGL test can tell variables the process
    // already had from ones the player left behind.
    m_environment = QProcessEnvironment::systemEnvironment().keys();
    FlashPlayerLibrary::setSearchFolders({qEnvironmentVariable("GD_FLASH_FOLDER")});
    SwfMovieOptions movieOptions;
    movieOptions.frames = 60;
    movieOptions.compression = SwfMovieOptions::Compression::Zlib;
    // A 60-frame, zlib-compressed movie in the temporary folder; the saver test finds it there by
    // file name and checks its frame count.
    m_movie = test::writeMovieFixture(m_dir.path(), QStringLiteral("movie.swf"), movieOptions);
    QVERIFY(!m_movie.isEmpty());
}

// runPreview blocks until the show ends, so the timers act during it. At 1.5 s the cursor moves 15
// px right and 15 px up, within the tolerance. At 1.8 s the test notes that the window is still
// open and moves the cursor 16 px right of the start, which must end the show. The 15 s timer only
// guards against a hang, and closedByTest proves it did not fire.
void TestFlashPlayers::previewEndsOnlyBeyond15Pixels()
{
    TFormflash form;
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.FlashMovie = m_movie;
    document.FlashLoop = false;
    document.FlashQualityIndex = 1;
    QCursor::setPos(300, 300);
    bool openAfterSmallMove = false;
    bool closedByTest = false;
    QTimer::singleShot(1500, &form, [&] { QCursor::setPos(315, 285); });
    QTimer::singleShot(1800, &form, [&] {
        openAfterSmallMove = form.isVisible();
        QCursor::setPos(316, 300);
    });
    QTimer::singleShot(15000, &form, [&] {
        closedByTest = true;
        form.close();
    });
    form.runPreview(document);
    QVERIFY(!closedByTest);
    QVERIFY(openAfterSmallMove);
    QVERIFY(!form.isVisible());
    FlashPlayer* player = form.player();
    QVERIFY(player);
    QCOMPARE(player->Movie(), m_movie);
    QVERIFY(!player->Loop());
    // Quality index 1 reaches the player as the string Low.
    QCOMPARE(player->Quality2(), QStringLiteral("Low"));
    QVERIFY(!player->Playing()); // ended with StopPlay
    QVERIFY(!form.music().isRunning());
}

void TestFlashPlayers::previewEndsOnAnyKey()
{
    TFormflash form;
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.FlashMovie = m_movie;
    bool closedByTest = false;
    // Space goes after 1 s; the 15 s timer again only catches a hang.
    QTimer::singleShot(1000, &form, [&] {
        // To whichever widget has the keyboard, the movie's view included.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
        QTest::keyClick(target, Qt::Key_Space);
    });
    QTimer::singleShot(15000, &form, [&] {
        closedByTest = true;
        form.close();
    });
    form.runPreview(document);
    QVERIFY(!closedByTest);
    QVERIFY(!form.isVisible());
}

// The editor draws its 3D preview with OpenGL and starts other programs (the
// 3D engine, a browser): whatever the Flash player does to a saver's process,
// a Flash preview leaves OpenGL usable in the editor and passes the saver's
// switches on to nobody.
void TestFlashPlayers::editorKeepsOpenGLAndItsEnvironment()
{
    QVERIFY(FlashPlayerLibrary::isLoaded()); // by the previews above
    // Creating a context and making it current on an offscreen surface shows that OpenGL still
    // works in this process after the Flash player was loaded.
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    QVERIFY(context.create());
    QVERIFY(context.makeCurrent(&surface));
    context.doneCurrent();
    // The switches that tune or trim a saver's process are not left here.
    for (const char* name : {"MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "QT_XCB_GL_INTEGRATION"})
        QVERIFY2(m_environment.contains(QLatin1String(name)) || !qEnvironmentVariableIsSet(name), name);
}

// The document names the movie by a Windows path from another machine. The saver takes only its
// file name and finds it in its data folder, where initTestCase wrote it, so Movie() equals
// m_movie.
void TestFlashPlayers::saverPlaysTheMovieFromItsDataFolder()
{
    QWidget window;
    window.resize(400, 300);
    SaverRunValues values;
    values.dataFolder = m_dir.path();
    SaverShowHost surface(window, std::make_unique<FlashShow>(), values);
    surface.prepare();
    window.show();
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.FlashMovie = QStringLiteral("C:\\Designs\\movie.swf");
    document.FlashMenu = false;
    surface.start(document);
    QVERIFY(playerOf(surface));
    QCOMPARE(playerOf(surface)->Movie(), m_movie);
    QCOMPARE(playerOf(surface)->TotalFrames(), 60);
    QVERIFY(!playerOf(surface)->Menu());
    QVERIFY(playerOf(surface)->Playing());
    QCOMPARE(playerOf(surface)->widget()->window(), &window);
    // QTRY because the player's container may take the window's size only after the event loop has
    // run.
    QTRY_COMPARE(playerOf(surface)->widget()->parentWidget()->size(), window.size());
}

// Each row runs once ending by mouse and once by key; in preview mode neither input ends the show,
// whatever the two flags say.
void TestFlashPlayers::saverExitRules_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("exitOnMouse");
    QTest::addColumn<bool>("exitOnKey");
    QTest::addColumn<bool>("mouseEnds");
    QTest::addColumn<bool>("keyEnds");
    QTest::newRow("saver, both rules") << false << true << true << true << true;
    QTest::newRow("saver, mouse only") << false << true << false << true << false;
    QTest::newRow("saver, key only") << false << false << true << false << true;
    QTest::newRow("preview: nothing ends it") << true << true << true << false << false;
}

void TestFlashPlayers::saverExitRules()
{
    QFETCH(bool, preview);
    QFETCH(bool, exitOnMouse);
    QFETCH(bool, exitOnKey);
    QFETCH(bool, mouseEnds);
    QFETCH(bool, keyEnds);
    for (const bool byMouse : {true, false}) {
        QWidget window;
        window.resize(320, 240);
        // The fields in order: preview, exit on mouse, exit on key, a fourth left false, then the
        // data folder holding the movie.
        SaverRunValues values{preview, exitOnMouse, exitOnKey, false, m_dir.path()};
        SaverShowHost surface(window, std::make_unique<FlashShow>(), values);
        surface.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The cursor is placed before start so the show measures moves from (100, 100).
        QCursor::setPos(100, 100);
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.FlashMovie = m_movie;
        surface.start(document);
        QTest::qWait(100);
        // Mouse buttons belong to the movie.
        QTest::mouseClick(&window, Qt::LeftButton);
        QTest::qWait(100);
        QVERIFY(window.isVisible());
        // 16 px down goes beyond the 15 px tolerance; Escape is the key.
        if (byMouse)
            QCursor::setPos(100, 116);
        else
            QTest::keyClick(&window, Qt::Key_Escape);
        // The window is hidden exactly when the row says this input ends the show.
        QTest::qWait(300);
        QCOMPARE(!window.isVisible(), byMouse ? mouseEnds : keyEnds);
    }
}

QTEST_MAIN(TestFlashPlayers)
#include "tst_flashplayers.moc"
