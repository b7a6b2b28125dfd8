#pragma once

#include "base/readresult.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace gd {

class LineReader;

// "info2.dat" in an installed saver's DataFolder: which kind it is, who made
// it, and the end user's three choices. Exactly 8 lines, no header.
struct SaverSettings {
    QString Kind;       // "1" slide show, "2" 3D, "3" Flash, "4" video; kept as read
    QString Publisher;
    QString WebSite;
    QString EMail;
    QString Title;
    bool ExitOnMouse = true;
    bool ExitOnKey = true;
    bool MusicEnabled = true;

    bool operator==(const SaverSettings&) const = default;
};

namespace SaverSettingsFile {

inline constexpr char FileName[] = "info2.dat";

QStringList toLines(const SaverSettings& settings);
void write(const QString& path, const SaverSettings& settings); // throws Failure

// Lines in order; a flag is on only when its line is exactly "1"; lines past
// the end read as empty. Fails only when the file cannot be opened.
ReadResult read(const QString& path, SaverSettings& settings);
ReadResult read(LineReader& reader, SaverSettings& settings);

// Line 1 alone, as the settings box's OK reads it before rewriting the file.
std::optional<QString> readKind(const QString& path);

} // namespace SaverSettingsFile
} // namespace gd
