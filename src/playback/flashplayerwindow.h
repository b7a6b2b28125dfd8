#pragma once

#include "playback/fullscreenpreview.h"

namespace gd {

class FlashPlayer;
class FlashShow;

// The Flash player window: the editor's full-screen preview host over the
// Flash show, with the project's music. A cursor more than 15 pixels from
// where it was at the start, or any key, ends it; the mouse buttons belong
// to the movie. Created once at start; the player inside is created the
// first time a preview runs.
class TFormflash : public FullScreenPreview {
    Q_OBJECT
public:
    explicit TFormflash(QWidget* parent = nullptr);
    ~TFormflash() override;

    FlashPlayer* player() const;
};

} // namespace gd
