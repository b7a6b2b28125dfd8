#pragma once

#include "playback/musicplaylist.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QEventLoop;

namespace gd {

class VideoShow;
struct ProjectDocument;

// The editor's video preview: a black full-screen window in which the
// project's video plays stretched, with the music list behind it. Any key,
// any mouse button over the video, or a cursor more than 15 pixels from
// where it was at the start ends it; with VideoLoop the video starts again
// at the first watch tick after its end.
class Tvideoform : public QWidget {
    Q_OBJECT
public:
    explicit Tvideoform(QWidget* parent = nullptr);
    ~Tvideoform() override;

    // Shows the preview modally; returns when it has closed.
    void runPreview(const ProjectDocument& document);

    MusicPlaylistHost& music() { return m_music; }
    VideoShow& video() const { return *m_video; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow(const ProjectDocument& document);
    void Timer1Timer();
    void endShow();

    std::unique_ptr<VideoShow> m_video;
    QTimer Timer1;
    MusicPlaylistHost m_music{20, this};
    bool m_loop = true;
    QEventLoop* m_modalLoop = nullptr;
};

} // namespace gd
