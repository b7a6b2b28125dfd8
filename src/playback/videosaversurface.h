#pragma once

#include "playback/saverinputwatch.h"
#include "playback/saversurface.h"

#include <QRect>
#include <QTimer>

#include <memory>

class QWidget;

namespace gd {

class VideoShow;

// The installed video saver: a black panel over the whole window in which
// the video plays, in the screen's rectangle ("/s") or in a fixed 154 x 113
// rectangle inside a host's preview area ("/p"). The watch timer (20 ms)
// restarts the video at its end (VideoLoop) and, in Saver with ExitOnMouse,
// makes the host's close request once the cursor is more than 15 pixels from
// where it was at the start; keys and buttons follow the saver's exit rules.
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
    void watch();

    QWidget& m_window;
    SaverRunValues m_values;
    QWidget* m_panel = nullptr;
    std::unique_ptr<VideoShow> m_video;
    std::unique_ptr<SaverInputWatch> m_inputWatch;
    QTimer m_watchTimer;
    bool m_loop = true;
};

} // namespace gd
