// The engine launch and watch against a fake engine under the test X server,
// through the real shell and window finder.
#include "base/failure.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"
#include "platform/windowfinder.h"
#include "playback/enginelaunch.h"
#include "playback/savershowhost.h"
#include "playback/scene3dshow.h"
#include "playback/texturepreparationwindow.h"
#include "platform/saverhost.h"

#include "common/scripteddialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace gd;

namespace {

// An unreadable or absent file reads as empty, so the comparison fails instead of the case
// aborting.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with the fake engine as vantor.exe and temp_photos/.
QString makeProgramFolder(const QString& root)
{
    // The folder name has a space, so the launch has to keep the path together.
    const QString folder = root + QStringLiteral("/program folder");
    QDir().mkpath(folder + QStringLiteral("/temp_photos"));
    const QString engine = folder + QStringLiteral("/vantor.exe");
    // GD_FAKE_ENGINE names the built fake engine; initTestCase checks that it exists.
    QFile::copy(qEnvironmentVariable("GD_FAKE_ENGINE"), engine);
    // The copy is made executable by its owner so the shell can start it.
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace

class TestEngineLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Counts calls to freshRoot, so each call gives a new folder under the one temporary
    // directory.
    int m_run = 0;

    QString freshRoot()
    {
        const QString root = m_dir.path() + QStringLiteral("/run%1").arg(++m_run);
        QDir().mkpath(root);
        return root;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(qEnvironmentVariable("GD_FAKE_ENGINE")));
    }

    void init()
    {
        // No engine window may be left over from an earlier case.
        QTRY_VERIFY_WITH_TIMEOUT(!EngineLaunch::startedWindowExists(), 10000);
    }

    void startsInTheWorkingFolderAndSeesItEnd()
    {
        const QString folder = makeProgramFolder(freshRoot());
        const QString working = freshRoot();
        // The fake engine keeps its window 1500 ms, long enough for isRunning to be seen true
        // right after the start.
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1500");
        EngineLaunch launch;
        QCOMPARE(launch.startAndWait(folder, working), EngineLaunch::StartOutcome::Started);
        QVERIFY(launch.isRunning());
        // The engine gets the single argument 8 and runs in the working folder, not the program
        // folder. The expected path is canonical because the fake engine records the directory it
        // finds itself in.
        QCOMPARE(readAll(working + QStringLiteral("/launch.txt")),
                 QByteArray("8\n") + QDir(working).canonicalPath().toUtf8() + '\n');
        // It is told whose child it is, so that it ends with us; full screen, no host window.
        QCOMPARE(readAll(working + QStringLiteral("/launch-environment.txt")),
                 QByteArray::number(QCoreApplication::applicationPid()) + "\n\n");
        // After its lifetime the engine exits and isRunning turns false.
        QTRY_VERIFY_WITH_TIMEOUT(!launch.isRunning(), 15000);
    }

    void waitKeepsProcessingEvents()
    {
        const QString folder = makeProgramFolder(freshRoot());
        qputenv("FAKE_ENGINE_LIFETIME_MS", "500");
        // A 5 ms timer counts its ticks during startAndWait. Any tick proves the wait runs a
        // nested event loop instead of blocking.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(5);
        EngineLaunch launch;
        QCOMPARE(launch.startAndWait(folder, folder), EngineLaunch::StartOutcome::Started);
        QVERIFY(ticks > 0);
    }

    void missingEngineTimesOut()
    {
        // With no vantor.exe no Started window ever shows, so the wait ends as TimedOut.
        const QString folder = freshRoot(); // no vantor.exe here
        EngineLaunch launch;
        QCOMPARE(launch.startAndWait(folder, folder, 0, {}, 300), EngineLaunch::StartOutcome::TimedOut);
    }

    void closedWaitingWindowAbandonsTheWait()
    {
        const QString folder = freshRoot();
        int polls = 0;
        EngineLaunch launch;
        // The poll callback answers false on its third call. The wait stops there and calls it no
        // more, so polls is exactly 3.
        QCOMPARE(launch.startAndWait(folder, folder, 0, [&] { return ++polls < 3; }),
                 EngineLaunch::StartOutcome::Abandoned);
        QCOMPARE(polls, 3);
    }

    void previewExportsRunsTheEngineAndReturnsWhenItEnds()
    {
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        // Three 300×200 PNGs to be prepared as textures.
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ProjectDocument document = ProjectDocument::atProgramStart();
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            const QString path = root + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(photo.save(path));
            document.Textures << path;
        }
        document.SceneIndex = 7;
        // The music file does not exist, yet the checks below still expect music to run alongside
        // the engine.
        document.MusicFiles = {root + QStringLiteral("/no such tune.wav")};
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1200");

