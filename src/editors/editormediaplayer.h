#pragma once

#include "platform/mediaplayer.h"

#include <QString>

#include <optional>

#include <memory>

namespace gd {

// The editor's one try-out player, shared by the music page and the video
// page: at most one file open at a time, so opening a file for one page ends
// what the other was playing. The backend starts on first use.
// Contract: owned by the main window, outlives both pages; GUI thread.
class EditorMediaPlayer {
public:
    EditorMediaPlayer();
    // For tests: the player to use instead of the program's.
    explicit EditorMediaPlayer(std::unique_ptr<MediaPlayer> player);
    ~EditorMediaPlayer();

    MediaPlayer& player();
    // Closes whatever is open; nothing when the player was never used.
    void close();

private:
    std::unique_ptr<MediaPlayer> m_player;
};

// The information boxes' size figure: bytes / 1024, rounded to the nearest
// whole number, a half going to the even neighbour (1536 -> 2, 2560 -> 2).
qint64 kilobyteFigure(qint64 bytes);

// The frame count that an AVI file's main header records; nullopt when the
// file is not an AVI file or its header is damaged.
std::optional<qint64> aviFrameCount(const QString& path);

} // namespace gd
