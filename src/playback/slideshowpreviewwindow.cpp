#include "playback/slideshowpreviewwindow.h"

#include "effects/effectsimage.h"
#include "playback/showarea.h"
#include "playback/slideshowplayer.h"
#include "project/projectdocument.h"

namespace gd {

TForm2::TForm2(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TForm2"), 10, showEndRules(SaverKind::SlideShow, ShowHost::EditorPreview),
                        parent)
{
    m_surface = new EffectsImage(this);
    m_surface->setObjectName(QStringLiteral("abcEffectsImage1"));
    m_surface->setFocusPolicy(Qt::NoFocus);
}

TForm2::~TForm2() = default;

void TForm2::attach(SlideShowPlayer& player, EffectsImage& mainSurface, std::function<QString()> editorPicture)
{
    m_player = &player;
    m_mainSurface = &mainSurface;
    m_editorPicture = std::move(editorPicture);
}

QList<EffectsImage*> TForm2::surfaces() const
{
    return QList<EffectsImage*>{m_surface} + m_otherSurfaces;
}

bool TForm2::prepareShow()
{
    if (!m_player)
        return false;
    m_player->startTimer();
    return true;
}

QRect TForm2::showGeometry(const QRect& screen) const
{
    return QRect(screen.topLeft(), screen.size() + QSize(5, 5));
}

// One surface per monitor, the primary monitor's first; one monitor: the
// whole window.
void TForm2::placeSurfaces()
{
    QList<QRect> areas = monitorAreas(*this);
    const QRect primary = showArea(*this);
    areas.removeOne(primary);
    areas.prepend(primary);
    while (m_otherSurfaces.size() < areas.size() - 1) {
        auto* surface = new EffectsImage(this);
        surface->setFocusPolicy(Qt::NoFocus);
        surface->setObjectName(QStringLiteral("monitorSurface%1").arg(m_otherSurfaces.size() + 2));
        m_otherSurfaces << surface;
    }
    while (m_otherSurfaces.size() > areas.size() - 1)
        delete m_otherSurfaces.takeLast();
    const QList<EffectsImage*> all = surfaces();
    for (int i = 0; i < all.size(); ++i) {
        all[i]->setGeometry(areas[i]);
        all[i]->setCursorHidden(true);
        all[i]->clearPicture(); // the show puts its first picture at once
        all[i]->show();
    }
}

void TForm2::startShow(const ProjectDocument&)
{
    m_mainSurface->setEnabled(false); // draws nothing while the preview runs
    placeSurfaces();
    m_player->play(surfaces(), ShowHost::EditorPreview);
    m_player->showFirstSlide(m_editorPicture ? m_editorPicture() : QString());
}

void TForm2::stopShow()
{
    m_player->stopPlaying();
}

} // namespace gd
