#include "editors/editormediaplayer.h"

#include <QFile>

namespace gd {

EditorMediaPlayer::EditorMediaPlayer() = default;

EditorMediaPlayer::EditorMediaPlayer(std::unique_ptr<MediaPlayer> player) : m_player(std::move(player)) {}

EditorMediaPlayer::~EditorMediaPlayer() = default;

MediaPlayer& EditorMediaPlayer::player()
{
    if (!m_player)
        m_player = createMediaPlayer();
    return *m_player;
}

void EditorMediaPlayer::close()
{
    if (m_player)
        m_player->close();
}

qint64 kilobyteFigure(qint64 bytes)
{
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

std::optional<qint64> aviFrameCount(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // RIFF "AVI " { LIST "hdrl" { "avih" MainAVIHeader ... } ... }: the total
    // frame count is the fifth 32-bit field of the main header.
    const QByteArray head = file.read(12 + 12 + 8 + 20);
    if (head.size() < 52 || !head.startsWith("RIFF") || head.mid(8, 4) != "AVI " || head.mid(12, 4) != "LIST"
        || head.mid(20, 4) != "hdrl" || head.mid(24, 4) != "avih")
        return std::nullopt;
    const auto byte = [&](int i) { return quint32(quint8(head.at(i))); };
    const int at = 32 + 16;
    return qint64(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
}

} // namespace gd
