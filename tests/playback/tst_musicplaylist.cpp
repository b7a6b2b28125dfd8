/*
 * Drives MusicPlaylist against a scripted media player and checks which files it opens, when it
 * counts as finished and what it logs. The playlist opens and plays a track on start and moves on
 * only when polled after the player's track has ended. Tracks that cannot be opened or that fail
 * while loading are skipped. MusicPlaylistHost adds a player made on demand and a timer that polls
 * at the interval it was given. The last test runs a list through the real backends.
 */
#include "playback/musicplaylist.h"

#include "common/mediafixtures.h"
#include "common/musiclogcapture.h"
#include "common/scriptedmediaplayer.h"

#include <QTemporaryDir>

#include <QTest>

using namespace gd;

namespace {

// The file names of the open calls, in order; the "open " prefix is five characters.
QStringList opened(const QStringList& calls)
{
    QStringList files;
    for (const QString& call : calls)
        if (call.startsWith(QLatin1String("open ")))
            files << call.mid(5);
    return files;
}

} // namespace

class tst_MusicPlaylist : public QObject {
    Q_OBJECT
private slots:
    void playsTheListByTheRule_data();
    void playsTheListByTheRule();
    void aPlayingOrLoadingTrackIsLeftAlone();
    void emptyListNeverTouchesThePlayer();
    void stopStopsAndClosesAndANewShowStartsAtTrackZero();
    void logsEachTrackAndFinished();
    void hostCreatesThePlayerOnlyForMusicAndPollsOnItsTimer();
    void hostIntervalIsTheWindowsPollInterval();
    void realBackendsPlayTheListInOrder();
};

// Each row starts the list, then ends the playing track trackEnds times. One track with restart on
// and three ends opens four times: once on start and once after each end. With b.mp3 unopenable
// and restart on, three ends give a, b, c, a, b, c: a plays, its end tries b, which fails, so c
// plays; c's end restarts at a; a's end tries b and plays c again. A pass in which every track
// fails stops the list, even with restart on.
void tst_MusicPlaylist::playsTheListByTheRule_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<QStringList>("unopenable");
    QTest::addColumn<QStringList>("failWhileLoading");
    QTest::addColumn<int>("trackEnds");
    QTest::addColumn<QStringList>("expectedOpens");
    QTest::addColumn<bool>("expectedFinished");

    const QStringList one{"a.mid"};
    const QStringList three{"a.mid", "b.mp3", "c.wav"};
    QTest::newRow("one track, restart off: plays once")
        << one << false << QStringList() << QStringList() << 3 << QStringList{"a.mid"} << true;
    QTest::newRow("one track, restart on: again and again")
        << one << true << QStringList() << QStringList() << 3
        << QStringList{"a.mid", "a.mid", "a.mid", "a.mid"} << false;
    QTest::newRow("three tracks, restart off: 1 2 3 then silence")
        << three << false << QStringList() << QStringList() << 5 << three << true;
    QTest::newRow("three tracks, restart on: 1 2 3 1 2 3")
        << three << true << QStringList() << QStringList() << 5 << three + three << false;
    QTest::newRow("unopenable track is skipped")
        << three << true << QStringList{"b.mp3"} << QStringList() << 3
        << three + three << false;
    QTest::newRow("track failing while loading is skipped")
        << three << false << QStringList() << QStringList{"a.mid"} << 3
        << QStringList{"a.mid", "b.mp3", "c.wav"} << true;
    QTest::newRow("every track failing stops the list")
        << three << true << three << QStringList() << 10 << three << true;
    QTest::newRow("every track failing while loading stops the list")
        << three << true << QStringList() << three << 10 << three << true;
    QTest::newRow("a single failing track with restart on stops")
        << one << true << one << QStringList() << 10 << one << true;
    QTest::newRow("a good track between failures keeps the list going")
        << three << true << QStringList{"a.mid", "c.wav"} << QStringList() << 2
        << QStringList{"a.mid", "b.mp3", "c.wav", "a.mid", "b.mp3"} << false;
}

void tst_MusicPlaylist::playsTheListByTheRule()
{
    QFETCH(QStringList, files);
    QFETCH(bool, restart);
    QFETCH(QStringList, unopenable);
    QFETCH(QStringList, failWhileLoading);
    QFETCH(int, trackEnds);

    ScriptedMediaPlayer player;
    player.unopenable = unopenable;
    player.failWhileLoading = failWhileLoading;
    MusicPlaylist playlist(player);
    playlist.start(files, restart);
    for (int i = 0; i < trackEnds; ++i) {
        player.endTrack();
        for (int tick = 0; tick < 3; ++tick) // more ticks than ends: only an end advances
            playlist.poll();
    }
    QTEST(opened(player.calls), "expectedOpens");
    QTEST(playlist.finished(), "expectedFinished");
}

void tst_MusicPlaylist::aPlayingOrLoadingTrackIsLeftAlone()
{
    ScriptedMediaPlayer player;
    // With a length set for a.mid the track is still playing, so 100 polls add no call and keep
    // track 0.
    player.lengths.insert(QStringLiteral("a.mid"), 5000);
    MusicPlaylist playlist(player);
    playlist.start({"a.mid", "b.mid"}, true);
    for (int tick = 0; tick < 100; ++tick)
        playlist.poll();
    QCOMPARE(player.calls, (QStringList{"open a.mid", "play"}));
    QCOMPARE(playlist.trackIndex(), 0);

    // A backend still reading its file reports no length yet: not an end.
    class LoadingPlayer : public ScriptedMediaPlayer {
    public:
        // Reports Loading on every call, so a poll must not take it as an end.
        Status status() const override { return Status::Loading; }
    } loading;
    MusicPlaylist loadingList(loading);
    loadingList.start({"a.mid", "b.mid"}, true);
    loadingList.poll();
    QCOMPARE(opened(loading.calls), QStringList{"a.mid"});
}

