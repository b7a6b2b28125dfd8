/*
 * Builds the playback object for the saved saver kind, one concrete Show per SaverKind. Only the
 * slide show is tied to the window: it plays the window's own slide player. A value outside the
 * listed kinds gives null.
 */
#include "app/savershows.h"

#include "app/mainwindow.h"
#include "playback/flashshow.h"
#include "playback/scene3dshow.h"
#include "playback/slideshow.h"
#include "playback/videoshow.h"

namespace gd {

std::unique_ptr<Show> makeSaverShow(SaverKind kind, TForm1& window)
{
    switch (kind) {
    case SaverKind::SlideShow:
        return std::make_unique<SlideShow>(window.slideShowPlayer());
    case SaverKind::Scene3D:
        return std::make_unique<Scene3DShow>();
    case SaverKind::FlashMovie:
        return std::make_unique<FlashShow>();
    case SaverKind::VideoMovie:
        return std::make_unique<VideoShow>();
    }
    return nullptr;
}

} // namespace gd
