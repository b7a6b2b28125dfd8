// The Ruffle backend as the players use it: loaded on demand, plays our own
// test movies, keeps them offline, and fails cleanly without its files.

#include "common/swffixtures.h"
#include "platform/flashplayer.h"
#include "swf/swfwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace gd;

class TestFlashPlayer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playsMovieOnItsBackground();
    void softwareOpenGLStaysOutOfTheProcess();
    void nextMovieShowsItsOwnFrames_data();
    void nextMovieShowsItsOwnFrames();
    void loopOffStaysOnLastFrame();
    void stopHoldsAndRewindRestarts();
    void movieCannotReachTheNetwork();
    void unreadableMovieShowsBackgroundOnly();
    void missingFilesAreReported();
    void playsWithoutTheOpenGLProbe();

private:
    QImage grab() const;
    static int squareLeft(const QImage& image, QRgb colour);
    bool waitForColour(QRgb colour, int timeoutMs);

    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_host;
    FlashPlayer* m_player = nullptr;
    bool m_glSwitchGiven = false;
};

QImage TestFlashPlayer::grab() const
{
    QCoreApplication::processEvents();
    return m_host->screen()->grabWindow(m_host->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// The left edge of the moving square on the middle row, -1 when not seen.
int TestFlashPlayer::squareLeft(const QImage& image, QRgb colour)
{
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, image.height() / 2) & 0xffffff) == (colour & 0xffffff))
            return x;
    return -1;
}

// Whether the centre of the top-left quarter shows the colour (the moving
// square never passes there).
bool TestFlashPlayer::waitForColour(QRgb colour, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QImage image = grab();
        if (!image.isNull() && (image.pixel(image.width() / 8, image.height() / 8) & 0xffffff) == (colour & 0xffffff))
            return true;
        QTest::qWait(100);
    }
    return false;
}

void TestFlashPlayer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FlashPlayerLibrary::setSearchFolders({qEnvironmentVariable("GD_FLASH_FOLDER")});
    QVERIFY(!FlashPlayerLibrary::isLoaded());
    m_glSwitchGiven = qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION");
    m_host = std::make_unique<QWidget>();
    m_host->setGeometry(0, 0, 320, 240);
    QString error;
    // As an installed saver uses it: nothing else here draws with OpenGL.
    m_player = FlashPlayerLibrary::createPlayer(m_host.get(), &error, true);
    QVERIFY2(m_player, qPrintable(error));
    QVERIFY(FlashPlayerLibrary::isLoaded());
    m_player->widget()->setGeometry(0, 0, 320, 240);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

void TestFlashPlayer::playsMovieOnItsBackground()
{
    SwfMovieOptions movieOptions;
    movieOptions.compression = SwfMovieOptions::Compression::Zlib;
    movieOptions.frameRate = 10;
    movieOptions.frames = 40;
    const QString movie = test::writeMovieFixture(m_dir.path(), QStringLiteral("moving.swf"), movieOptions);
    m_player->setMovie(movie);
    QCOMPARE(m_player->TotalFrames(), 40);
    QCOMPARE(m_player->FlashVersion(), 32);
    m_player->setBackgroundColor(-1);
    m_player->Play();
    QVERIFY(m_player->Playing());
    QVERIFY2(waitForColour(movieOptions.background.rgb(), 20000), "the movie's background never showed");
    const QImage first = grab();
    QTRY_VERIFY2_WITH_TIMEOUT(grab() != first, "the square did not move", 10000);
}

