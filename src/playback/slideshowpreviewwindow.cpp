/*
 * Builds the editor's full-screen preview. attach() wraps the shared player and the main surface
 * in a SlideShow that the preview host takes over. prepareShow() starts the player's timer before
 * the base class shows the window, and fails while nothing is attached.
 */
#include "playback/slideshowpreviewwindow.h"

#include "playback/slideshow.h"
#include "playback/slideshowplayer.h"

namespace gd {

TForm2::TForm2(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TForm2"), 10, showEndRules(SaverKind::SlideShow, ShowHost::EditorPreview), {},
                        parent)
{
}

TForm2::~TForm2() = default;

void TForm2::attach(SlideShowPlayer& player, EffectsImage& mainSurface, std::function<QString()> editorPicture)
{
    m_player = &player;
    auto show = std::make_unique<SlideShow>(player, &mainSurface, std::move(editorPicture));
    m_slideShow = show.get();
    setShow(std::move(show));
}

QList<EffectsImage*> TForm2::surfaces() const
{
    return m_slideShow ? m_slideShow->surfaces() : QList<EffectsImage*>{};
}

bool TForm2::prepareShow()
{
    if (!m_player)
        return false;
    m_player->startTimer();
    return FullScreenPreview::prepareShow();
}

QRect TForm2::showGeometry(const QRect& screens) const
{
    // Keeps the screens' top-left corner and grows the rectangle by 5 pixels in width and height.
    return QRect(screens.topLeft(), screens.size() + QSize(5, 5));
}

} // namespace gd
