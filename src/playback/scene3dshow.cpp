/*
 * Plays the 3D kind. In a host's preview area prepare() puts a painted still picture on the
 * surface. Elsewhere start() defers startEngine() to the event loop, and startEngine() launches
 * the external engine through EngineLaunch and waits on it. Three flags tie the calls together:
 * m_started allows one start per object, m_seen records that the engine has run, and m_failed
 * marks a start that never came. running() and engineEnded() combine these flags for the end
 * watch.
 */
#include "playback/scene3dshow.h"

#include "base/failureguard.h"
#include "playback/showarea.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace gd {

namespace {

// What a host's small preview area shows of a 3D saver: a cube in
// perspective on black.
class Scene3DStill final : public QWidget {
public:
    explicit Scene3DStill(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("scene3DPanel"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setRenderHint(QPainter::Antialiasing);
        // Worked example for a 400 x 300 surface: side is 126 and depth is (44.1, -37.8), so the
        // front face's top-left corner is (114.95, 105.9). The back face is shifted by depth,
        // which keeps the pair centred.
        const qreal side = std::min(width(), height()) * 0.42;
        const QPointF centre = QRectF(rect()).center();
        // The negative y lifts the back face, so the cube recedes toward the upper right.
        const QPointF depth(side * 0.35, -side * 0.3);
        const QRectF front(centre - QPointF(side / 2 + depth.x() / 2, side / 2 + depth.y() / 2), QSizeF(side, side));
        const QRectF back = front.translated(depth);
        painter.setPen(QPen(QColor(90, 170, 255), std::max<qreal>(1.0, side / 40)));
        painter.setBrush(QColor(30, 60, 110, 160));
        painter.drawRect(back);
        // These are member pointers to QRectF's corner getters, and each line joins matching
        // corners of the front and back faces.
        for (const auto& corner : {&QRectF::topLeft, &QRectF::topRight, &QRectF::bottomLeft, &QRectF::bottomRight})
            painter.drawLine((front.*corner)(), (back.*corner)());
        // The front face is drawn last, over the edges and the back face.
        painter.setBrush(QColor(40, 90, 160, 200));
        painter.drawRect(front);
        QFont font = painter.font();
        // The 8 px floor keeps the label visible in a tiny preview area.
        font.setPixelSize(std::max(8, int(side * 0.4)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(234, 233, 215));
        painter.drawText(front, Qt::AlignCenter, QStringLiteral("3D"));
    }
};

} // namespace

Scene3DShow::Scene3DShow() = default;
Scene3DShow::~Scene3DShow() = default;

bool Scene3DShow::prepare(const ShowStage& stage, QStringList*)
{
    m_stage = stage;
    // The stage is copied first for drawsInOwnWindow() and start(), and !m_still keeps a second
    // prepare from adding another still.
    if (stage.host == ShowHost::SaverPreviewArea && !m_still && stage.surface) {
        m_still = new Scene3DStill(stage.surface);
        // The lambda holds its own QPointer, so resizes after the still is deleted are skipped.
        keepFollowingResizes(*stage.surface, [still = m_still, surface = stage.surface] {
            if (still)
                still->setGeometry(surface->rect());
        });
        m_still->show();
        m_still->raise();
    }
    return true;
}

bool Scene3DShow::drawsInOwnWindow() const
{
    // In "/s" with no foreign window this gives true; under XScreenSaver hostWindow is set and it
    // gives false.
    return m_stage.host != ShowHost::SaverPreviewArea && m_stage.hostWindow == 0;
}

void Scene3DShow::start(const ProjectDocument&)
{
    if (m_stage.host == ShowHost::SaverPreviewArea || !m_stage.surface || m_started)
        return;
    m_started = true;
    // The surface is the context, so the call is dropped if the surface is destroyed before the
    // event loop runs it.
    QTimer::singleShot(0, m_stage.surface, [this] { runGuarded("3D start", [this] { startEngine(); }); });
}

EngineLaunch::StartOutcome Scene3DShow::startEngine()
{
    // startEngine is public and can be called without start(), so the flags are set here too.
    m_started = true;
    m_seen = m_failed = false;
    QPointer<QWidget> surface = m_stage.surface;
    const auto outcome = m_launch.startAndWait(m_stage.engineFolder, m_stage.engineFolder, m_stage.hostWindow,
                                               [surface] { return surface && surface->window()->isVisible(); });
    m_seen = outcome == EngineLaunch::StartOutcome::Started;
    if (outcome == EngineLaunch::StartOutcome::TimedOut) {
        if (surface)
            surface->window()->unsetCursor();
        EngineLaunch::warnNotStarted(surface ? surface->window() : nullptr);
        // An engine that came while the warning was up plays on, and the
        // show ends when it has gone.
        m_failed = !m_seen && !m_launch.isRunning();
    } else if (outcome == EngineLaunch::StartOutcome::Abandoned) {
        // An abandoned wait counts as no engine, so running() turns false.
        m_failed = true;
    }
    return outcome;
}

bool Scene3DShow::engineEnded()
{
    // Seeing the engine running sets m_seen. engineEnded is therefore true only after it has run
    // and stopped; an engine that never came stays false.
    if (m_launch.isRunning()) {
        m_seen = true;
        return false;
    }
    return m_seen;
}

bool Scene3DShow::running()
{
    // It is false after a failed start or after the engine has ended; before the engine appears it
    // stays true.
    return !m_failed && !engineEnded();
}

} // namespace gd
