#pragma once

#include <QString>

namespace gd {

struct ProjectDocument;

// An installed saver keeps its media beside "info.dat" in its DataFolder, by
// file name; the project still holds the paths of the machine it was made on
// (perhaps Windows paths).

// DataFolder + separator + the file name part of a stored path.
QString pathInDataFolder(const QString& dataFolder, const QString& storedPath);

// Points every slide and music file into the DataFolder.
void pointMediaIntoDataFolder(ProjectDocument& document, const QString& dataFolder);

} // namespace gd