// Where OpenGL is a software rasteriser (as on Xvfb) the view is composed
// in software, and the process playing a movie maps no OpenGL driver; the
// switch that keeps it out is not left for programs started later.
void TestFlashPlayer::softwareOpenGLStaysOutOfTheProcess()
{
    QProcess probe;
    probe.start(QDir(qEnvironmentVariable("GD_FLASH_FOLDER")).filePath(QStringLiteral("gdglprobe")));
    QVERIFY(probe.waitForFinished(20000));
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    const QByteArray renderer = probe.readAllStandardOutput().toLower();
    if (probe.exitCode() == 0 && !renderer.contains("llvmpipe") && !renderer.contains("softpipe"))
        QSKIP("this display has an OpenGL driver");
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    for (const char* driver : {"libLLVM", "libgallium", "swrast_dri", "libGLX_mesa", "/dri/"})
        QVERIFY2(!mapped.contains(driver), driver);
    if (!m_glSwitchGiven)
        QVERIFY(!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"));
}

// First-frame actions that push and drop about size bytes of text: a valid
// movie as large as a test needs.
static QByteArray paddingActions(int size)
{
    QByteArray actions;
    const QByteArray text(60000, 'x');
    for (int written = 0; written < size; written += text.size()) {
        const int length = int(text.size()) + 2; // type byte, text, terminator
        actions.append(char(0x96)); // ActionPush: one string
        actions.append(char(length & 0xff));
        actions.append(char(length >> 8));
        actions.append(char(0));
        actions.append(text);
        actions.append(char(0));
        actions.append(char(0x17)); // ActionPop
    }
    return actions;
}

void TestFlashPlayer::nextMovieShowsItsOwnFrames_data()
{
    QTest::addColumn<bool>("sameFile");
    QTest::addColumn<int>("padding");
    QTest::newRow("another movie file") << false << 0;
    QTest::newRow("the same file written again") << true << 0;
    // Larger than what travels with the load call: the page reads the file.
    QTest::newRow("a large movie file") << false << 17 * 1024 * 1024;
    QTest::newRow("a large file written again") << true << 17 * 1024 * 1024;
}

// A movie played after another in the same player shows its own background
// and moves, also when it replaces the first one's file under the same name.
void TestFlashPlayer::nextMovieShowsItsOwnFrames()
{
    QFETCH(bool, sameFile);
    QFETCH(int, padding);
    SwfMovieOptions first;
    first.background = QColor(0x60, 0x10, 0x60);
    first.frameRate = 20;
    first.frames = 100;
    SwfMovieOptions second = first;
    second.background = QColor(0x10, 0x60, 0x60);
    second.firstFrameActions = paddingActions(padding);
    const QString firstPath = test::writeMovieFixture(m_dir.path(), QStringLiteral("first.swf"), first);
    m_player->setMovie(firstPath);
    m_player->Play();
    QVERIFY2(waitForColour(first.background.rgb(), 10000), "the first movie never showed");

    const QString secondPath = test::writeMovieFixture(
        m_dir.path(), sameFile ? QStringLiteral("first.swf") : QStringLiteral("second.swf"), second);
    QVERIFY(!secondPath.isEmpty());
    QCOMPARE(QFileInfo(secondPath).size() >= padding, true);
    m_player->setMovie(secondPath);
    QCOMPARE(m_player->TotalFrames(), 100);
    m_player->Play();
    QVERIFY2(waitForColour(second.background.rgb(), 20000), "the second movie never showed");
    const QImage shown = grab();
    QTRY_VERIFY2_WITH_TIMEOUT(grab() != shown, "the second movie does not move", 10000);
}

void TestFlashPlayer::loopOffStaysOnLastFrame()
{
    SwfMovieOptions movieOptions;
    movieOptions.frameRate = 30;
    movieOptions.frames = 6;
    movieOptions.background = QColor(0x20, 0x80, 0x20);
    m_player->setMovie(test::writeMovieFixture(m_dir.path(), QStringLiteral("short.swf"), movieOptions));
    m_player->setLoop(false);
    m_player->Play();
    QVERIFY(waitForColour(movieOptions.background.rgb(), 10000));
    QTest::qWait(800); // many times the movie's length
    const QImage settled = grab();
    QTest::qWait(500);
    QCOMPARE(grab(), settled);
    // The last frame has the square at the right edge, halfway down.
    const QRgb atRight = settled.pixel(settled.width() - 5, settled.height() / 2);
    QCOMPARE(atRight & 0xffffff, movieOptions.shapeColour.rgb() & 0xffffff);
    m_player->setLoop(true);
}

void TestFlashPlayer::stopHoldsAndRewindRestarts()
{
    SwfMovieOptions movieOptions;
    movieOptions.frameRate = 10;
    movieOptions.frames = 50;
    movieOptions.background = QColor(0x80, 0x20, 0x20);
    m_player->setMovie(test::writeMovieFixture(m_dir.path(), QStringLiteral("slow.swf"), movieOptions));
    m_player->Play();
    QVERIFY(waitForColour(movieOptions.background.rgb(), 10000));
    // well on its way to the right before it is stopped
    QTRY_VERIFY_WITH_TIMEOUT(squareLeft(grab(), movieOptions.shapeColour.rgb()) > 30, 15000);
    m_player->StopPlay();
    QVERIFY(!m_player->Playing());
    QTest::qWait(300);
    const QImage held = grab();
    QTest::qWait(500);
    QCOMPARE(grab(), held);
    // Rewind while playing: the square goes back towards the left edge.
    const int heldAt = squareLeft(held, movieOptions.shapeColour.rgb());
    QVERIFY2(heldAt > 30, qPrintable(QString::number(heldAt)));
    m_player->Play();
    m_player->Rewind();
    int rewoundAt = -1;
    QTRY_VERIFY2_WITH_TIMEOUT(
        (rewoundAt = squareLeft(grab(), movieOptions.shapeColour.rgb())) >= 0 && rewoundAt < heldAt,
        qPrintable(QStringLiteral("%1 -> %2").arg(heldAt).arg(rewoundAt)), 10000);
}

void TestFlashPlayer::movieCannotReachTheNetwork()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/movie.swf";
    // getURL(url, "_level1"): load another movie from the network.
    QByteArray getUrl = url + '\0' + "_level1" + '\0';
    QByteArray actions;
    actions.append(char(0x83));
    actions.append(char(getUrl.size() & 0xff));
    actions.append(char(getUrl.size() >> 8));
    actions.append(getUrl);
    SwfMovieOptions movieOptions;
    movieOptions.firstFrameActions = actions;
    movieOptions.background = QColor(0x10, 0x10, 0x70);
    m_player->setMovie(test::writeMovieFixture(m_dir.path(), QStringLiteral("network.swf"), movieOptions));
    m_player->Play();
    QVERIFY(waitForColour(movieOptions.background.rgb(), 10000));
    QVERIFY(!server.waitForNewConnection(3000));
}

