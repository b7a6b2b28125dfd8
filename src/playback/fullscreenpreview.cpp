#include "playback/fullscreenpreview.h"

#include "base/failureguard.h"
#include "playback/cursormovement.h"
#include "project/projectdocument.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QMouseEvent>
#include <QScreen>

namespace gd {

FullScreenPreview::FullScreenPreview(const QString& objectName, int musicIntervalMs, const PreviewEndRules& rules,
                                     QWidget* parent)
    : QWidget(parent), m_rules(rules), m_music(musicIntervalMs, this)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Glimmerdeck"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_watch.setInterval(WatchIntervalMs);
    connect(&m_watch, &QTimer::timeout, this, [this] { runGuarded("preview watch", [this] { watch(); }); });
}

FullScreenPreview::~FullScreenPreview()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void FullScreenPreview::runPreview(const ProjectDocument& document)
{
    if (m_showing || isVisible() || !prepareShow())
        return;

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect place = showGeometry(area);
    // Without a window manager a bare full-screen request leaves the window
    // small, so the place is set first. A window larger than the screen
    // cannot take the full-screen state and is shown as it is.
    setGeometry(place);
    m_showing = true;
    if (place == area)
        showFullScreen();
    else
        show();
    raise();
    activateWindow();
    setFocus();

    runGuarded("preview start", [&] { startShow(document); });
    m_startCursor = QCursor::pos();
    m_lastCursor = m_startCursor;
    if (m_rules.movementStep) {
        setMouseTracking(true);
        for (QWidget* child : findChildren<QWidget*>())
            child->setMouseTracking(true);
    }
    // Keys go to whichever widget has the keyboard (a movie's view takes it);
    // the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
    if (m_rules.distanceFromStart)
        m_watch.start();
    runGuarded("preview music", [&] { m_music.start(document.MusicFiles, document.RestartMusic); });

    if (!m_showing) // ended while it started
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void FullScreenPreview::watch()
{
    if (!m_showing)
        return;
    if (movedBeyond(m_startCursor, QCursor::pos(), *m_rules.distanceFromStart)) {
        close();
        return;
    }
    watchTick();
}

bool FullScreenPreview::belongsToWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

bool FullScreenPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_showing)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        close();
        return true;
    case QEvent::MouseButtonPress:
        if (m_rules.mouseButton && belongsToWindow(watched)) {
            close();
            return true;
        }
        break;
    case QEvent::MouseMove:
        if (m_rules.movementStep && belongsToWindow(watched)) {
            const QPoint position = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const bool far = movedBeyond(m_lastCursor, position, *m_rules.movementStep);
            m_lastCursor = position;
            if (far)
                close();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FullScreenPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishShow();
    // Iconified by the window system: a preview left there would keep the
    // editor blocked and refuse the next preview, so it closes.
    if (event->spontaneous())
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void FullScreenPreview::finishShow()
{
    if (!m_showing)
        return;
    m_showing = false;
    m_watch.stop();
    QCoreApplication::instance()->removeEventFilter(this);
    runGuarded("preview stop", [this] { stopShow(); });
    runGuarded("preview music stop", [this] { m_music.stop(); });
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace gd
