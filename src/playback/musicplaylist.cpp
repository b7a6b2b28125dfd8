/*
 * Drives the project's music: MusicPlaylist decides which track plays next and when the list is
 * finished, over a player it does not own. MusicPlaylistHost creates and owns that player on the
 * first non-empty list and calls poll from its own timer. The host's start, stop and poll calls
 * into a created playlist run inside runGuarded.
 */
#include "playback/musicplaylist.h"

#include "base/failureguard.h"

namespace gd {

Q_LOGGING_CATEGORY(lcMusic, "glimmerdeck.music", QtWarningMsg)

void MusicPlaylist::start(const QStringList& files, bool restartMusic)
{
    m_files = files;
    m_restart = restartMusic;
    m_index = -1;
    m_finished = false;
    m_failuresInARow = 0;
    if (m_files.isEmpty())
        return;
    m_index = 0;
    // A single track without restart is finished at once: it plays out and poll never opens
    // another.
    if (!m_restart && m_files.size() == 1) {
        m_finished = true;
        qCDebug(lcMusic, "finished");
    }
    openAndPlay();
}

void MusicPlaylist::poll()
{
    if (m_files.isEmpty() || m_finished)
        return;
    if (!m_player.trackHasEnded())
        return;

    // A track that never played (could not be opened, or failed while
    // loading) is skipped; a whole round of such tracks ends the music.
    if (m_player.status() == MediaPlayer::Status::Failed)
        ++m_failuresInARow;
    else
        m_failuresInARow = 0;
    // Only consecutive failures count: with 3 files, three failed ends in a row stop the list,
    // while one track that plays resets the count to 0.
    if (m_failuresInARow >= m_files.size()) {
        m_finished = true;
        qCDebug(lcMusic, "finished");
        return;
    }

    // Wrap: with 3 files at index 2, the index goes to -1 and then 0. Without restart, reaching
    // index 2 marks finished, so that track plays last.
    const int last = int(m_files.size()) - 1;
    if (m_index == last)
        m_index = -1;
    ++m_index;
    if (m_index == last && !m_restart) {
        m_finished = true;
        qCDebug(lcMusic, "finished");
    }
    openAndPlay();
}

void MusicPlaylist::stop()
{
    if (m_files.isEmpty())
        return;
    m_player.stop();
    m_player.close();
}

void MusicPlaylist::openAndPlay()
{
    const QString& path = m_files.at(m_index);
    qCDebug(lcMusic).noquote() << "play" << m_index << path;
    m_player.setFileName(path);
    if (m_player.open())
        m_player.play();
}

MusicPlaylistHost::MusicPlaylistHost(int intervalMs, QObject* parent, PlayerFactory factory)
    : QObject(parent), m_warmUp(!factory),
      m_factory(factory ? std::move(factory) : PlayerFactory(createMediaPlayer))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &MusicPlaylistHost::poll);
}

MusicPlaylistHost::~MusicPlaylistHost() = default;

void MusicPlaylistHost::start(const QStringList& files, bool restartMusic)
{
    // An empty list stops polling and resets an existing playlist to empty, so its later poll and
    // stop do nothing. No player is created.
    if (files.isEmpty()) {
        m_timer.stop();
        if (m_playlist)
            m_playlist->start({}, restartMusic);
        return;
    }
    // The backends of the whole list start on a worker now, so neither the
    // first track nor a later switch between MIDI and sampled audio waits.
    if (m_warmUp)
        warmUpMediaBackends(files);
    // The player and its playlist are created once and reused by every later start.
    if (!m_player) {
        m_player = m_factory();
        m_playlist = std::make_unique<MusicPlaylist>(*m_player);
    }
    runGuarded("music start", [&] { m_playlist->start(files, restartMusic); });
    m_timer.start();
}

void MusicPlaylistHost::stop()
{
    m_timer.stop();
    if (m_playlist)
        runGuarded("music stop", [&] { m_playlist->stop(); });
}

void MusicPlaylistHost::poll()
{
    if (m_playlist)
        runGuarded("music poll", [&] { m_playlist->poll(); });
}

} // namespace gd
