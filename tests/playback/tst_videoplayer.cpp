// The video preview window and the installed saver's video surface, with a
// clip made by the test and the real GStreamer backend.
#include "playback/videoplayerwindow.h"
#include "playback/savershowhost.h"
#include "playback/videoshow.h"

#include "common/mediafixtures.h"
#include "project/projectdocument.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gd;
using namespace gd::test;

namespace {

// The cast relies on every host in these tests being built with a VideoShow.
VideoShow& videoOf(const SaverShowHost& host)
{
    return static_cast<VideoShow&>(host.show());
}

// Waits until the video has ended and then started again.
bool seesRestart(MediaPlayer& player, int timeoutMs)
{
    // Polls every 5 ms and reads the player only while it is Ready. A playing state seen before
    // the first end does not count, so true shows a loop back to the start; false means the
    // timeout passed first.
    bool ended = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        if (player.status() == MediaPlayer::Status::Ready) {
            if (player.trackHasEnded())
                ended = true;
            else if (ended && player.isPlaying())
                return true;
        }
        QTest::qWait(5);
    }
    return false;
}

} // namespace

class tst_VideoPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void previewFillsTheScreenLoopsAndEndsOnAKey();
    void previewEndsOnAMovementOfSixteenPixelsOnly_data();
    void previewEndsOnAMovementOfSixteenPixelsOnly();
    void saverDisplayRectangle_data();
    void saverDisplayRectangle();
    void saverSaysWhenTheVideoCannotBePlayed();
    void saverMouseRuleOnlyInSaverWithExitOnMouse_data();
    void saverMouseRuleOnlyInSaverWithExitOnMouse();

private:
    QTemporaryDir m_dir;
    ProjectDocument m_document;
};

// The clip is 0.4 s long, so it ends and restarts many times within the 10 s waits; the cursor is
// put at a known point because the tests measure movement from where it rests.
void tst_VideoPlayer::initTestCase()
{
    QVERIFY(makeAvi(m_dir.filePath("clip.avi"), 10, 64, 48)); // 0.4 s
    QVERIFY(makeWav(m_dir.filePath("tune.wav"), 5));
    m_document = ProjectDocument::atProgramStart();
    m_document.VideoFile = m_dir.filePath("clip.avi");
    m_document.MusicFiles = {m_dir.filePath("tune.wav")};
    QCursor::setPos(100, 100);
}

void tst_VideoPlayer::previewFillsTheScreenLoopsAndEndsOnAKey()
{
    Tvideoform window;
    bool restarted = false;
    bool musicPlayed = false;
    QRect geometry;
    // runPreview blocks in its own event loop, so the checks run from a zero-time timer once that
    // loop starts; seesRestart keeps events flowing while it waits, and the key press then ends
    // the preview.
    QTimer::singleShot(0, &window, [&] {
        geometry = window.geometry();
        restarted = seesRestart(window.video().player(), 10000);
        musicPlayed = window.music().isRunning() && window.music().trackIndex() == 0;
        QTest::keyClick(&window, Qt::Key_Space);
    });
    window.runPreview(m_document); // returns when the key closed it
    QVERIFY(!window.isVisible());
    QCOMPARE(geometry, QGuiApplication::primaryScreen()->geometry());
    QVERIFY(restarted);
    QVERIFY(musicPlayed);
    // Closing must leave both the music and the video player Closed, not merely stopped.
    QVERIFY(!window.music().isRunning());
    QCOMPARE(window.music().player()->status(), MediaPlayer::Status::Closed);
    QCOMPARE(window.video().player().status(), MediaPlayer::Status::Closed);
}

// Movement is judged per axis: (-15, -15) is about 21 pixels away diagonally, yet the preview goes
// on, while (-16, 3) ends it because one axis reaches 16.
void tst_VideoPlayer::previewEndsOnAMovementOfSixteenPixelsOnly_data()
{
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<bool>("ends");
    QTest::newRow("15 pixels right: goes on") << QPoint(15, 0) << false;
    QTest::newRow("15 pixels up and left: goes on") << QPoint(-15, -15) << false;
    QTest::newRow("16 pixels down: ends") << QPoint(0, 16) << true;
    QTest::newRow("16 pixels left: ends") << QPoint(-16, 3) << true;
}

void tst_VideoPlayer::previewEndsOnAMovementOfSixteenPixelsOnly()
{
    QFETCH(QPoint, move);
    QFETCH(bool, ends);
    QCursor::setPos(200, 200);
    Tvideoform window;
    bool stillShowing = false;
    QTimer::singleShot(0, &window, [&] {
        QCursor::setPos(QPoint(200, 200) + move);
        QTest::qWait(200); // ten watch ticks
        stillShowing = window.isVisible();
        // A preview that is still showing is closed here so that runPreview returns.
        if (stillShowing)
            window.close();
    });
    window.runPreview(m_document);
    QCOMPARE(stillShowing, !ends);
    QCursor::setPos(200, 200);
}

