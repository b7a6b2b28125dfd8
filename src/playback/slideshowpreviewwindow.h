#pragma once

#include "playback/fullscreenpreview.h"

namespace gd {

class EffectsImage;
class SlideShowPlayer;

// The editor's full-screen slide show preview: a borderless black window a
// little larger than the screen whose only content is a slide surface. The
// main window's slide timer draws the changes into it; any key, any mouse
// button or a mouse movement of more than 2 pixels ends it.
class TForm2 : public FullScreenPreview {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The slide timer and the main window's (hidden) slide surface, whose
    // picture the preview starts with. Set once after creation.
    void attach(SlideShowPlayer& player, EffectsImage& mainSurface);

    EffectsImage& surface() const { return *m_surface; }

    // Movement beyond this many pixels along either axis ends the preview.
    static constexpr int MouseTolerance = 2;

protected:
    // The slide timer starts before the window shows.
    bool prepareShow() override;
    QRect showGeometry(const QRect& screen) const override;
    void startShow(const ProjectDocument& document) override;
    void stopShow() override;

private:
    EffectsImage* m_surface = nullptr;
    SlideShowPlayer* m_player = nullptr;
    EffectsImage* m_mainSurface = nullptr;
};

} // namespace gd
