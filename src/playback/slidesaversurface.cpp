/*
 * Sets up and starts the installed slide saver. prepare() makes the slide panel fill the window
 * and re-places the surfaces on every resize. placeSurfaces() keeps one EffectsImage per monitor
 * area, with the main surface on the primary monitor. start() places the surfaces, plays the
 * player on all of them, shows the first slide and begins the end watch.
 */
#include "playback/slidesaversurface.h"

#include "base/failureguard.h"
#include "effects/effectsimage.h"
#include "playback/slideshowplayer.h"
#include "playback/showarea.h"

#include <QEvent>
#include <QVBoxLayout>
#include <QWidget>

namespace gd {

SlideSaverSurface::SlideSaverSurface(QWidget& window, QWidget& slidePanel, EffectsImage& surface,
                                     SlideShowPlayer& player, const SaverRunValues& values)
    : m_window(window), m_panel(slidePanel), m_surface(surface), m_player(player), m_values(values)
{
}

SlideSaverSurface::~SlideSaverSurface() = default;

QList<EffectsImage*> SlideSaverSurface::surfaces() const
{
    return QList<EffectsImage*>{&m_surface} + m_otherSurfaces;
}

void SlideSaverSurface::prepare()
{
    keepFillingParent(m_panel);
    // Without the layout, the per-monitor geometries set in placeSurfaces() are not overridden.
    delete m_panel.layout(); // the surfaces are placed per monitor
    m_panel.setEnabled(true);
    m_panel.show();
    m_panel.raise();
    m_surface.setEnabled(true);
    m_surface.show();
    m_surface.setToolTip(QString());
    keepFollowingResizes(m_panel, [this] { placeSurfaces(); });
}

void SlideSaverSurface::placeSurfaces()
{
    QList<QRect> areas = monitorAreas(m_window);
    const QRect primary = showArea(m_window);
    // Removing the primary area and putting it first gives areas[0] to m_surface with no duplicate
    // area left in the list.
    areas.removeOne(primary);
    areas.prepend(primary);
    // There is one extra surface for each area beyond the first. With three monitors there are
    // two, named monitorSurface2 and monitorSurface3.
    while (m_otherSurfaces.size() < areas.size() - 1) {
        auto* surface = new EffectsImage(&m_panel);
        surface->setObjectName(QStringLiteral("monitorSurface%1").arg(m_otherSurfaces.size() + 2));
        m_otherSurfaces << surface;
        surface->show();
    }
    while (m_otherSurfaces.size() > areas.size() - 1)
        delete m_otherSurfaces.takeLast();
    const QList<EffectsImage*> all = surfaces();
    for (int i = 0; i < all.size(); ++i)
        all[i]->setGeometry(areas[i].translated(-m_panel.pos()));
}

void SlideSaverSurface::start(const ProjectDocument&)
{
    placeSurfaces();
    runGuarded("slide saver start", [this] {
        m_player.play(surfaces(), saverHost(m_values));
        m_player.showFirstSlide();
    });
    watchForEnd(m_window, SaverKind::SlideShow, m_values);
}

} // namespace gd
