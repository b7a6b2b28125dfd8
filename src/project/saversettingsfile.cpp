#include "project/saversettingsfile.h"

#include "base/linefile.h"

namespace gd::SaverSettingsFile {

namespace {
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
    s.Kind = reader.next();
    s.Publisher = reader.next();
    s.WebSite = reader.next();
    s.EMail = reader.next();
    s.Title = reader.next();
    s.ExitOnMouse = reader.next() == QLatin1String("1");
    s.ExitOnKey = reader.next() == QLatin1String("1");
    s.MusicEnabled = reader.next() == QLatin1String("1");
    return ReadResult::success();
}

std::optional<QString> readKind(const QString& path)
{
    auto reader = LineReader::open(path);
    if (!reader)
        return std::nullopt;
    return reader->next();
}

} // namespace gd::SaverSettingsFile
