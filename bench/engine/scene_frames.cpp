// Draws scenes as the engine does, without a window: into an offscreen
// framebuffer at a fixed time, so two builds can be compared pixel for pixel,
// and timed without presenting, so the drawing alone can be profiled.
//   scene_frames FOLDER --out DIR [--size WxH] [--time SECONDS] [--scenes "0 1 ..."]
//       one PNG per scene, DIR/scene-N.png, the frame at SECONDS
//   scene_frames FOLDER --bench FRAMES [--size WxH] [--scenes "0 1 ..."]
//       the median milliseconds per frame of each scene (glFinish after
//       every frame), by the wall clock and in CPU time of all the process's
//       threads (the second stays meaningful on a busy machine)
// FOLDER is laid out as for vantor.exe (Profiles/, textures/, temp_photos/
// with 1.jpg .. 4.jpg); scripts/engine-scenes.sh makes one.
#include "engineinputs.h"
#include "scene/sceneparameters.h"
#include "scene/scenerenderer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

#include <vector>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace gd;

namespace {

int usage()
{
    std::fprintf(stderr, "usage: scene_frames FOLDER (--out DIR | --bench FRAMES) [--size WxH] [--time SECONDS] "
                         "[--scenes \"0 1 ...\"]\n");
    return 2;
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    QSurfaceFormat::setDefaultFormat(format);
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString folder = args.first();
    QString out;
    int benchFrames = 0;
    QSize size(1920, 1080);
    double time = 4.0;
    QList<int> scenes;
    for (int i = 0; i <= 16; ++i)
        scenes << i;
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == QLatin1String("--out")) {
            out = value;
        } else if (key == QLatin1String("--bench")) {
            benchFrames = value.toInt();
        } else if (key == QLatin1String("--size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            if (wh.size() != 2)
                return usage();
            size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (key == QLatin1String("--time")) {
            time = value.toDouble();
        } else if (key == QLatin1String("--scenes")) {
            scenes.clear();
            for (const QString& s : value.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                scenes << s.toInt();
        } else {
            return usage();
        }
    }
    if ((out.isEmpty() && benchFrames <= 0) || size.isEmpty())
        return usage();
    if (!out.isEmpty())
        QDir().mkpath(out);

    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface)) {
        std::fprintf(stderr, "no OpenGL context\n");
        return 1;
    }
    QOpenGLFramebufferObject fbo(size, QOpenGLFramebufferObject::Depth);
    for (const int position : std::as_const(scenes)) {
        QStringList problems;
        // The random position is drawn as the first bundled scene, so runs compare.
        const int scene = position == engine::RandomScenePosition ? 0 : position;
        const engine::LoadedScene loaded = engine::loadScene(folder, scene, problems);
        scene::SceneRenderer renderer;
        renderer.setParameters(scene::sceneParameters(loaded.profile, scene, 30));
        renderer.setPictures(engine::loadPictures(folder, 4, problems));
        renderer.setWallPicture(engine::loadWallPicture(folder, loaded.wallTextureName, problems));
        QString error;
        if (!renderer.initialize(&error)) {
            std::fprintf(stderr, "scene %d: %s\n", position, qPrintable(error));
            return 1;
        }
        fbo.bind();
        if (!out.isEmpty()) {
            renderer.render(size, time, 0);
            fbo.toImage().save(QDir(out).filePath(QStringLiteral("scene-%1.png").arg(position)));
        } else {
            renderer.render(size, 0, 0); // uploads and warms up
            context.functions()->glFinish();
            // The median frame: a busy machine makes some frames slow, not the median.
            std::vector<double> wall, cpu;
            for (int f = 0; f < benchFrames; ++f) {
                QElapsedTimer clock;
                clock.start();
                const double cpuStart = cpuSeconds();
                renderer.render(size, 2.0 + f / 60.0, 0);
                context.functions()->glFinish();
                cpu.push_back((cpuSeconds() - cpuStart) * 1e3);
                wall.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            std::printf("scene %d: %.2f ms per frame, %.2f ms CPU\n", position, median(wall), median(cpu));
            std::fflush(stdout);
        }
        renderer.releaseResources();
    }
    return 0;
}
