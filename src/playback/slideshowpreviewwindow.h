#pragma once

#include "playback/fullscreenpreview.h"

#include <functional>

namespace gd {

class EffectsImage;
class SlideShow;
class SlideShowPlayer;

// The editor's full-screen slide show preview: the preview host, a little
// larger than the screens, over the slide show (one surface per monitor).
// Any key, any mouse button or a mouse movement of more than 2 pixels ends
// it. It starts on the picture the editor shows (the first slide when it
// shows none), decoded for the monitor, not taken from the editor's small
// hidden surface.
class TForm2 : public FullScreenPreview {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The slide show, the main window's (hidden) slide surface, which draws
    // nothing while a preview shows, and the path of the picture the editor
    // shows (empty: none). Set once after creation.
    void attach(SlideShowPlayer& player, EffectsImage& mainSurface,
                std::function<QString()> editorPicture = {});

    // The surface of the primary monitor; surfaces(): one per monitor.
    EffectsImage& surface() const { return *surfaces().first(); }
    QList<EffectsImage*> surfaces() const;

    // Movement beyond this many pixels along either axis ends the preview.
    static constexpr int MouseTolerance = SlideMovementStep;

protected:
    // The slide timer (the editor's, stopped while it edits) starts before the window shows.
    bool prepareShow() override;
    QRect showGeometry(const QRect& screens) const override;

private:
    SlideShowPlayer* m_player = nullptr;
    SlideShow* m_slideShow = nullptr;
};

} // namespace gd