void tst_MusicPlaylist::emptyListNeverTouchesThePlayer()
{
    ScriptedMediaPlayer player;
    MusicPlaylist playlist(player);
    // With an empty list, start, poll and stop all leave the player untouched; the index stays at
    // -1 and the list does not count as finished.
    playlist.start({}, true);
    playlist.poll();
    playlist.stop();
    QVERIFY(player.calls.isEmpty());
    QCOMPARE(playlist.trackIndex(), -1);
    QVERIFY(!playlist.finished());
}

void tst_MusicPlaylist::stopStopsAndClosesAndANewShowStartsAtTrackZero()
{
    ScriptedMediaPlayer player;
    MusicPlaylist playlist(player);
    playlist.start({"a.mid", "b.mid"}, false);
    // One end of a moves on to b, the last track with restart off, and the list already counts as
    // finished while b plays.
    player.endTrack();
    playlist.poll();
    QVERIFY(playlist.finished());
    playlist.stop();
    QCOMPARE(player.calls, (QStringList{"open a.mid", "play", "open b.mid", "play", "stop", "close"}));

    player.calls.clear();
    // A new start goes back to track 0 and clears finished.
    playlist.start({"a.mid", "b.mid"}, false);
    QCOMPARE(player.calls, (QStringList{"open a.mid", "play"}));
    QCOMPARE(playlist.trackIndex(), 0);
    QVERIFY(!playlist.finished());
}

void tst_MusicPlaylist::logsEachTrackAndFinished()
{
    gd::test::MusicLogCapture log;
    ScriptedMediaPlayer player;
    MusicPlaylist playlist(player);
    playlist.start({"/music/my song.mp3", "/music/été.mid"}, false);
    player.endTrack();
    playlist.poll();
    // Each log line holds play, the index and the path as given, with spaces and accents kept;
    // finished is logged before the last track's play line.
    QCOMPARE(log.captured(), (QStringList{"play 0 /music/my song.mp3", "finished", "play 1 /music/été.mid"}));
}

void tst_MusicPlaylist::hostCreatesThePlayerOnlyForMusicAndPollsOnItsTimer()
{
    int created = 0;
    ScriptedMediaPlayer* player = nullptr;
    // The factory counts and keeps each player it makes; the host receives the unique_ptr, and the
    // test keeps only a raw pointer to it.
    MusicPlaylistHost host(10, nullptr, [&] {
        ++created;
        auto p = std::make_unique<ScriptedMediaPlayer>();
        player = p.get();
        return p;
    });

    // An empty list creates no player.
    host.start({}, true);
    host.stop();
    QCOMPARE(created, 0);
    QVERIFY(!host.isRunning());

    host.start({"a.mid", "b.mid"}, true);
    QCOMPARE(created, 1);
    QVERIFY(host.isRunning());
    player->endTrack();
    QTRY_COMPARE(host.trackIndex(), 1); // advanced by the host's own timer
    host.stop();
    QVERIFY(!host.isRunning());
    QCOMPARE(player->calls.mid(player->calls.size() - 2), (QStringList{"stop", "close"}));

    // An empty list after a show with music: the player is left alone.
    player->calls.clear();
    host.start({}, true);
    host.stop();
    QVERIFY(player->calls.isEmpty());
    QCOMPARE(created, 1);
}

void tst_MusicPlaylist::hostIntervalIsTheWindowsPollInterval()
{
    // interval() returns the value the host was built with.
    MusicPlaylistHost slideShow(10);
    MusicPlaylistHost video(20);
    QCOMPARE(slideShow.interval(), 10);
    QCOMPARE(video.interval(), 20);
}

void tst_MusicPlaylist::realBackendsPlayTheListInOrder()
{
    QTemporaryDir dir;
    const QString wav = dir.filePath("one tone.wav"), mid = dir.filePath("two.mid"), mp3 = dir.filePath("three.mp3");
    // Three short files in different formats, one with a space in its name.
    QVERIFY(gd::test::makeWav(wav, 0.3));
    QVERIFY(gd::test::writeBytes(mid, gd::test::writeMidi({{0, 500000}}, 240))); // 250 ms
    QVERIFY(gd::test::makeMp3(mp3, 0.3));

    gd::test::MusicLogCapture log;
    MusicPlaylistHost host(10);
    host.start({wav, mid, mp3}, false);
    // Waits up to 20 s until the last track has both started and ended.
    QTRY_VERIFY_WITH_TIMEOUT(host.finished() && host.player()->trackHasEnded(), 20000);
    QTest::qWait(100); // a few more polls: nothing more starts
    host.stop();

    QCOMPARE(log.captured(), (QStringList{"play 0 " + wav, "play 1 " + mid, "finished", "play 2 " + mp3}));
    // stop leaves the real player closed.
    QCOMPARE(host.player()->status(), MediaPlayer::Status::Closed);
}

QTEST_MAIN(tst_MusicPlaylist)
#include "tst_musicplaylist.moc"
