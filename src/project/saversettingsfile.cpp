/*
 * Writes and reads the eight-line settings file of an installed saver: the kind digit, four text
 * lines and three flags. toLines and read use the same line order, and readKind opens the file
 * just to take its first line.
 */
#include "project/saversettingsfile.h"

#include "base/fieldreader.h"
#include "base/linefile.h"

namespace gd::SaverSettingsFile {

namespace {
// Flags are written as "1" or "0", and read treats only an exact "1" as on.
QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }
} // namespace

QStringList toLines(const SaverSettings& s)
{
    return {s.Kind,  s.Publisher,        s.WebSite,         s.EMail,
            s.Title, flag(s.ExitOnMouse), flag(s.ExitOnKey), flag(s.MusicEnabled)};
}

void write(const QString& path, const SaverSettings& settings)
{
    writeLines(path, toLines(settings));
}

ReadResult read(const QString& path, SaverSettings& s)
{
    auto reader = LineReader::open(path);
    if (!reader)
        return ReadResult::notOpened();
    return read(*reader, s);
}

ReadResult read(LineReader& reader, SaverSettings& s)
{
    // Text fields only: nothing here stops the reading.
    return FieldReader::readAll(reader, [&s](FieldReader& in) {
        // Kind is kept exactly as read, so an unknown digit is written back unchanged.
        s.Kind = in.text();
        s.Publisher = in.text();
        s.WebSite = in.text();
        s.EMail = in.text();
        s.Title = in.text();
        s.ExitOnMouse = in.text() == QLatin1String("1");
        s.ExitOnKey = in.text() == QLatin1String("1");
        s.MusicEnabled = in.text() == QLatin1String("1");
    });
}

std::optional<QString> readKind(const QString& path)
{
    auto reader = LineReader::open(path);
    if (!reader)
        return std::nullopt;
    // nullopt means only that the file could not be opened. Otherwise the result is whatever the
    // reader's first next() call gives.
    return reader->next();
}

} // namespace gd::SaverSettingsFile
