#pragma once

#include "platform/mediaplayer.h"
#include "playback/show.h"

#include <QPointer>
#include <QRect>
#include <QString>

#include <memory>

class QWidget;

namespace gd {

// The video show: the project's video stretched over the primary monitor's
// part of the stage (black on the others; in a host's small preview area a
// fixed 154 x 113 rectangle), following the stage's size, cursor hidden;
// with VideoLoop it starts again at the first tick after its end. A video
// this machine cannot play says so on the stage.
// Contract: GUI thread; the stage outlives it.
class VideoShow final : public Show {
public:
    VideoShow();
    ~VideoShow() override;

    SaverKind kind() const override { return SaverKind::VideoMovie; }
    bool prepare(const ShowStage& stage, QStringList* refusal = nullptr) override;
    void start(const ProjectDocument& document) override;
    // The restart at the end (VideoLoop) and the failure message.
    void tick() override;
    void stop() override;

    // Video start: open path, show it stretched over displayRect of the
    // stage, play. A file that cannot be opened leaves the stage black.
    void play(const QString& path, const QRect& displayRect);
    // When the video has reached its end: play it again from the start.
    void restartAtEnd();
    // A video this machine cannot play (no decoder for its codec, a damaged
    // file): once, a message on the stage instead of a black screen, and the
    // same on standard error.
    void showFailure();
    QString failureMessage() const { return m_failureMessage; }

    static constexpr QRect PreviewDisplayRect{0, 0, 154, 113};

    MediaPlayer& player() { return *m_player; }
    QWidget* display() const { return m_display; }

private:
    QRect displayRect() const;
    void fitVideo();

    ShowStage m_stage;
    QPointer<QWidget> m_followed;
    std::unique_ptr<MediaPlayer> m_player;
    QWidget* m_display = nullptr;
    QString m_failureMessage;
    bool m_loop = true;
};

} // namespace gd
