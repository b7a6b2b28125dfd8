#include "playback/flashmovie.h"

#include "base/folders.h"
#include "playback/cursormovement.h"
#include "platform/flashplayer.h"

#include <cstdlib>

namespace gd {

void startFlashMovie(FlashPlayer& player, const QString& moviePath, const ProjectDocument& document)
{
    player.setMovie(moviePath);
    player.StopPlay();
    player.Stop();
    player.Rewind();
    player.setLoop(document.FlashLoop);
    player.setMenu(document.FlashMenu);
    if (document.FlashQualityIndex == 0)
        player.setQuality2(QStringLiteral("High"));
    else if (document.FlashQualityIndex == 1)
        player.setQuality2(QStringLiteral("Low"));
    player.Play();
}

bool cursorLeftStart(QPoint start, QPoint now)
{
    return movedBeyond(start, now, FlashMouseTolerance);
}

QString installedMoviePath(const QString& dataFolder, const QString& storedMovie)
{
    return joinPath(dataFolder, fileNamePart(storedMovie));
}

} // namespace gd
