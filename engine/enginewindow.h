#pragma once

#include "scene/scenerenderer.h"

#include <QElapsedTimer>
#include <QOpenGLWindow>
#include <QPoint>
#include <QTimer>
#include <optional>

namespace gd::engine {

// GD_ENGINE_UNCAPPED=1, for benchmarks: swap interval 0 and no frame cap, as
// many frames as the processors allow.
bool uncappedFrameRate();

// The engine's one window: titled "Started" from before its first frame
// until it closes, full screen (or inside a host's window), drawing the scene continuously from the
// elapsed time. Input other than the camera key ends the program.
class EngineWindow : public QOpenGLWindow {
    Q_OBJECT
public:
    static constexpr int MouseSlack = 8; // pixels a mouse may wander before it ends the show

    EngineWindow(const scene::SceneParameters& parameters, QList<QImage> pictures, QImage wall,
                 bool cameraOnSpacebar);
    ~EngineWindow() override;

    void showOnScreen();
    // Draws inside the foreign X11 window `host` (a saver's window inside
    // XScreenSaver's) at its size, following its resizes; the program ends
    // when that window is destroyed. False when `host` names no window.
    bool showInside(quint64 host);

signals:
    // The scene cannot be drawn with this context; the message says why.
    void failed(const QString& message);

protected:
    void initializeGL() override;
    void paintGL() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void finish();
    void scheduleNextFrame();

    scene::SceneRenderer m_renderer;
    QElapsedTimer m_clock;
    QElapsedTimer m_fpsClock;
    int m_framesThisSecond = 0;
    double m_cpuSecondsAtLastReport = 0;
    int m_camera = 0;
    bool m_cameraOnSpacebar = false;
    bool m_finishing = false;
    std::optional<QPoint> m_firstMousePosition;
    QTimer m_nextFrame;        // holds the next frame back until the screen can show it
    qint64 m_frameStartNs = 0; // on m_clock
    bool m_uncapped = false;   // GD_ENGINE_UNCAPPED: as many frames as the processors allow
};

} // namespace gd::engine
