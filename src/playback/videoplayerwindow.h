#pragma once

#include "playback/fullscreenpreview.h"

#include <memory>

namespace gd {

class VideoShow;

// The editor's video preview: a black full-screen window in which the
// project's video plays stretched, with the music list behind it. Any key,
// any mouse button over the video, or a cursor more than 15 pixels from
// where it was at the start ends it; with VideoLoop the video starts again
// at the first watch tick after its end.
class Tvideoform : public FullScreenPreview {
    Q_OBJECT
public:
    explicit Tvideoform(QWidget* parent = nullptr);
    ~Tvideoform() override;

    VideoShow& video() const { return *m_video; }

protected:
    void startShow(const ProjectDocument& document) override;
    void watchTick() override;
    void stopShow() override;

private:
    std::unique_ptr<VideoShow> m_video;
    bool m_loop = true;
};

} // namespace gd
