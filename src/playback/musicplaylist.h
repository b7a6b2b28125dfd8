#pragma once

#include "platform/mediaplayer.h"

#include <QLoggingCategory>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

namespace gd {

// Off by default. QT_LOGGING_RULES="glimmerdeck.music.debug=true" prints
// "play INDEX PATH" for every track opened and played, and "finished" when
// the playlist stops advancing.
Q_DECLARE_LOGGING_CATEGORY(lcMusic)

// The playlist rule that every show uses for the project's music: the
// decisions only, over a MediaPlayer that the caller owns. No timer in here;
// MusicPlaylistHost below adds the timer that the players use.
//
//   start(files, restart)  track 0 opened and played (nothing when the list is empty)
//   poll()                 when the track has ended: the next one, or after the
//                          last the first again (restart on) or nothing (finished)
//   stop()                 the player stopped and closed (untouched for an empty list)
//
// A track that cannot be opened counts as ended at the next poll, so the list
// goes on with the next track; when every track of the list has failed in a
// row the playlist sets finished instead of reopening files on every tick.
class MusicPlaylist {
public:
    explicit MusicPlaylist(MediaPlayer& player) : m_player(player) {}

    void start(const QStringList& files, bool restartMusic);
    void poll();
    void stop();

    // Once set the playlist no longer advances (the current track plays out).
    bool finished() const { return m_finished; }
    // -1 before start, otherwise the track being played.
    int trackIndex() const { return m_index; }
    const QStringList& files() const { return m_files; }

private:
    void openAndPlay();

    MediaPlayer& m_player;
    QStringList m_files;
    bool m_restart = true;
    int m_index = -1;
    bool m_finished = false;
    int m_failuresInARow = 0;
};

// The music of one show window: a hidden player, created on the first track
// (so no media backend starts for a show without music), polled by its own
// timer at the window's poll interval. Every player window owns one:
//
//   TForm2 (slide show preview)       MusicPlaylistHost music{10, this};
//   TFormflash, Tvideoform, TResForm  MusicPlaylistHost music{20, this};
//   TForm1 as the running saver       MusicPlaylistHost music{10, this};
//
//   show starts:   music.start(document.MusicFiles, document.RestartMusic);
//                  (the running saver only when MusicEnabled is "1";
//                   previews inside "/p" play no music at all)
//   window closes: music.stop();
//
// A window whose poll timer has other duties (mouse watch, video restart,
// engine watch) keeps those on its own timer; finished ends only the music.
// Contract: GUI thread; lives as long as its window.
class MusicPlaylistHost : public QObject {
    Q_OBJECT
public:
    using PlayerFactory = std::function<std::unique_ptr<MediaPlayer>()>;

    // intervalMs: 10 or 20, the window's poll interval. factory: for tests;
    // the program's player (createMediaPlayer) by default, whose backends
    // then start on a worker thread when a list starts (warmUpMediaBackends).
    explicit MusicPlaylistHost(int intervalMs, QObject* parent = nullptr,
                               PlayerFactory factory = {});
    ~MusicPlaylistHost() override;

    // The show starts: track 0 plays and the poll timer runs. An empty list
    // does nothing (no player is created or touched).
    void start(const QStringList& files, bool restartMusic);
    // The show ends: the poll timer stops; for a non-empty list the player is
    // stopped and closed.
    void stop();
    // One poll, as the timer does it (public for hosts and tests).
    void poll();

    bool isRunning() const { return m_timer.isActive(); }
    bool finished() const { return m_playlist && m_playlist->finished(); }
    int trackIndex() const { return m_playlist ? m_playlist->trackIndex() : -1; }
    int interval() const { return m_timer.interval(); }
    // nullptr until the first non-empty start.
    MediaPlayer* player() const { return m_player.get(); }

private:
    bool m_warmUp; // the program's player: its backends start ahead of need
    PlayerFactory m_factory;
    std::unique_ptr<MediaPlayer> m_player;
    std::unique_ptr<MusicPlaylist> m_playlist;
    QTimer m_timer;
};

} // namespace gd
