/*
 * Thin wrappers that apply the Flash cursor tolerance and find an installed saver's movie inside
 * its data folder.
 */
#include "playback/flashmovie.h"

#include "playback/cursormovement.h"
#include "project/installedproject.h"

namespace gd {

bool cursorLeftStart(QPoint start, QPoint now)
{
    return movedBeyond(start, now, FlashMouseTolerance);
}

QString installedMoviePath(const QString& dataFolder, const QString& storedMovie)
{
    return pathInDataFolder(dataFolder, storedMovie);
}

} // namespace gd
