#pragma once

#include "playback/saversurface.h"

#include <QRect>
#include <QTimer>

#include <memory>

class QWidget;

namespace gd {

class VideoShow;

// The installed video saver: a black panel over the whole window in which
// the video plays, in the screen's rectangle ("/s") or in a fixed 154 x 113
// rectangle inside a host's preview area ("/p"). In "/s" the video fills the
// primary monitor's part of the window (all of a host's window such as
// XScreenSaver's) and follows its size. The tick timer (20 ms) restarts the
// video at its end (VideoLoop); the end-of-show watch applies the saver's
// exit rules (the cursor more than 15 pixels from the start, buttons, keys).
class VideoSaverSurface : public SaverSurface {
public:
    VideoSaverSurface(QWidget& window, const SaverRunValues& values);
    ~VideoSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;

    static constexpr QRect PreviewDisplayRect{0, 0, 154, 113};

    QWidget& panel() const { return *m_panel; }
    VideoShow& video() const { return *m_video; }

private:
    void fitVideo();

    QWidget& m_window;
    SaverRunValues m_values;
    QWidget* m_panel = nullptr;
    std::unique_ptr<VideoShow> m_video;
    QTimer m_tickTimer;
    bool m_loop = true;
};

} // namespace gd
