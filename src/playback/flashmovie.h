#pragma once

#include "playback/showendwatch.h"

#include <QPoint>
#include <QString>

namespace gd {

// The Flash players' mouse rule: the show ends once the cursor is more than
// 15 pixels away from where it was when the movie started, on either axis.
constexpr int FlashMouseTolerance = FlashCursorDistance;
bool cursorLeftStart(QPoint start, QPoint now);

// Where an installed saver finds its movie: the DataFolder and the file name
// part of the stored path.
QString installedMoviePath(const QString& dataFolder, const QString& storedMovie);

} // namespace gd
