#pragma once

#include "scene/sceneparameters.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <memory>

namespace gd::scene {

// Draws one scene with OpenGL 3.3 core or OpenGL ES 3.0 shaders (no fixed
// function), as a pure function of the elapsed time: the caller owns the
// clock and the window. Shared by the engine and the scene editor's preview.
// Every call but the setters needs the caller's context current.
class SceneRenderer {
public:
    static constexpr int CameraCount = 4;

    SceneRenderer();
    ~SceneRenderer(); // call releaseResources() first, with the context current

    // Compiles the shaders and builds the meshes. False, with error filled,
    // when the context cannot run them.
    bool initialize(QString* error);
    void releaseResources();
    bool isInitialized() const;

    void setParameters(const SceneParameters& parameters);
    // The user's pictures; a null image stands for a picture that could not
    // be read and shows as a neutral colour. Uploaded on the next render.
    void setPictures(const QList<QImage>& pictures);
    // The wall picture; null shows the neutral colour.
    void setWallPicture(const QImage& picture);

    // Draws the frame at seconds since the start into the bound framebuffer
    // of size pixels, seen by camera (taken modulo CameraCount).
    void render(QSize pixels, double seconds, int camera);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace gd::scene
