// vantor.exe: Glimmerdeck's 3D engine. Started with the argument "8" in a
// folder that holds "3dtemp.dat", temp_photos/, Profiles/ and textures/; shows
// the chosen scene full screen until a key (other than the camera key), a
// mouse button or a mouse movement ends it. Started by a saver inside
// XScreenSaver's window, it draws inside the window named by the launcher
// instead; it always ends with the program that started it. Problems with the inputs are
// reported on standard error, one line each, and the show goes on with what
// there is; only a missing display or OpenGL ends it with status 1.
#include "engineinputs.h"
#include "enginewindow.h"
#include "scene/sceneparameters.h"

#include "base/folders.h"
#include "project/enginecontract.h"
#include "project/engineparameterfile.h"

#include <QDir>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QRandomGenerator>
#include <QSurfaceFormat>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

void report(const QString& line)
{
    std::fprintf(stderr, "vantor.exe: %s\n", qPrintable(line));
}

// The engine must not outlive the program that started it: a screen saver's
// host ends its saver with SIGTERM or SIGKILL, and an engine left behind
// would stay on the unlocked desktop. The kernel sends SIGTERM when the
// parent ends; a parent that ended before the request is seen at once.
void endWithParent()
{
    bool given = false;
    const qint64 parent = qEnvironmentVariable(gd::EngineContract::ParentVariable).toLongLong(&given);
    if (!given)
        return;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != pid_t(parent))
        _exit(0);
}

bool displayAvailable()
{
    // Qt aborts when it cannot reach the display; say it plainly instead.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace gd;
    endWithParent();
    if (!displayAvailable()) {
        report(QStringLiteral("no display to show the scene on (DISPLAY is not set)"));
        return 1;
    }
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 3);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setDepthBufferSize(24);
    // Never faster than the screen (the window also caps the frame time).
    format.setSwapInterval(engine::uncappedFrameRate() ? 0 : 1);
    QSurfaceFormat::setDefaultFormat(format);
    // The window paces its frames itself; Qt's 5 ms pause before every
    // update would cost a sixth of each frame at 30 fps.
    if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
        qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QGuiApplication app(argc, argv);

    {
        QOpenGLContext probe;
        if (!probe.create()) {
            report(QStringLiteral("OpenGL is not available on this display; the 3D scene cannot be shown"));
            return 1;
        }
        const QSurfaceFormat got = probe.format();
        if (!probe.isOpenGLES() && std::pair(got.majorVersion(), got.minorVersion()) < std::pair(3, 3)) {
            report(QStringLiteral("OpenGL %1.%2 is too old; the 3D scene needs OpenGL 3.3")
                       .arg(got.majorVersion())
                       .arg(got.minorVersion()));
            return 1;
        }
    }

    const QString folder = QDir::currentPath();
    QStringList problems;
    const EngineParameters settings =
        EngineParameterFile::read(joinPath(folder, QLatin1String(EngineParameterFile::FileName)), problems);
    const int scene = engine::resolveScenePosition(settings.sceneIndex, *QRandomGenerator::global());
    const engine::LoadedScene loaded = engine::loadScene(folder, scene, problems);
    const QImage wall = engine::loadWallPicture(folder, loaded.wallTextureName, problems);
    const QList<QImage> pictures = engine::loadPictures(folder, settings.textureCount, problems);
    for (const QString& problem : std::as_const(problems))
        report(problem);

    engine::EngineWindow window(scene::sceneParameters(loaded.profile, scene, settings.transitionSpeed), pictures,
                                wall, settings.cameraOnSpacebar);
    int status = 0;
    QObject::connect(&window, &engine::EngineWindow::failed, &app, [&](const QString& message) {
        report(QStringLiteral("OpenGL cannot draw the scene: ") + message);
        status = 1;
        window.hide();
        QGuiApplication::exit(1);
    });
    bool inHost = false;
    const quint64 host = qEnvironmentVariable(EngineContract::HostWindowVariable).toULongLong(&inHost, 0);
    if (inHost && !window.showInside(host)) {
        report(QStringLiteral("the window %1 to draw in does not exist").arg(host));
        return 1;
    }
    if (!inHost)
        window.showOnScreen();
    const int loopStatus = app.exec();
    return status ? status : loopStatus;
}
