#include "playback/scene3dsaversurface.h"

#include "base/failureguard.h"

#include <QApplication>

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace gd {

namespace {

// The black 3D panel. Its still picture (a cube in perspective) is what the
// display settings' little preview shows of a 3D saver.
class Scene3DPanel final : public QWidget {
public:
    explicit Scene3DPanel(QWidget* parent, bool showStill) : QWidget(parent), m_showStill(showStill)
    {
        setObjectName(QStringLiteral("scene3DPanel"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_showStill)
            return;
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(width(), height()) * 0.42;
        const QPointF centre = QRectF(rect()).center();
        const QPointF depth(side * 0.35, -side * 0.3);
        const QRectF front(centre - QPointF(side / 2 + depth.x() / 2, side / 2 + depth.y() / 2), QSizeF(side, side));
        const QRectF back = front.translated(depth);
        painter.setPen(QPen(QColor(90, 170, 255), std::max<qreal>(1.0, side / 40)));
        painter.setBrush(QColor(30, 60, 110, 160));
        painter.drawRect(back);
        for (const auto& corner : {&QRectF::topLeft, &QRectF::topRight, &QRectF::bottomLeft, &QRectF::bottomRight})
            painter.drawLine((front.*corner)(), (back.*corner)());
        painter.setBrush(QColor(40, 90, 160, 200));
        painter.drawRect(front);
        QFont font = painter.font();
        font.setPixelSize(std::max(8, int(side * 0.4)));
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(234, 233, 215));
        painter.drawText(front, Qt::AlignCenter, QStringLiteral("3D"));
    }

private:
    bool m_showStill;
};

// Keeps the panel the size of its container.
class FillFollower final : public QObject {
public:
    FillFollower(QWidget* panel, QObject* parent) : QObject(parent), m_panel(panel) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            m_panel->setGeometry(static_cast<QWidget*>(watched)->rect());
        return false;
    }

private:
    QWidget* m_panel;
};

} // namespace

Scene3DSaverSurface::Scene3DSaverSurface(QWidget* window, QWidget* container, const SaverRunValues& values)
    : m_window(window), m_container(container), m_values(values)
{
    m_panel = new Scene3DPanel(container, values.preview);
    m_panel->hide();
}

Scene3DSaverSurface::~Scene3DSaverSurface() = default;

void Scene3DSaverSurface::prepare()
{
    m_panel->setGeometry(m_container->rect());
    m_container->installEventFilter(new FillFollower(m_panel, m_panel));
    m_panel->show();
    m_panel->raise();
}

void Scene3DSaverSurface::start(const ProjectDocument&)
{
    // The engine reads the staged textures and "3dtemp.dat" itself and is
    // started on activation. Without a window manager nothing activates a
    // new window, so ask for the focus and take the step once the window is
    // up in any case (activate() starts the engine only once).
    if (m_values.preview || !m_window)
        return;
    m_window->activateWindow();
    QTimer::singleShot(0, m_panel, [this] { runGuarded("3D activation", [this] { activate(); }); });
}

void Scene3DSaverSurface::activate()
{
    // Only the running saver starts the engine, and only once: the window
    // becomes active again when the engine hands the focus back.
    if (m_values.preview || m_engineStarted || !m_window)
        return;
    m_engineStarted = true;
    startEngine();
}

void Scene3DSaverSurface::startEngine()
{
    QWidget* window = m_window;
    // Inside a host's window (XScreenSaver's) the engine draws into ours;
    // a window that is a child of another is never made a top-level one.
    const bool embedded = window->windowHandle() && window->windowHandle()->parent();
    WId host = 0;
    if (embedded) {
        host = window->winId();
    } else {
        // Out of the engine's way: borderless, one pixel, behind everything.
        window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint);
        window->setWindowState(Qt::WindowNoState);
        window->setMinimumSize(1, 1);
        window->setGeometry(0, 0, 1, 1);
        window->show();
        window->lower();
    }
    const auto outcome = m_show.start(m_values.dataFolder, m_values.dataFolder, host,
                                      [this] { return m_window && m_window->isVisible(); });
    if (!m_window || outcome == EngineLaunch::StartOutcome::Abandoned)
        return;
    // The watch follows the engine from now on, also one that a loaded
    // machine brings up after the time limit while the warning is up: the
    // saver, warning and all, ends when it has come and gone.
    watchForEnd(
        *window, SaverKind::Scene3D, m_values,
        [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        },
        [this] { return !m_show.engineEnded(); });
    if (outcome == EngineLaunch::StartOutcome::TimedOut) {
        window->unsetCursor();
        EngineLaunch::warnNotStarted(window);
        if (!m_window || (m_show.engineSeen() && !m_show.engineEnded()))
            return;
        if (endWatch())
            endWatch()->stop();
        window->close();
    }
}

} // namespace gd
