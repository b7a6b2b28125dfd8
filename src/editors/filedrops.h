#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace gd {

class PictureFormatRegistry;

// Local files dropped from a file manager, in the order dropped, whose
// extension the picture open dialog offers (a registry entry with that
// extension, any case). Other files, folders and remote addresses are skipped.
QStringList droppedPictureFiles(const QList<QUrl>& urls, const PictureFormatRegistry& registry);

// The first dropped local file that names an existing project (".gld", any
// case); empty when there is none.
QString droppedProjectFile(const QList<QUrl>& urls);

} // namespace gd
