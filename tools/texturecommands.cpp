// The 3D engine's textures: the texture export of a project into a folder.

#include "jsonoutput.h"
#include "programregistry.h"
#include "toolcommand.h"

#include "base/failure.h"
#include "playback/textureexport.h"
#include "project/projectfile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>

#include <xcb/xcb.h>

namespace {

// Lines 1 and 2 hold the screen of the machine that writes the file. The
// tool runs on the offscreen platform, whose screen is made up: ask the X
// server when there is one.
QSize desktopScreenSize()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    QSize size;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem)
            size = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);
    }
    xcb_disconnect(connection);
    if (size.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            size = screen->size();
    }
    return size;
}

int runTextures(const QStringList& args)
{
    if (args.size() != 3 || args[0] != QLatin1String("export"))
        return gd::tool::usageError(QStringLiteral("usage: textures export PROJECT.gld FOLDER"));
    gd::ProjectDocument document = gd::ProjectDocument::atProgramStart();
    // A project that breaks off part-way is used as far as it was read, as
    // the editor's Open command does.
    if (gd::ProjectFile::read(args[1], document) == gd::ReadResult::notOpened())
        return gd::tool::usageError(QStringLiteral("cannot read the project %1").arg(args[1]));

    const QSize screenSize = desktopScreenSize();
    gd::TextureExport::Result result;
    try {
        result = gd::TextureExport::run(document, args[2], screenSize, gd::tool::programRegistry());
    } catch (const gd::Failure& failure) {
        QTextStream(stderr) << "glimmerdeck-tool: " << failure.what() << '\n';
        return gd::tool::ExitFailed;
    }
    gd::tool::printJson({{QStringLiteral("textures"), result.textures}, {QStringLiteral("progress"), result.progress}});
    return gd::tool::ExitOk;
}

} // namespace

GD_TOOL_COMMAND("textures", "textures export PROJECT.gld FOLDER", runTextures);
