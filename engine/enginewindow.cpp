#include "enginewindow.h"

#include "platform/hostwindow.h"
#include "project/enginecontract.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>

#include <algorithm>
#include <ctime>
#include <memory>

Q_LOGGING_CATEGORY(lcEngine, "glimmerdeck.engine", QtWarningMsg)

namespace gd::engine {

namespace {

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

} // namespace

bool uncappedFrameRate()
{
    return qEnvironmentVariableIntValue("GD_ENGINE_UNCAPPED") != 0;
}

EngineWindow::EngineWindow(const scene::SceneParameters& parameters, QList<QImage> pictures, QImage wall,
                           bool cameraOnSpacebar)
    : m_cameraOnSpacebar(cameraOnSpacebar)
{
    // The launcher watches for this title; it must exist before the first frame.
    setTitle(EngineContract::RunningTitle);
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::BlankCursor);
    m_uncapped = uncappedFrameRate();
    m_nextFrame.setSingleShot(true);
    m_nextFrame.setTimerType(Qt::PreciseTimer);
    connect(&m_nextFrame, &QTimer::timeout, this, qOverload<>(&EngineWindow::update));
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

bool EngineWindow::showInside(quint64 host)
{
    const std::optional<QSize> size = HostWindowFollower::sizeOf(host);
    if (!size)
        return false;
    // The scene takes the host's size when it is resized, and the engine
    // ends when it is destroyed (it would draw into a dead window).
    auto* follower = new HostWindowFollower(host, this);
    connect(follower, &HostWindowFollower::resized, this, [this](QSize to) { setGeometry(QRect(QPoint(), to)); });
    connect(follower, &HostWindowFollower::gone, this, [] { QCoreApplication::exit(0); });
    // A child window: no frame, no full-screen state, no place on top.
    setFlags(Qt::Widget | Qt::FramelessWindowHint);
    setParent(QWindow::fromWinId(WId(host)));
    setGeometry(QRect(QPoint(), *size));
    show();
    return true;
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
    m_cpuSecondsAtLastReport = processCpuSeconds();
}

void EngineWindow::paintGL()
{
    if (!m_renderer.isInitialized())
        return;
    m_frameStartNs = m_clock.nsecsElapsed();
    m_renderer.render(size() * devicePixelRatio(), double(m_clock.nsecsElapsed()) / 1e9, m_camera);
    ++m_framesThisSecond;
    if (m_fpsClock.elapsed() >= 1000) {
        // Frames per second of the wall clock, and per second of the CPU time
        // this process used (all its threads): the second stays meaningful
        // when other programs share the processors.
        const double cpuSeconds = processCpuSeconds();
        qCInfo(lcEngine, "fps %.1f cpu-fps %.1f", m_framesThisSecond * 1000.0 / double(m_fpsClock.restart()),
               m_framesThisSecond / std::max(cpuSeconds - m_cpuSecondsAtLastReport, 1e-6));
        m_cpuSecondsAtLastReport = cpuSeconds;
        m_framesThisSecond = 0;
    }
    // Motion comes from the clock, so a frame held back or dropped only
    // shows less often.
    scheduleNextFrame();
}

void EngineWindow::scheduleNextFrame()
{
    // With swap interval 1 the swap waits for the screen; a driver that
    // ignores it (Xvfb's software OpenGL) would let the scene spin as fast
    // as the processors allow, so the frame time is also capped here.
    const double hz = screen() && screen()->refreshRate() >= 1 ? screen()->refreshRate() : 60.0;
    const qint64 due = m_frameStartNs + qint64(1e9 / hz);
    const qint64 waitMs = m_uncapped ? 0 : (due - m_clock.nsecsElapsed()) / 1000000;
    if (waitMs <= 0)
        update();
    else
        m_nextFrame.start(int(waitMs));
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