        TResForm window;
        window.setProgramFolder(folder);
        bool sawEngine = false;
        bool musicWithEngine = false;
        QTimer watch;
        // Runs every 50 ms while runPreview is inside its own loop. It records whether the
        // engine's window was seen, and whether music played at that moment from its first track.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (EngineLaunch::startedWindowExists() && window.music().isRunning()) {
                musicWithEngine = true;
                QCOMPARE(window.music().trackIndex(), 0);
            }
            sawEngine = sawEngine || EngineLaunch::startedWindowExists();
        });
        watch.start(50);
        QElapsedTimer clock;
        clock.start();
        // runPreview returns only after the engine has ended.
        window.runPreview(document);
        QVERIFY(sawEngine);
        QVERIFY(musicWithEngine);
        // When it returns the music has stopped, the window is hidden and no engine window is
        // left.
        QVERIFY(!window.music().isRunning());
        QVERIFY(!window.isVisible());
        QVERIFY(!EngineLaunch::startedWindowExists());
        // Progress ends at 99 and the label names the last texture prepared.
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 99);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), document.Textures.last());
        // The data file's lines end in CR LF, so splitting on LF leaves the CR; with three
        // textures the seventh line reads 3.
        QCOMPARE(readAll(folder + QStringLiteral("/3dtemp.dat")).split('\n').at(6), QByteArray("3\r"));
        // Textures go into temp_photos as numbered JPEGs scaled to 512×512, the third being 3.jpg.
        QCOMPARE(QImage(folder + QStringLiteral("/temp_photos/3.jpg")).size(), QSize(512, 512));
        QCOMPARE(readAll(folder + QStringLiteral("/launch.txt")).split('\n').first(), QByteArray("8"));
    }

    void unloadableTextureLeavesTheWindowOpenWithoutEngine()
    {
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {root + QStringLiteral("/missing.jpg")};

        TResForm window;
        window.setProgramFolder(folder);
        bool openAfterFailure = false;
        // A missing texture leaves the window open. This timer records that and closes the window,
        // which lets runPreview return.
        QTimer::singleShot(1500, &window, [&] {
            openAfterFailure = window.isVisible();
            window.close();
        });
        window.runPreview(document);
        QVERIFY(openAfterFailure);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), document.Textures.first());
        // Neither the data file is written nor the engine started.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/3dtemp.dat")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/launch.txt")));
    }

    void readOnlyProgramFolderIsReported()
    {
        test::ScriptedDialogs dialogs;
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        // Removing the owner's write permission makes the folder read-only; a user who can write
        // anywhere skips the case.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable())
            QSKIP("running as a user who can write anywhere");
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {root + QStringLiteral("/any.jpg")};
        TResForm window;
        window.setProgramFolder(folder);
        window.runPreview(document);
        // Write permission comes back before any check, so a failing check still leaves a folder
        // the temporary directory can delete.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dialogs.messages.size(), 1);
        // The single message names the folder with native separators.
        QVERIFY(dialogs.messages.first().lines.join(' ').contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/launch.txt")));
    }

    // A read-only temp_photos (or something else in its place) is said, as
    // the build says it, instead of a window left at "Please wait".
    void unwritableTextureFolderIsReported_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("a file in its place") << "file";
    }

    void unwritableTextureFolderIsReported()
    {
        QFETCH(QString, blocker);
        test::ScriptedDialogs dialogs;
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        const QString textures = folder + QStringLiteral("/temp_photos");
        if (blocker == "file") {
            // Puts an empty file of the same name where the folder was.
            QVERIFY(QDir(textures).removeRecursively());
            QFile file(textures);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            QFile::setPermissions(textures, QFile::ReadOwner | QFile::ExeOwner);
            if (QFileInfo(textures).isWritable())
                QSKIP("running as a user who can write anywhere");
        }
        QImage photo(40, 30, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {root + QStringLiteral("/a.png")};
        QVERIFY(photo.save(document.Textures.first()));
        TResForm window;
        window.setProgramFolder(folder);
        window.runPreview(document); // returns: the window closes after the warning
        // Restored before the checks for the same reason: the temporary directory must be able to
        // delete it.
        QFile::setPermissions(textures, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!window.isVisible());
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().lines.join(' ').contains(QDir::toNativeSeparators(textures)));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/launch.txt")));
        // Neither the engine nor its data file is reached.
        QVERIFY(!QFile::exists(folder + QStringLiteral("/3dtemp.dat")));
    }

    // Inside a host's window (XScreenSaver's) the saver's window is a child
    // window: it stays as it is and the engine is told to draw inside it.
    void installedSaverInsideAHostWindowHasTheEngineDrawInIt()
    {
        const QString dataFolder = makeProgramFolder(freshRoot());
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1500");
        // Goes after the saver's window (declared first): the embedded saver
        // ends the program when its host window is destroyed under it.
        QWidget host;
        // An ordinary shown widget serves as the host; its window id is what the saver is embedded
        // in.
        host.resize(320, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QMainWindow window;
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        // Preview with a host window id makes the saver's window a child of the host.
        QVERIFY(applyHostDecision(&window, HostDecision{HostAction::Preview, quint64(host.winId())}));
        SaverRunValues values; // "/s" with XSCREENSAVER_WINDOW
        values.dataFolder = dataFolder;
        SaverShowHost surface(window, std::make_unique<Scene3DShow>(), values);
        surface.prepare();
        window.show();
        surface.start(ProjectDocument::atProgramStart());
        // The file can exist before its lines are all written, so the content below is compared
        // with retries.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dataFolder + QStringLiteral("/launch-environment.txt")), 15000);
        // The engine gets this process id as its parent and the saver window's id as the window to
        // draw in.
        QTRY_COMPARE(readAll(dataFolder + QStringLiteral("/launch-environment.txt")),
                     QByteArray::number(QCoreApplication::applicationPid()) + '\n'
                         + QByteArray::number(quint64(window.winId())) + '\n');
        // The embedded window has the host's size and keeps it while the engine runs.
        QCOMPARE(window.size(), QSize(320, 200)); // not stepped aside
        QVERIFY(window.windowHandle()->parent());
        // The engine's process ends: so does the saver.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 15000);
    }

    void installedSaverLeavesTheEngineOnTopAndEndsWithIt()
    {
        const QString dataFolder = makeProgramFolder(freshRoot());
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1500");
        QMainWindow window;
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        // Run with no host id gives the full-screen saver.
        QVERIFY(applyHostDecision(&window, HostDecision{HostAction::Run, 0}));
        SaverRunValues values;
        values.dataFolder = dataFolder;
        SaverShowHost surface(window, std::make_unique<Scene3DShow>(), values);
        surface.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The panel fills the whole window.
        QCOMPARE(surface.panel().geometry(), window.rect());

        // The show step starts the engine even when no window manager activates the window.
        surface.start(ProjectDocument::atProgramStart());
        QTRY_VERIFY_WITH_TIMEOUT(EngineLaunch::startedWindowExists(), 15000);
        // Below the engine, still black over every monitor (the engine covers the primary one).
        QCOMPARE(window.geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
        QVERIFY(window.isVisible());
        // Without the stay-on-top flag the engine's window can be stacked above it, and frameless
        // means no title bar shows.
        QVERIFY(!window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(readAll(dataFolder + QStringLiteral("/launch.txt")),
                 QByteArray("8\n") + QDir(dataFolder).canonicalPath().toUtf8() + '\n');
        surface.activate(); // activated again: no second engine
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 15000);
        // When the engine ends the saver closes, and no engine window is left.
        QVERIFY(!EngineLaunch::startedWindowExists());
    }

    // On a loaded machine the engine can show its window after the start
    // limit, while the saver's warning that it did not start is up: the
    // saver follows it all the same and ends with it, warning and all.
    void installedSaverEndsWithAnEngineThatCameLate()
    {
        const QString dataFolder = makeProgramFolder(freshRoot());
        // The engine shows its window 1500 ms after the start limit, so the saver first gives up
        // and warns.
        qputenv("FAKE_ENGINE_DELAY_MS", QByteArray::number(EngineLaunch::StartTimeoutMs + 1500));
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1500");
        QMainWindow window;
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        QVERIFY(applyHostDecision(&window, HostDecision{HostAction::Run, 0}));
        SaverRunValues values;
        values.dataFolder = dataFolder;
        SaverShowHost surface(window, std::make_unique<Scene3DShow>(), values);
        surface.prepare();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The start, its time limit, the warning and the late engine all
        // run in nested loops: control comes back here once the saver closed.
        surface.start(ProjectDocument::atProgramStart());
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), EngineLaunch::StartTimeoutMs + 30000);
        // Unset so that later cases start the engine without delay.
        qunsetenv("FAKE_ENGINE_DELAY_MS");
        QVERIFY(QFile::exists(dataFolder + QStringLiteral("/launch.txt")));
        // No modal warning stays open once the saver has closed.
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY(!EngineLaunch::startedWindowExists());
    }

    void saverPreviewNeverStartsTheEngine()
    {
        // Records shell calls instead of running them, so any launch attempt would show in calls.
        test::RecordingShell shell;
        QMainWindow window;
        auto* client = new QWidget(&window);
        window.setCentralWidget(client);
        SaverRunValues values;
        values.preview = true;
        values.dataFolder = makeProgramFolder(freshRoot());
        SaverShowHost surface(window, std::make_unique<Scene3DShow>(), values);
        surface.prepare();
        window.resize(150, 110);
        window.show();
        surface.start(ProjectDocument::atProgramStart());
        // Activating a preview must not start anything either.
        surface.activate();
        // Gives any queued start 100 ms to happen before checking that none did.
        QTest::qWait(100);
        QVERIFY(shell.calls.isEmpty());
        QVERIFY(!QFile::exists(values.dataFolder + QStringLiteral("/launch.txt")));
        QVERIFY(window.isVisible());
        const QImage still = surface.panel().grab().toImage();
        // The still frame is black at the corner and shows something other than black in the
        // middle.
        QCOMPARE(still.pixelColor(2, 2), QColor(Qt::black));
        QVERIFY(still.pixelColor(still.width() / 2, still.height() / 2) != QColor(Qt::black));
    }
};

QTEST_MAIN(TestEngineLaunch)
#include "tst_enginelaunch.moc"