void TestFlashPlayer::unreadableMovieShowsBackgroundOnly()
{
    const QString path = test::writeFixture(m_dir.path(), QStringLiteral("cut.swf"), writeSwfMovie(SwfMovieOptions{}).left(30));
    m_player->setMovie(path);
    QCOMPARE(m_player->TotalFrames(), 0);
    m_player->Play();
    QTest::qWait(1500);
    const QImage image = grab();
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 2) & 0xffffff, 0u);
}

void TestFlashPlayer::missingFilesAreReported()
{
    // Runs in a child: a failed load is remembered for the process.
    QTemporaryDir empty;
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GD_FLASH_FOLDER"), empty.path());
    child.setProcessEnvironment(env);
    child.setArguments({QStringLiteral("playsMovieOnItsBackground")}); // fails in initTestCase
    child.start();
    QVERIFY(child.waitForFinished(30000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(output.contains("not found in"), output.constData());
    QVERIFY2(output.contains("libgdflashplayer.so"), output.constData());
}

// A Flash folder without the OpenGL probe (an older package) still plays:
// the player asks OpenGL in its own process instead.
void TestFlashPlayer::playsWithoutTheOpenGLProbe()
{
    QTemporaryDir folder;
    const QDir complete(qEnvironmentVariable("GD_FLASH_FOLDER"));
    for (const QString& name : complete.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (name != QLatin1String("gdglprobe"))
            QVERIFY(QFile::link(complete.filePath(name), QDir(folder.path()).filePath(name)));
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GD_FLASH_FOLDER"), folder.path());
    child.setProcessEnvironment(env);
    child.setArguments({QStringLiteral("playsMovieOnItsBackground")});
    child.start();
    QVERIFY(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput();
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
}

QTEST_MAIN(TestFlashPlayer)
#include "tst_flashplayer.moc"
