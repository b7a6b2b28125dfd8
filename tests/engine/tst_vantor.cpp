// Runs the real vantor.exe under the test's X server: it must show its
// "Started" window even with broken inputs, report each problem on standard
// error, keep running on the camera key and end on other input.
#include "base/linefile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// Software OpenGL on a loaded machine can take long over the first frame.
constexpr int kEngineStartMs = 60000;

namespace {

QString engine() { return qEnvironmentVariable("GD_BUILD_DIR") + QStringLiteral("/ProgramFolder/vantor.exe"); }

// The id of the viewable window titled exactly "Started", or empty.
QString startedWindow()
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^Started$"});
    search.waitForFinished(5000);
    return QString::fromLatin1(search.readAllStandardOutput()).trimmed();
}

void xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    QVERIFY(tool.waitForFinished(5000));
}

class EngineRun {
public:
    enum class Display { Given, Withheld };
    explicit EngineRun(const QString& folder, const QString& platform = {}, Display display = Display::Given)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (display == Display::Withheld)
            environment.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(engine(), {QStringLiteral("8")});
    }
    ~EngineRun()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Waits for the "Started" window; an engine that ends first fails at once
    // and shows what it printed.
    bool waitForStartedWindow()
    {
        QDeadlineTimer deadline(kEngineStartMs);
        while (!deadline.hasExpired()) {
            if (!startedWindow().isEmpty())
                return true;
            if (process.state() == QProcess::NotRunning)
                break;
            QTest::qWait(50);
        }
        qWarning("no \"Started\" window; engine %s with status %d, its errors:\n%s",
                 process.state() == QProcess::NotRunning ? "ended" : "still running", process.exitCode(),
                 process.readAllStandardError().constData());
        return false;
    }
    QStringList errorLines()
    {
        return QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts).filter("vantor.exe:");
    }
    QProcess process;
};

} // namespace

class tst_Vantor : public QObject {
    Q_OBJECT
private slots:
    void init() { QTRY_VERIFY_WITH_TIMEOUT(startedWindow().isEmpty(), 10000); }
    void startsWithNothingAndEndsOnAKey();
    void spaceChangesCameraWhenAskedAndMouseEnds();
    void noOpenGLIsAClearFailure();
    void endsWhenTheProgramThatStartedItIsKilled_data();
    void endsWhenTheProgramThatStartedItIsKilled();
    void endsAtOnceWhenThatProgramEndedFirst();
    void drawsInsideItsHostWindowAndEndsWithIt();
};

namespace {

bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray fields = stat.readAll();
    const qsizetype close = fields.lastIndexOf(')');
    return close > 0 && fields.mid(close + 2, 1) == "Z";
}

} // namespace

// A screen saver's host kills its saver (XScreenSaver sends SIGTERM, and
// SIGKILL to a saver that does not go); the engine the saver started must
// not stay on the unlocked desktop.
void tst_Vantor::endsWhenTheProgramThatStartedItIsKilled_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGKILL") << int(SIGKILL);
}

