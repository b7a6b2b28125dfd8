// The real backends on files made by the test itself, with no sound device.
#include "platform/mediaplayer.h"
#include "platform/qtmedialibrary.h"

#include "common/mediafixtures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace gd;
using namespace gd::test;

namespace {

bool waitUntilLoaded(MediaPlayer& player)
{
    QElapsedTimer waited;
    waited.start();
    while (player.status() == MediaPlayer::Status::Loading && waited.elapsed() < 15000)
        QTest::qWait(5);
    return player.status() != MediaPlayer::Status::Loading;
}

} // namespace

class tst_MediaPlayer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void qtMultimediaIsLoadedWithTheFirstSampledTrack();
    void reportsLengthAndBackend_data();
    void reportsLengthAndBackend();
    void tracksKeepTheirTimeWithoutASoundDevice_data();
    void tracksKeepTheirTimeWithoutASoundDevice();
    void stopKeepsThePositionAndPlayAtTheEndStartsAgain();
    void badFilesFailQuietly_data();
    void badFilesFailQuietly();
    void videoGoesToTheDisplayWidget();
    void videoPlayedAtOnceMoves();
    void midiPlayersComeAndGoWhileTheSynthesiserSounds();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void tst_MediaPlayer::initTestCase()
{
    QVERIFY(makeWav(path("tone.wav"), 1.0));
    QVERIFY(makeWav(path("short.wav"), 0.4));
    QVERIFY(makeMp3(path("tone.mp3"), 1.0));
    QVERIFY(makeAvi(path("clip.avi"), 25, 160, 120));
    QVERIFY(writeBytes(path("tempo.mid"), tempoChangingMidi()));
    QVERIFY(writeBytes(path("short.mid"), writeMidi({{0, 500000}}, 480)));
    QVERIFY(QFile::copy(path("tempo.mid"), path("really midi.mp3")));
    QVERIFY(QFile::copy(path("tone.wav"), path("it's \"quoted\" été ♪.wav")));
}

// Qt Multimedia (with PulseAudio, Qt Network and the codecs it brings) is
// not linked: a player and a MIDI track leave it out, the first sampled track
// opens its part. First in this program, before any sampled track played.
void tst_MediaPlayer::qtMultimediaIsLoadedWithTheFirstSampledTrack()
{
    const auto multimediaMapped = [] {
        QFile maps(QStringLiteral("/proc/self/maps"));
        return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libQt6Multimedia.so");
    };
    QVERIFY(!multimediaMapped());
    auto player = createMediaPlayer();
    player->setFileName(path("short.mid"));
    QVERIFY(player->open());
    QVERIFY(waitUntilLoaded(*player));
    player->close();
    QVERIFY(!qtMediaLibraryLoaded());
    QVERIFY(!multimediaMapped());

    player->setFileName(path("short.wav"));
    QVERIFY(player->open());
    QVERIFY(waitUntilLoaded(*player));
    QCOMPARE(player->status(), MediaPlayer::Status::Ready);
    QCOMPARE(player->backendName(), QStringLiteral("gstreamer"));
    QVERIFY(qtMediaLibraryLoaded());
    QVERIFY(multimediaMapped());
    player->close();
}

void tst_MediaPlayer::reportsLengthAndBackend_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<qint64>("tolerance");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QSize>("videoSize");

    QTest::newRow("wav") << "tone.wav" << qint64(1000) << qint64(20) << "gstreamer" << QSize();
    // The encoder adds up to two frames of padding.
    QTest::newRow("mp3") << "tone.mp3" << qint64(1000) << qint64(80) << "gstreamer" << QSize();
    QTest::newRow("avi") << "clip.avi" << qint64(1000) << qint64(40) << "gstreamer" << QSize(160, 120);
    QTest::newRow("midi whose tempo doubles half-way") << "tempo.mid" << qint64(3000) << qint64(50) << "midi"
                                                       << QSize();
    QTest::newRow("midi named .mp3") << "really midi.mp3" << qint64(3000) << qint64(50) << "midi" << QSize();
    QTest::newRow("spaces, quotes and non-ASCII letters")
        << "it's \"quoted\" été ♪.wav" << qint64(1000) << qint64(20) << "gstreamer" << QSize();
}

void tst_MediaPlayer::reportsLengthAndBackend()
{
    QFETCH(QString, file);
    QFETCH(qint64, lengthMs);
    QFETCH(qint64, tolerance);

    auto player = createMediaPlayer();
    player->setFileName(path(file));
    QVERIFY(player->open());
    player->play(); // some streams learn their length only while playing
    QVERIFY(waitUntilLoaded(*player));
    QCOMPARE(player->status(), MediaPlayer::Status::Ready);
    QVERIFY2(qAbs(player->length() - lengthMs) <= tolerance, qPrintable(QString::number(player->length())));
    QTEST(player->backendName(), "backend");
    QFETCH(QSize, videoSize);
    if (videoSize.isValid())
        QTRY_COMPARE_WITH_TIMEOUT(player->videoSize(), videoSize, 10000);
    else
        QVERIFY(!player->hasVideo());
    player->close();
    QCOMPARE(player->status(), MediaPlayer::Status::Closed);
    QCOMPARE(player->length(), 0);
}

void tst_MediaPlayer::tracksKeepTheirTimeWithoutASoundDevice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("gstreamer") << "short.wav";
    QTest::newRow("midi") << "short.mid";
}

