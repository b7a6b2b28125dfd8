#include "sceneeditor/scenepreview.h"

#include <QOpenGLContext>
#include <QPainter>

namespace gd {

ScenePreview::ScenePreview(QWidget* parent) : QOpenGLWidget(parent)
{
    setFormat(wantedFormat());
    m_frameTimer.setInterval(33); // about 30 frames a second is plenty for a preview
    connect(&m_frameTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

QSurfaceFormat ScenePreview::wantedFormat()
{
    // Whatever the program's default format is, the shaders need 3.3 core.
    QSurfaceFormat wanted = QSurfaceFormat::defaultFormat();
    if (QOpenGLContext::openGLModuleType() == QOpenGLContext::LibGL) {
        wanted.setVersion(3, 3);
        wanted.setProfile(QSurfaceFormat::CoreProfile);
    }
    wanted.setDepthBufferSize(24);
    return wanted;
}

ScenePreview::~ScenePreview()
{
    // QOpenGLWidget destroys the context only after this part of the widget
    // is gone: release the scene now, with the context current, and stop the
    // context's farewell from calling back into what is left of this object.
    if (QOpenGLContext* own = context())
        disconnect(own, &QOpenGLContext::aboutToBeDestroyed, this, &ScenePreview::releaseScene);
    releaseScene();
}

void ScenePreview::releaseScene()
{
    if (!m_renderer.isInitialized() || !context())
        return;
    makeCurrent();
    m_renderer.releaseResources();
    doneCurrent();
}

void ScenePreview::setParameters(const scene::SceneParameters& parameters)
{
    m_parameters = parameters;
    m_renderer.setParameters(parameters);
    update();
}

void ScenePreview::setPictures(const QList<QImage>& pictures)
{
    m_renderer.setPictures(pictures);
    update();
}

void ScenePreview::setWallPicture(const QImage& picture)
{
    m_renderer.setWallPicture(picture);
    update();
}

void ScenePreview::initializeGL()
{
    // The renderer checks the context it got.
    connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &ScenePreview::releaseScene, Qt::UniqueConnection);
    QString error;
    if (!m_renderer.initialize(&error))
        m_failure = error;
    else
        m_failure.clear();
}

void ScenePreview::paintGL()
{
    if (m_renderer.isInitialized()) {
        m_renderer.render(size() * devicePixelRatioF(), double(m_clock.nsecsElapsed()) / 1e9, 0);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                     tr("No preview: %1").arg(m_failure));
}

void ScenePreview::showEvent(QShowEvent* event)
{
    QOpenGLWidget::showEvent(event);
    m_frameTimer.start();
}

void ScenePreview::hideEvent(QHideEvent* event)
{
    m_frameTimer.stop();
    QOpenGLWidget::hideEvent(event);
}

} // namespace gd