void tst_Vantor::endsWhenTheProgramThatStartedItIsKilled()
{
    QFETCH(int, signal);
    QTemporaryDir dir;
    gd::writeLines(dir.filePath("3dtemp.dat"), {"1024", "768", "0", "0", "30", "3", "0"});
    // The saver stands in as a shell that starts the engine as the saver does
    // (telling it its parent) and waits.
    QProcess saver;
    saver.setWorkingDirectory(dir.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    saver.setProcessEnvironment(environment);
    saver.start(QStringLiteral("sh"), {"-c", "GLIMMERDECK_ENGINE_PARENT=$$ \"$0\" 8 & echo $!; wait", engine()});
    QVERIFY(saver.waitForReadyRead(10000));
    const qint64 enginePid = saver.readLine().trimmed().toLongLong();
    QVERIFY(enginePid > 0);
    QDeadlineTimer deadline(kEngineStartMs);
    while (startedWindow().isEmpty() && !deadline.hasExpired() && !processGone(enginePid))
        QTest::qWait(50);
    QVERIFY(!startedWindow().isEmpty());

    ::kill(pid_t(saver.processId()), signal);
    QVERIFY(saver.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(processGone(enginePid), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(startedWindow().isEmpty(), 10000);
}

void tst_Vantor::endsAtOnceWhenThatProgramEndedFirst()
{
    QTemporaryDir dir;
    QProcess engineProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Not our process id: the program that started it is gone.
    environment.insert(QStringLiteral("GLIMMERDECK_ENGINE_PARENT"), QStringLiteral("1"));
    engineProcess.setProcessEnvironment(environment);
    engineProcess.setWorkingDirectory(dir.path());
    engineProcess.start(engine(), {QStringLiteral("8")});
    QVERIFY(engineProcess.waitForFinished(10000));
    QCOMPARE(engineProcess.exitCode(), 0);
    QVERIFY(startedWindow().isEmpty());
}

// The size xdotool reports for a window ("Geometry: WxH").
static QString windowSize(const QString& id)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {"getwindowgeometry", id});
    tool.waitForFinished(5000);
    const QString output = QString::fromLatin1(tool.readAllStandardOutput());
    const qsizetype at = output.indexOf(QLatin1String("Geometry: "));
    return at < 0 ? QString() : output.mid(at + 10).section('\n', 0, 0).trimmed();
}

// Inside XScreenSaver's window the saver has the engine draw inside its own
// window: the scene takes that window's size, follows it, and the engine
// ends when that window is destroyed.
void tst_Vantor::drawsInsideItsHostWindowAndEndsWithIt()
{
    QTemporaryDir dir;
    gd::writeLines(dir.filePath("3dtemp.dat"), {"1024", "768", "0", "0", "30", "3", "0"});
    QProcess host;
    host.start(QStringLiteral("xmessage"), {"-title", "gd-host-window", "-geometry", "320x200+10+10", "host"});
    QVERIFY(host.waitForStarted(5000));
    QString hostId;
    QDeadlineTimer shown(10000);
    while (hostId.isEmpty() && !shown.hasExpired()) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", "^gd-host-window$"});
        search.waitForFinished(5000);
        hostId = QString::fromLatin1(search.readAllStandardOutput()).section('\n', 0, 0).trimmed();
        if (hostId.isEmpty())
            QTest::qWait(50);
    }
    QVERIFY(!hostId.isEmpty());

    QProcess engineProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("GLIMMERDECK_ENGINE_WINDOW"), hostId);
    engineProcess.setProcessEnvironment(environment);
    engineProcess.setWorkingDirectory(dir.path());
    engineProcess.start(engine(), {QStringLiteral("8")});
    QDeadlineTimer deadline(kEngineStartMs);
    while (startedWindow().isEmpty() && !deadline.hasExpired() && engineProcess.state() != QProcess::NotRunning)
        QTest::qWait(50);
    const QString scene = startedWindow();
    QVERIFY(!scene.isEmpty());
    QCOMPARE(windowSize(scene), windowSize(hostId));

    xdotool({"windowsize", hostId, "400", "300"});
    QTRY_COMPARE(windowSize(scene), QStringLiteral("400x300"));

    host.kill(); // its window is destroyed with its connection
    QVERIFY(host.waitForFinished(5000));
    QVERIFY(engineProcess.waitForFinished(10000));
    QCOMPARE(engineProcess.exitStatus(), QProcess::NormalExit);
    QCOMPARE(engineProcess.exitCode(), 0);
}

void tst_Vantor::startsWithNothingAndEndsOnAKey()
{
    QTemporaryDir dir;
    // Four textures promised, one broken file, no profiles, no wall pictures.
    QDir(dir.path()).mkdir("temp_photos");
    QFile broken(dir.filePath("temp_photos/1.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("broken");
    broken.close();
    gd::writeLines(dir.filePath("3dtemp.dat"), {"1024", "768", "0", "0", "30", "16", "4"});

    EngineRun run(dir.path());
    QVERIFY(run.waitForStartedWindow());
    QTest::qWait(500);
    QCOMPARE(run.process.state(), QProcess::Running);

    xdotool({"key", "x"});
    QVERIFY(run.process.waitForFinished(10000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 0);
    QVERIFY(startedWindow().isEmpty());
    const QStringList lines = run.errorLines();
    QCOMPARE(lines.size(), 6); // profile, wall, the broken picture and three missing ones
    QVERIFY(lines.filter("Profiles/My 3D Scene.pro").size() == 1);
    QVERIFY(lines.filter("temp_photos/1.jpg cannot be read").size() == 1);
    QVERIFY(lines.filter("temp_photos/4.jpg is missing").size() == 1);
}

void tst_Vantor::spaceChangesCameraWhenAskedAndMouseEnds()
{
    QTemporaryDir dir;
    gd::writeLines(dir.filePath("3dtemp.dat"), {"1024", "768", "0", "1", "30", "3", "0"});
    xdotool({"mousemove", "200", "200"});
    EngineRun run(dir.path());
    QVERIFY(run.waitForStartedWindow());
    xdotool({"key", "space"});
    xdotool({"key", "space"});
    xdotool({"mousemove", "202", "201"}); // a tremor, not a wish to stop
    QTest::qWait(1000);
    QCOMPARE(run.process.state(), QProcess::Running);
    xdotool({"mousemove", "400", "400"});
    QVERIFY(run.process.waitForFinished(10000));
    QCOMPARE(run.process.exitCode(), 0);
}

void tst_Vantor::noOpenGLIsAClearFailure()
{
    QTemporaryDir dir;
    // The offscreen platform has OpenGL only through an X server: without one
    // it is a platform the engine ships with and cannot draw on.
    EngineRun run(dir.path(), QStringLiteral("offscreen"), EngineRun::Display::Withheld);
    QVERIFY(run.process.waitForFinished(20000));
    QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process.exitCode(), 1);
    const QStringList lines = run.errorLines();
    QVERIFY2(!lines.filter("OpenGL is not available").isEmpty(), qPrintable(lines.join('\n')));
}

QTEST_GUILESS_MAIN(tst_Vantor)
#include "tst_vantor.moc"
