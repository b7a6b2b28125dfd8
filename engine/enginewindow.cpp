#include "enginewindow.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>

Q_LOGGING_CATEGORY(lcEngine, "glimmerdeck.engine", QtWarningMsg)

namespace gd::engine {

EngineWindow::EngineWindow(const scene::SceneParameters& parameters, QList<QImage> pictures, QImage wall,
                           bool cameraOnSpacebar)
    : m_cameraOnSpacebar(cameraOnSpacebar)
{
    // The launcher watches for this title; it must exist before the first frame.
    setTitle(QStringLiteral("Started"));
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BlankCursor);
    m_renderer.setParameters(parameters);
    m_renderer.setPictures(pictures);
    m_renderer.setWallPicture(wall);
}

EngineWindow::~EngineWindow()
{
    makeCurrent();
    m_renderer.releaseResources();
    doneCurrent();
}

void EngineWindow::showOnScreen()
{
    // Without a window manager showFullScreen() alone leaves a small window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    raise();
    requestActivate();
}

void EngineWindow::initializeGL()
{
    QString error;
    if (!m_renderer.initialize(&error)) {
        emit failed(error);
        return;
    }
    m_clock.start();
    m_fpsClock.start();
}

void EngineWindow::paintGL()
{
    if (!m_renderer.isInitialized())
        return;
    m_renderer.render(size() * devicePixelRatio(), double(m_clock.nsecsElapsed()) / 1e9, m_camera);
    ++m_framesThisSecond;
    if (m_fpsClock.elapsed() >= 1000) {
        qCInfo(lcEngine, "fps %.1f", m_framesThisSecond * 1000.0 / double(m_fpsClock.restart()));
        m_framesThisSecond = 0;
    }
    // Swap intervals are not honoured everywhere, so motion comes from the
    // clock and the next frame is simply asked for.
    update();
}

void EngineWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && m_cameraOnSpacebar) {
        if (!event->isAutoRepeat())
            m_camera = (m_camera + 1) % scene::SceneRenderer::CameraCount;
        return;
    }
    finish();
}

void EngineWindow::mousePressEvent(QMouseEvent*) { finish(); }

void EngineWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The first report only says where the pointer rests; a small tremor is not a wish to stop.
    const QPoint position = event->globalPosition().toPoint();
    if (!m_firstMousePosition) {
        m_firstMousePosition = position;
        return;
    }
    if ((position - *m_firstMousePosition).manhattanLength() > MouseSlack)
        finish();
}

void EngineWindow::finish()
{
    if (m_finishing)
        return;
    m_finishing = true;
    hide(); // the "Started" window goes away at once
    QGuiApplication::quit();
}

} // namespace gd::engine
