#pragma once

#include "playback/fullscreenpreview.h"

namespace gd {

class VideoShow;

// The editor's video preview: the full-screen preview host over the video
// show, with the music list behind it. Any key, any mouse button over the
// video, or a cursor more than 15 pixels from where it was at the start
// ends it.
class Tvideoform : public FullScreenPreview {
    Q_OBJECT
public:
    explicit Tvideoform(QWidget* parent = nullptr);
    ~Tvideoform() override;

    VideoShow& video() const;
};

} // namespace gd
