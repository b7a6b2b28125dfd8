/*
 * Picks the surface the installed saver draws on for the saved editor page, and gives each surface
 * the window and the run values. The slide-show and music pages share one slide surface, built on
 * the given panel and the window's slide surface and player. The 3D surface is placed in the
 * window's central widget, and an unlisted page gives null.
 */
#include "app/saversurfaces.h"

#include "app/mainwindow.h"
#include "playback/flashsaversurface.h"
#include "playback/scene3dsaversurface.h"
#include "playback/slidesaversurface.h"
#include "playback/videosaversurface.h"

namespace gd {

std::unique_ptr<SaverSurface> makeSaverSurface(EditorPage kind, TForm1& window, QWidget& slidePanel,
                                               const SaverRunValues& values)
{
    switch (kind) {
    case EditorPage::SlideShow:
    case EditorPage::Music: // no kind: the page stays the slide show
        return std::make_unique<SlideSaverSurface>(window, slidePanel, window.slideSurface(),
                                                   window.slideShowPlayer(), values);
    case EditorPage::VideoMovie:
        return std::make_unique<VideoSaverSurface>(window, values);
    case EditorPage::Scene3D:
        return std::make_unique<Scene3DSaverSurface>(&window, window.centralWidget(), values);
    case EditorPage::FlashMovie:
        return std::make_unique<FlashSaverSurface>(&window, values);
    }
    return nullptr;
}

} // namespace gd
