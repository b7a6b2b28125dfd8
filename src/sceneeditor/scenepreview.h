#pragma once

#include "scene/scenerenderer.h"

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>

namespace gd {

// A small live view of a scene, drawn by the engine's scene code. It runs
// only while visible; without a usable OpenGL it says so in its frame.
class ScenePreview : public QOpenGLWidget {
    Q_OBJECT
public:
    explicit ScenePreview(QWidget* parent = nullptr);
    // The context the scene's shaders need: 3.3 core where OpenGL is desktop OpenGL.
    static QSurfaceFormat wantedFormat();
    ~ScenePreview() override;

    void setParameters(const scene::SceneParameters& parameters);
    void setPictures(const QList<QImage>& pictures);
    void setWallPicture(const QImage& picture);

    const scene::SceneParameters& parameters() const { return m_parameters; }
    // Why the view cannot draw; empty while it can.
    QString failure() const { return m_failure; }

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void releaseScene();

    scene::SceneRenderer m_renderer;
    scene::SceneParameters m_parameters;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QString m_failure;
};

} // namespace gd
