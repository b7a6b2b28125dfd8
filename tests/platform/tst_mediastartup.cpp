// The media backends start on a worker thread; a player opened before its
// backend is ready stays Loading and then plays what was opened last. These
// cases need backends that have not started yet in this process, so they
// live in a test program of their own and run in this order.
#include "platform/mediaplayer.h"
#include "platform/mediaplayer_fluidsynth.h"
#include "platform/mediastartup.h"

#include "common/mediafixtures.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;
using namespace gd::test;

namespace {

// Generous: only there so that a lost callback fails instead of hanging.
constexpr int LoadTimeoutMs = 20000;

// The child of exitingDuringStartUpIsClean: opens a file of each backend and
// ends the application before either backend has started.
int exitDuringStartUp(int argc, char* argv[])
{
    QApplication app(argc, argv);
    auto sampled = createMediaPlayer();
    auto midi = createMediaPlayer();
    sampled->setFileName(QString::fromLocal8Bit(argv[2]));
    midi->setFileName(QString::fromLocal8Bit(argv[3]));
    if (!sampled->open() || !midi->open())
        return 3;
    sampled->play();
    midi->play();
    return sampled->status() == MediaPlayer::Status::Loading && midi->status() == MediaPlayer::Status::Loading ? 0
                                                                                                              : 4;
}

} // namespace

class tst_MediaStartup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void anOpenBeforeTheBackendIsReadyPlaysTheFileOpenedLast_data();
    void anOpenBeforeTheBackendIsReadyPlaysTheFileOpenedLast();
    void aSecondMidiPlayerGetsASynthesiserOfItsOwnAndGivesItBack();
    void closingOrDestroyingAWaitingPlayerKeepsTheSynthesiser();
    void exitingDuringStartUpIsClean();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void tst_MediaStartup::initTestCase()
{
    QVERIFY(makeWav(path("long.wav"), 1.0));
    QVERIFY(makeWav(path("short.wav"), 0.3));
    QVERIFY(writeBytes(path("long.mid"), tempoChangingMidi()));           // 3000 ms
    QVERIFY(writeBytes(path("short.mid"), writeMidi({{0, 500000}}, 480))); // 500 ms
    QVERIFY(writeBytes(path("minute.mid"), writeMidi({{0, 500000}}, 480 * 120)));
}

void tst_MediaStartup::anOpenBeforeTheBackendIsReadyPlaysTheFileOpenedLast_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<qint64>("lastLengthMs");
    QTest::addColumn<qint64>("tolerance");

    QTest::newRow("sampled audio") << "long.wav" << "short.wav" << qint64(300) << qint64(20);
    QTest::newRow("midi") << "long.mid" << "short.mid" << qint64(500) << qint64(20);
}

void tst_MediaStartup::anOpenBeforeTheBackendIsReadyPlaysTheFileOpenedLast()
{
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(qint64, lastLengthMs);
    QFETCH(qint64, tolerance);
    // Nothing has started the backend yet in this process.
    QVERIFY(!mediastartup::gstreamerReady() || last.endsWith(".mid"));
    QCOMPARE(mediastartup::freeSynths(), 0);

    auto player = createMediaPlayer();
    player->setFileName(path(first));
    QVERIFY(player->open());
    QCOMPARE(player->status(), MediaPlayer::Status::Loading);
    player->play();
    // The list moves on before the backend is ready: the second open wins.
    player->setFileName(path(last));
    QVERIFY(player->open());
    QCOMPARE(player->status(), MediaPlayer::Status::Loading);
    QVERIFY(!player->trackHasEnded());
    player->play();

    QTRY_VERIFY_WITH_TIMEOUT(player->status() != MediaPlayer::Status::Loading, LoadTimeoutMs);
    QCOMPARE(player->status(), MediaPlayer::Status::Ready);
    QVERIFY2(qAbs(player->length() - lastLengthMs) <= tolerance, qPrintable(QString::number(player->length())));
    // The play() given while waiting was kept: the track runs to its end.
    QTRY_VERIFY_WITH_TIMEOUT(player->trackHasEnded(), LoadTimeoutMs);
    QCOMPARE(player->position(), player->length());
    player->close();
    QCOMPARE(player->status(), MediaPlayer::Status::Closed);
}

void tst_MediaStartup::aSecondMidiPlayerGetsASynthesiserOfItsOwnAndGivesItBack()
{
    // The earlier case left one synthesiser in the pool.
    QCOMPARE(mediastartup::freeSynths(), 1);
    auto first = createMediaPlayer();
    first->setFileName(path("minute.mid"));
    QVERIFY(first->open());
    QCOMPARE(first->status(), MediaPlayer::Status::Ready); // took the free one
    first->play();
    QCOMPARE(mediastartup::freeSynths(), 0);

    auto second = createMediaPlayer();
    second->setFileName(path("short.mid"));
    QVERIFY(second->open());
    QCOMPARE(second->status(), MediaPlayer::Status::Loading);
    second->play();
    QTRY_VERIFY_WITH_TIMEOUT(second->status() != MediaPlayer::Status::Loading, LoadTimeoutMs);
    QCOMPARE(second->status(), MediaPlayer::Status::Ready);
    QCOMPARE(second->length(), qint64(500));
    QTRY_VERIFY_WITH_TIMEOUT(second->trackHasEnded(), LoadTimeoutMs);
    // Each played on its own synthesiser: the first one is still going.
    QVERIFY(first->isPlaying());
    QCOMPARE(first->length(), qint64(60000));

    first->close();
    second.reset();
    QCOMPARE(mediastartup::freeSynths(), 2);
}

void tst_MediaStartup::closingOrDestroyingAWaitingPlayerKeepsTheSynthesiser()
{
    // Hold every free synthesiser so that the players below must wait.
    std::vector<std::unique_ptr<MidiSynth>> held;
    while (auto synth = mediastartup::borrowSynth())
        held.push_back(std::move(synth));
    QVERIFY(!held.empty());

    auto closed = createMediaPlayer();
    closed->setFileName(path("short.mid"));
    QVERIFY(closed->open());
    closed->play();
    auto destroyed = createMediaPlayer();
    destroyed->setFileName(path("short.mid"));
    QVERIFY(destroyed->open());
    QCOMPARE(destroyed->status(), MediaPlayer::Status::Loading);
    closed->close();
    destroyed.reset();

    // The synthesiser made for them arrives after both gave up: it goes to
    // the pool, and the closed player stays closed and silent.
    QTRY_COMPARE_WITH_TIMEOUT(mediastartup::freeSynths(), 1, LoadTimeoutMs);
    QCOMPARE(closed->status(), MediaPlayer::Status::Closed);
    QVERIFY(!closed->isPlaying());

    // The next player takes it without waiting.
    closed->setFileName(path("short.mid"));
    QVERIFY(closed->open());
    QCOMPARE(closed->status(), MediaPlayer::Status::Ready);
    closed->close();
    for (auto& synth : held)
        mediastartup::giveBackSynth(std::move(synth));
    QCOMPARE(mediastartup::freeSynths(), int(held.size()) + 1);
}

void tst_MediaStartup::exitingDuringStartUpIsClean()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--exit-during-start-up", path("long.wav"), path("long.mid")});
    QVERIFY2(child.waitForFinished(60000), "the program did not end while its backends were starting");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--exit-during-start-up") == 0)
        return exitDuringStartUp(argc, argv);
    QApplication app(argc, argv);
    tst_MediaStartup test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediastartup.moc"
