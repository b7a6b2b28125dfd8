#pragma once

#include "platform/mediaplayer.h"
#include "playback/showendwatch.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

namespace gd {

// The video of one show, shared by the preview window and the installed
// saver: a player whose picture fills a black panel (cursor hidden over it),
// the restart at the end, and the mouse rule from the start position.
// Contract: GUI thread; the panel outlives it.
class VideoShow {
public:
    explicit VideoShow(QWidget& panel);
    ~VideoShow();

    // Video start: open path, show it stretched over displayRect of the
    // panel, play; records the cursor position as the start position. A file
    // that cannot be opened leaves the panel black.
    void start(const QString& path, const QRect& displayRect);
    // When the video has reached its end: play it again from the start.
    void restartAtEnd();
    // A video this machine cannot play (no decoder for its codec, a damaged
    // file): once, a message on the panel instead of a black screen, and the
    // same on standard error. Called by the show's watch timer.
    void showFailure();
    QString failureMessage() const { return m_failureMessage; }
    // Stop and close the video.
    void stop();

    // The cursor is more than the tolerance away from the start position
    // along either axis.
    bool mouseMovedAway(QPoint cursor) const;
    static constexpr int MouseTolerance = VideoCursorDistance;
    // The restart's poll while the video plays.
    static constexpr int TickIntervalMs = 20;

    MediaPlayer& player() { return *m_player; }
    QWidget* display() const { return m_display; }

private:
    QWidget& m_panel;
    std::unique_ptr<MediaPlayer> m_player;
    QWidget* m_display = nullptr;
    QPoint m_startMouse;
    QString m_failureMessage;
};

} // namespace gd
