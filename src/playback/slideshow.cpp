/*
 * Places the slide show's surfaces on the stage and drives the shared player. prepare() records
 * the stage and follows its resizes, once for each stage surface. placeSurfaces() keeps one
 * EffectsImage child of the stage per monitor area, primary first, and tells the player when the
 * surfaces it plays were resized. start() quiets the optional surface, places and clears the
 * surfaces, then plays and shows the first picture. stop() stops only the player; the surfaces
 * stay.
 */
#include "playback/slideshow.h"

#include "effects/effectsimage.h"
#include "playback/showarea.h"
#include "playback/slideshowplayer.h"

#include <QWidget>

namespace gd {

SlideShow::SlideShow(SlideShowPlayer& player, EffectsImage* quietSurface, std::function<QString()> firstPicture)
    : m_player(player), m_quietSurface(quietSurface), m_firstPicture(std::move(firstPicture))
{
}

SlideShow::~SlideShow() = default;

QList<EffectsImage*> SlideShow::surfaces() const
{
    QList<EffectsImage*> all;
    // A surface deleted elsewhere reads as null through its QPointer and is left out.
    for (const QPointer<EffectsImage>& surface : m_surfaces)
        if (surface)
            all << surface;
    return all;
}

bool SlideShow::prepare(const ShowStage& stage, QStringList*)
{
    m_stage = stage;
    // A stage surface that is already followed does not get a second resize callback. The callback
    // also checks that its surface is still the stage, so resizes of an earlier stage are ignored.
    if (m_followed != stage.surface) {
        m_followed = stage.surface;
        keepFollowingResizes(*stage.surface, [this, surface = QPointer<QWidget>(stage.surface)] {
            if (surface && surface == m_stage.surface)
                placeSurfaces();
        });
    }
    return true;
}

// One surface per monitor, the primary monitor's first; one monitor (or a
// host's window): the whole stage.
void SlideShow::placeSurfaces()
{
    QWidget* stage = m_stage.surface;
    if (!stage)
        return;
    const QWidget& window = *stage->window();
    QList<QRect> areas = monitorAreas(window);
    const QRect primary = showArea(window);
    areas.removeOne(primary);
    areas.prepend(primary);
    // The stage's position inside the window; the monitor areas are shifted by it into stage
    // coordinates.
    const QPoint offset = stage->mapTo(&window, QPoint(0, 0));
    // Destroyed surfaces are dropped first, so the counts below cover live surfaces only.
    m_surfaces.removeAll(nullptr);
    while (m_surfaces.size() < areas.size()) {
        auto* surface = new EffectsImage(stage);
        surface->setFocusPolicy(Qt::NoFocus);
        // The first surface is named abcEffectsImage1; the later ones are named monitorSurface2,
        // monitorSurface3 and so on.
        surface->setObjectName(m_surfaces.isEmpty() ? QStringLiteral("abcEffectsImage1")
                                                    : QStringLiteral("monitorSurface%1").arg(m_surfaces.size() + 1));
        surface->setToolTip(QString());
        surface->setCursorHidden(true);
        surface->show();
        m_surfaces << surface;
    }
    while (m_surfaces.size() > areas.size())
        delete m_surfaces.takeLast();
    for (int i = 0; i < m_surfaces.size(); ++i)
        m_surfaces[i]->setGeometry(areas[i].translated(-offset));
    // Reported only when the player plays exactly these surfaces in this order; before start(),
    // nothing is reported.
    if (!m_player.playedSurfaces().isEmpty() && m_player.playedSurfaces() == surfaces())
        m_player.surfacesResized();
}

void SlideShow::start(const ProjectDocument&)
{
    if (m_quietSurface)
        m_quietSurface->setEnabled(false);
    placeSurfaces();
    for (EffectsImage* surface : surfaces())
        surface->clearPicture(); // the show puts its first picture at once
    m_player.play(surfaces(), m_stage.host);
    // Without a callback, the empty path makes the player start on the document's first slide.
    m_player.showFirstSlide(m_firstPicture ? m_firstPicture() : QString());
}

void SlideShow::stop()
{
    m_player.stopPlaying();
}

} // namespace gd
