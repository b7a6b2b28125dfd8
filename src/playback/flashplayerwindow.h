#pragma once

#include "playback/fullscreenpreview.h"

namespace gd {

class FlashPlayer;

// The Flash player window: the editor's full-screen preview of the Flash
// movie, with the project's music. A cursor more than 15 pixels from where
// it was at the start, or any key, ends it; the mouse buttons belong to the
// movie. Created once at start; the player inside is created the first time
// a preview runs.
class TFormflash : public FullScreenPreview {
    Q_OBJECT
public:
    explicit TFormflash(QWidget* parent = nullptr);
    ~TFormflash() override;

    FlashPlayer* player() const { return m_player; }

protected:
    // Creates the player the first time; false when it cannot be had.
    bool prepareShow() override;
    void startShow(const ProjectDocument& document) override;
    void stopShow() override;

private:
    FlashPlayer* m_player = nullptr;
    bool m_playerFailed = false;
};

} // namespace gd