void tst_MediaPlayer::tracksKeepTheirTimeWithoutASoundDevice()
{
    QFETCH(QString, file);
    auto player = createMediaPlayer();
    player->setFileName(path(file));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(player->open());
    player->play();
    QVERIFY(waitUntilLoaded(*player));
    QVERIFY(player->isPlaying());
    qint64 last = 0;
    bool moved = false;
    while (!player->trackHasEnded() && clock.elapsed() < 15000) {
        QTest::qWait(10);
        QVERIFY(player->position() >= last);
        moved = moved || (player->position() > 0 && player->position() < player->length());
        last = player->position();
    }
    QVERIFY(player->trackHasEnded());
    QVERIFY(moved);
    // An output that does not keep time would end the track at once.
    QVERIFY2(clock.elapsed() >= player->length() - 50, qPrintable(QString::number(clock.elapsed())));
}

void tst_MediaPlayer::stopKeepsThePositionAndPlayAtTheEndStartsAgain()
{
    for (const QString& file : {QStringLiteral("short.mid"), QStringLiteral("short.wav")}) {
        auto player = createMediaPlayer();
        player->setFileName(path(file));
        QVERIFY(player->open());
        player->play();
        QVERIFY(waitUntilLoaded(*player));
        QTRY_VERIFY(player->position() > 100);
        player->stop();
        QVERIFY(!player->isPlaying());
        const qint64 stoppedAt = player->position();
        QTest::qWait(150);
        QVERIFY2(qAbs(player->position() - stoppedAt) <= 30, qPrintable(file));

        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(player->trackHasEnded(), 10000);
        player->play();
        QTRY_VERIFY(player->isPlaying());
        QVERIFY2(player->position() < player->length(), qPrintable(file));
    }
}

void tst_MediaPlayer::badFilesFailQuietly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("plays");

    QTest::newRow("missing") << "missing.wav" << QByteArray() << false;
    QTest::newRow("empty") << "empty.mp3" << QByteArray("") << false;
    QTest::newRow("forged mp3") << "forged.mp3" << QByteArray(4000, 'x') << false;
    QTest::newRow("forged avi") << "forged.avi" << QByteArray("RIFF\x10\0\0\0AVI LIST", 16) << false;
    QTest::newRow("midi header only") << "header.mid" << tempoChangingMidi().left(14) << false;
    QTest::newRow("midi with tempo 0") << "zero.mid" << writeMidi({{0, 0}}, 960) << true;
    QTest::newRow("truncated midi") << "cut.mid" << tempoChangingMidi().left(60) << true;
}

void tst_MediaPlayer::badFilesFailQuietly()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, plays);
    if (file != QLatin1String("missing.wav"))
        QVERIFY(writeBytes(path(file), content));

    auto player = createMediaPlayer();
    player->setFileName(path(file));
    player->open();
    player->play();
    QVERIFY(waitUntilLoaded(*player));
    QCOMPARE(player->status() == MediaPlayer::Status::Ready, plays);
    if (!plays) {
        QVERIFY(player->trackHasEnded());
        QVERIFY(!player->errorString().isEmpty());
        QCOMPARE(player->length(), 0);
    }
    player->stop();
    player->close();
}

void tst_MediaPlayer::videoGoesToTheDisplayWidget()
{
    QWidget window;
    window.resize(320, 240);
    auto player = createMediaPlayer();
    QWidget* display = player->displayWidget();
    QVERIFY(display);
    display->setParent(&window);
    player->setDisplayRect(QRect(0, 0, 154, 113));
    window.show();
    player->setFileName(path("clip.avi"));
    QVERIFY(player->open());
    player->play();
    QVERIFY(waitUntilLoaded(*player));
    QTRY_COMPARE_WITH_TIMEOUT(player->videoSize(), QSize(160, 120), 10000);
    QCOMPARE(display->geometry(), QRect(0, 0, 154, 113));
    // The display widget is the player's: the window may go first.
    player->close();
}

// A play given while the pipeline prerolled was sometimes lost: the video
// stayed on a black or first frame while the player said it played. It
// happened about once in five, with music starting beside it as in a saver,
// so several fresh pairs are tried.
void tst_MediaPlayer::videoPlayedAtOnceMoves()
{
    QWidget window;
    window.resize(320, 240);
    window.show();
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto music = createMediaPlayer();
        music->setFileName(path("tone.wav"));
        QVERIFY(music->open());
        music->play();
        auto player = createMediaPlayer();
        player->displayWidget()->setParent(&window);
        player->setDisplayRect(QRect(0, 0, 160, 120));
        player->displayWidget()->show();
        player->setFileName(path("clip.avi"));
        QVERIFY(player->open());
        player->play();
        QVERIFY(waitUntilLoaded(*player));
        // A limit for a loaded machine (a sanitizer build beside other
        // tests), not a measure of speed.
        QTRY_VERIFY2_WITH_TIMEOUT(player->position() > 200, qPrintable(QString::number(attempt)), 15000);
        player->close();
    }
}

// Each close deletes a FluidSynth player while the synthesiser's audio
// thread runs; unguarded, that crashed now and then (in about half of the
// runs of this test).
void tst_MediaPlayer::midiPlayersComeAndGoWhileTheSynthesiserSounds()
{
    for (int round = 0; round < 400; ++round) {
        auto player = createMediaPlayer();
        player->setFileName(path("short.mid"));
        QVERIFY(player->open());
        if (round % 2)
            player->play();
        QVERIFY(waitUntilLoaded(*player));
        QTest::qWait(round % 4); // let the audio thread run a block or two
        player->close();
    }
}

QTEST_MAIN(tst_MediaPlayer)
#include "tst_mediaplayer.moc"