// The preview area keeps a fixed 154 by 113 display; the saver fills the host window and follows
// its size.
void tst_VideoPlayer::saverDisplayRectangle_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("/p: 154 x 113 whatever the area") << true << QRect(0, 0, 154, 113);
    // The window is the screen in "/s", or a host's window such as XScreenSaver's.
    QTest::newRow("/s: the whole window") << false << QRect(0, 0, 400, 300);
}

void tst_VideoPlayer::saverDisplayRectangle()
{
    QFETCH(bool, preview);
    QWidget window;
    window.resize(400, 300);
    SaverRunValues values;
    values.preview = preview;
    values.dataFolder = m_dir.path();
    SaverShowHost surface(window, std::make_unique<VideoShow>(), values);
    surface.prepare();
    window.show();
    ProjectDocument document = m_document;
    document.VideoFile = QStringLiteral("C:\\Made on Windows\\clip.avi"); // found by name in the DataFolder
    surface.start(document);
    QCOMPARE(surface.panel().geometry(), window.rect());
    QTEST(videoOf(surface).display()->geometry(), "rect");
    // The Windows path is matched by its file name only and resolves to clip.avi in the data
    // folder.
    QCOMPARE(videoOf(surface).player().fileName(), m_dir.filePath("clip.avi"));
    window.resize(320, 180); // the host's window is resized
    QFETCH(QRect, rect);
    // QTRY_COMPARE retries while events are processed, giving the display time to follow the
    // resize; in preview it must stay at 154 by 113.
    QTRY_COMPARE(videoOf(surface).display()->geometry(), preview ? rect : QRect(0, 0, 320, 180));
    QVERIFY(seesRestart(videoOf(surface).player(), 10000)); // VideoLoop on, in Preview and Saver alike
}

void tst_VideoPlayer::saverSaysWhenTheVideoCannotBePlayed()
{
    // A container whose content no decoder here understands.
    QTemporaryDir dir;
    QFile broken(dir.filePath("broken.avi"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The explicit length of 16 keeps the embedded zero bytes, where a plain C-string constructor
    // would stop at the first one.
    broken.write(QByteArray("RIFF\x10\x00\x00\x00AVI LIST", 16) + QByteArray(4096, '\x5a'));
    broken.close();
    QWidget window;
    window.resize(400, 300);
    SaverRunValues values;
    values.dataFolder = dir.path();
    SaverShowHost surface(window, std::make_unique<VideoShow>(), values);
    surface.prepare();
    window.show();
    ProjectDocument document = m_document;
    document.VideoFile = broken.fileName();
    surface.start(document);
    QLabel* message = nullptr;
    // The failure may take a while to come back from the backend, so the label named videoFailure
    // is awaited for up to 20 s.
    QTRY_VERIFY_WITH_TIMEOUT((message = surface.panel().findChild<QLabel*>("videoFailure")) != nullptr, 20000);
    QVERIFY(message->isVisible());
    QVERIFY2(message->text().startsWith("This video cannot be played on this computer"), qPrintable(message->text()));
    QVERIFY(message->text().contains("broken.avi"));
    QCOMPARE(message->text(), videoOf(surface).failureMessage());
    // Said once, not once per watch tick.
    QTest::qWait(100);
    // At the 20 ms tick rate that the other waits imply, 100 ms is five more ticks, and there must
    // still be exactly one label.
    QCOMPARE(surface.panel().findChildren<QLabel*>("videoFailure").size(), 1);
}

void tst_VideoPlayer::saverMouseRuleOnlyInSaverWithExitOnMouse_data()
{
    QTest::addColumn<bool>("preview");
    QTest::addColumn<bool>("exitOnMouse");
    QTest::addColumn<bool>("closes");
    QTest::newRow("saver, exit on mouse") << false << true << true;
    QTest::newRow("saver, mouse ignored") << false << false << false;
    // The cursor moves 16 pixels down, from (300, 300) to (300, 316), which is the ending
    // distance; only a full-screen saver with exitOnMouse set closes on it.
    QTest::newRow("preview area: no input ends it") << true << true << false;
}

void tst_VideoPlayer::saverMouseRuleOnlyInSaverWithExitOnMouse()
{
    QFETCH(bool, preview);
    QFETCH(bool, exitOnMouse);
    QCursor::setPos(300, 300);
    QWidget window;
    window.resize(400, 300);
    SaverRunValues values;
    values.preview = preview;
    values.exitOnMouse = exitOnMouse;
    values.dataFolder = m_dir.path();
    SaverShowHost surface(window, std::make_unique<VideoShow>(), values);
    surface.prepare();
    window.show();
    surface.start(m_document);
    QCursor::setPos(300, 316);
    QFETCH(bool, closes);
    if (closes) {
        QTRY_VERIFY(!window.isVisible());
    } else {
        QTest::qWait(200); // ten watch ticks: the movement is not taken for an end
        QVERIFY(window.isVisible());
    }
    QCursor::setPos(300, 300);
}

QTEST_MAIN(tst_VideoPlayer)
#include "tst_videoplayer.moc"
