#pragma once

#include "project/projectdocument.h"

#include <QPoint>
#include <QString>

namespace gd {

class FlashPlayer;

// The movie start shared by the preview window and the installed saver:
// load the movie, stop and rewind it, apply the project's loop, menu and
// quality settings, and play.
void startFlashMovie(FlashPlayer& player, const QString& moviePath, const ProjectDocument& document);

// The Flash players' mouse rule: the show ends once the cursor is more than
// 15 pixels away from where it was when the movie started, on either axis.
constexpr int FlashMouseTolerance = 15;
bool cursorLeftStart(QPoint start, QPoint now);

// Where an installed saver finds its movie: the DataFolder and the file name
// part of the stored path.
QString installedMoviePath(const QString& dataFolder, const QString& storedMovie);

} // namespace gd
