// The engine launch and watch against a fake engine under the test X server,
// through the real shell and window finder.
#include "base/failure.h"
#include "imaging/pictureformatregistry.h"
#include "platform/userdialogs.h"
#include "platform/windowfinder.h"
#include "playback/enginelaunch.h"
#include "playback/texturepreparationwindow.h"

#include "common/scripteddialogs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace gd;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder with the fake engine as vantor.exe and temp_photos/.
QString makeProgramFolder(const QString& root)
{
    const QString folder = root + QStringLiteral("/program folder");
    QDir().mkpath(folder + QStringLiteral("/temp_photos"));
    const QString engine = folder + QStringLiteral("/vantor.exe");
    QFile::copy(qEnvironmentVariable("GD_FAKE_ENGINE"), engine);
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return folder;
}

} // namespace

class TestEngineLaunch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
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
        QTRY_VERIFY_WITH_TIMEOUT(!Engine::isRunning(), 10000);
    }

    void startsInTheWorkingFolderAndSeesItEnd()
    {
        const QString folder = makeProgramFolder(freshRoot());
        const QString working = freshRoot();
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1500");
        QCOMPARE(Engine::startAndWait(folder, working), Engine::StartOutcome::Started);
        QVERIFY(Engine::isRunning());
        QCOMPARE(readAll(working + QStringLiteral("/launch.txt")),
                 QByteArray("8\n") + QDir(working).canonicalPath().toUtf8() + '\n');
        QTRY_VERIFY_WITH_TIMEOUT(!Engine::isRunning(), 15000);
    }

    void waitKeepsProcessingEvents()
    {
        const QString folder = makeProgramFolder(freshRoot());
        qputenv("FAKE_ENGINE_LIFETIME_MS", "500");
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
        ticker.start(5);
        QCOMPARE(Engine::startAndWait(folder, folder), Engine::StartOutcome::Started);
        QVERIFY(ticks > 0);
    }

    void missingEngineTimesOut()
    {
        const QString folder = freshRoot(); // no vantor.exe here
        QCOMPARE(Engine::startAndWait(folder, folder, {}, 300), Engine::StartOutcome::TimedOut);
    }

    void closedWaitingWindowAbandonsTheWait()
    {
        const QString folder = freshRoot();
        int polls = 0;
        QCOMPARE(Engine::startAndWait(folder, folder, [&] { return ++polls < 3; }), Engine::StartOutcome::Abandoned);
        QCOMPARE(polls, 3);
    }

    void previewExportsRunsTheEngineAndReturnsWhenItEnds()
    {
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        QImage photo(300, 200, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        ProjectDocument document = ProjectDocument::atProgramStart();
        for (const char* name : {"a.png", "b.png", "c.png"}) {
            const QString path = root + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(photo.save(path));
            document.Textures << path;
        }
        document.SceneIndex = 7;
        qputenv("FAKE_ENGINE_LIFETIME_MS", "1200");

        TResForm window;
        window.setProgramFolder(folder);
        bool sawEngine = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] { sawEngine = sawEngine || Engine::isRunning(); });
        watch.start(50);
        QElapsedTimer clock;
        clock.start();
        window.runPreview(document);
        QVERIFY(sawEngine);
        QVERIFY(!window.isVisible());
        QVERIFY(!Engine::isRunning());
        QCOMPARE(window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->value(), 99);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), document.Textures.last());
        QCOMPARE(readAll(folder + QStringLiteral("/3dtemp.dat")).split('\n').at(6), QByteArray("3\r"));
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
        QTimer::singleShot(1500, &window, [&] {
            openAfterFailure = window.isVisible();
            window.close();
        });
        window.runPreview(document);
        QVERIFY(openAfterFailure);
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(), document.Textures.first());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/3dtemp.dat")));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/launch.txt")));
    }

    void readOnlyProgramFolderIsReported()
    {
        test::ScriptedDialogs dialogs;
        const QString root = freshRoot();
        const QString folder = makeProgramFolder(root);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        if (QFileInfo(folder).isWritable())
            QSKIP("running as a user who can write anywhere");
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {root + QStringLiteral("/any.jpg")};
        TResForm window;
        window.setProgramFolder(folder);
        window.runPreview(document);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages.first().lines.join(' ').contains(QDir::toNativeSeparators(folder)));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/launch.txt")));
    }
};

QTEST_MAIN(TestEngineLaunch)
#include "tst_enginelaunch.moc"
