#pragma once

#include "base/readresult.h"
#include "project/projectdocument.h"

#include <QStringList>

namespace gd {

class LineReader;

// The .gld text format (also installed as "info.dat"): one value per line in
// a fixed order, each list as a count line and its items. No header, no
// version; the line order is the contract with every stored project.
namespace ProjectFile {

// The lines Save writes, in order: 22 + slides + effects + music + textures.
QStringList toLines(const ProjectDocument& document);

// Writes the file atomically; throws Failure when it cannot be written.
void write(const QString& path, const ProjectDocument& document);

// Reads into an existing document, applying each value as it is read. Reading
// stops at the first line that cannot be taken; every field before it stays
// applied and the rest keep their values. Lists are cleared when their count
// line is read, not before.
ReadResult read(const QString& path, ProjectDocument& document);
ReadResult read(LineReader& reader, ProjectDocument& document);

// Media named relative to the project file (as the bundled sample names its
// pictures, so that a copied folder still works) become full paths in
// projectFolder. Full paths, empty values and Windows-made paths ("C:\\...",
// "\\server\\...") are kept as they are.
void resolveRelativePaths(ProjectDocument& document, const QString& projectFolder);

} // namespace ProjectFile
} // namespace gd
