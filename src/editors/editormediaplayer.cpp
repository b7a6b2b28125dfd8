/*
 * Keeps the editor's shared try-out player, whose backend is created on the first player() call,
 * and reads an AVI file's frame count from the file's leading header bytes.
 */
#include "editors/editormediaplayer.h"

#include "platform/aviheader.h"

#include <QFile>

namespace gd {

EditorMediaPlayer::EditorMediaPlayer() = default;

EditorMediaPlayer::EditorMediaPlayer(std::unique_ptr<MediaPlayer> player) : m_player(std::move(player)) {}

EditorMediaPlayer::~EditorMediaPlayer() = default;

MediaPlayer& EditorMediaPlayer::player()
{
    // The backend is created only here, so close() before any player() call does nothing.
    if (!m_player)
        m_player = createMediaPlayer();
    return *m_player;
}

void EditorMediaPlayer::close()
{
    if (m_player)
        m_player->close();
}

std::optional<qint64> aviFrameCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Only the first AviHeadSize bytes are read, and a shorter file passes fewer bytes to the
    // byte-level overload.
    return aviFrameCount(file.read(AviHeadSize));
}

} // namespace gd
