// The entry of libgdqtmedia.so (see qtmedialibrary.h).
#include "platform/mediaplayer_qt.h"
#include "platform/qtmedialibrary.h"

#include <QAudioOutput>
#include <QMediaPlayer>

namespace {

gd::MediaPlayer* createPlayer(const gd::QtMediaHooks* hooks)
{
    // The player keeps its own copy of the hooks.
    return new gd::QtMediaPlayer(*hooks);
}

void startBackend()
{
    // A player with an audio output, made and dropped at once, so the backend and its plugins are
    // loaded before the first real player.
    QMediaPlayer player;
    QAudioOutput audio;
    player.setAudioOutput(&audio);
}

const gd::QtMediaLibrary Library{gd::QtMediaLibrary::Version, createPlayer, startBackend};

} // namespace

// Returns the address of a static table.
extern "C" Q_DECL_EXPORT const gd::QtMediaLibrary* gdQtMediaLibrary()
{
    return &Library;
}
