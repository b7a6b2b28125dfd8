#pragma once

#include "playback/saverinputwatch.h"
#include "playback/saversurface.h"

#include <memory>

class QWidget;

namespace gd {

class EffectsImage;

// The installed slide show: the main window's slide panel fills the window
// and the slide timer draws on its surface. A mouse movement of more than
// 2 pixels closes the window at once; a button or key goes through the
// host's close request.
class SlideSaverSurface : public SaverSurface {
public:
    SlideSaverSurface(QWidget& window, QWidget& slidePanel, EffectsImage& surface, const SaverRunValues& values);
    ~SlideSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;

private:
    QWidget& m_window;
    QWidget& m_panel;
    EffectsImage& m_surface;
    SaverRunValues m_values;
    std::unique_ptr<SaverInputWatch> m_inputWatch;
};

// Keeps a panel over the whole of its parent as the parent is resized (the
// saver's window grows to the screen or to the host's preview area).
void keepFillingParent(QWidget& panel);

} // namespace gd
