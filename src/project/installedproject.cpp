/*
 * Redirects stored media paths into an installed saver's data folder, keeping only each path's
 * file name.
 */
#include "project/installedproject.h"

#include "base/folders.h"
#include "project/projectdocument.h"

namespace gd {

QString pathInDataFolder(const QString& dataFolder, const QString& storedPath)
{
    return joinPath(dataFolder, fileNamePart(storedPath));
}

void pointMediaIntoDataFolder(ProjectDocument& document, const QString& dataFolder)
{
    // Only slides and music are redirected; textures, the Flash movie and the video file keep
    // their stored paths.
    for (QString& slide : document.Slides)
        slide = pathInDataFolder(dataFolder, slide);
    for (QString& music : document.MusicFiles)
        music = pathInDataFolder(dataFolder, music);
}

} // namespace gd
