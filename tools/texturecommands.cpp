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

namespace {

int runTextures(const QStringList& args)
{
    if (args.size() != 3 || args[0] != QLatin1String("export"))
        return gd::tool::usageError(QStringLiteral("usage: textures export PROJECT.gld FOLDER"));
    gd::ProjectDocument document = gd::ProjectDocument::atProgramStart();
    // A project that breaks off part-way is used as far as it was read, as
    // the editor's Open command does.
    if (gd::ProjectFile::read(args[1], document) == gd::ReadResult::notOpened())
        return gd::tool::usageError(QStringLiteral("cannot read the project %1").arg(args[1]));

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize screenSize = screen ? screen->size() : QSize();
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
