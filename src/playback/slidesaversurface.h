#pragma once

#include "playback/saversurface.h"

class QWidget;

namespace gd {

class EffectsImage;
class SlideShowPlayer;

// The installed slide show: the main window's slide panel fills the window
// and the slide show plays on its surface, one per monitor when the window
// covers several, and puts its first slide on them at once. A mouse movement
// of more than 2 pixels closes the window at once; a button or key goes
// through the host's close request.
class SlideSaverSurface : public SaverSurface {
public:
    SlideSaverSurface(QWidget& window, QWidget& slidePanel, EffectsImage& surface, SlideShowPlayer& player,
                      const SaverRunValues& values);
    ~SlideSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;

    // The surfaces played on: the main window's (the primary monitor's) first.
    QList<EffectsImage*> surfaces() const;

private:
    void placeSurfaces();

    QWidget& m_window;
    QWidget& m_panel;
    EffectsImage& m_surface;
    QList<EffectsImage*> m_otherSurfaces;
    SlideShowPlayer& m_player;
    SaverRunValues m_values;
};

} // namespace gd
