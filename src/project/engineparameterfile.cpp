/*
 * Writes and reads the 3D engine's seven-line parameter file. toLines() puts the screen size and
 * the document's fields in their fixed order, write() stores them as FileName in the given folder,
 * and read() takes them back in the same order. Reading never fails: anything unreadable keeps a
 * default or is clamped, and each such case adds one sentence to problems. The integer lines share
 * one helper; the camera and speed lines are checked inline.
 */
#include "project/engineparameterfile.h"

#include "base/folders.h"
#include "base/linefile.h"
#include "base/numbers.h"
#include "project/choicelists.h"
#include "project/projectdocument.h"

#include <algorithm>

namespace gd {

std::optional<double> parseTransitionSpeed(const QString& text)
{
    // Replaces on a copy, so "2,5" parses as 2.5 and the caller's text is unchanged.
    return parseDecimal(QString(text).replace(QLatin1Char(','), QLatin1Char('.')));
}

namespace EngineParameterFile {

namespace {

// One numbered line: the value, or the default with a problem.
int integerLine(LineReader& reader, const char* what, int low, int high, int fallback, QStringList& problems)
{
    const QString text = reader.next();
    // Trims before parsing, so " 12 " counts as 12; the problem message quotes the untrimmed text.
    const auto value = parseInteger(text.trimmed());
    if (!value) {
        problems << QStringLiteral("%1 line %2 (%3) is \"%4\", not a whole number; using %5")
                        .arg(QLatin1String(FileName))
                        .arg(reader.lineNumber())
                        .arg(QLatin1String(what), text)
                        .arg(fallback);
        return fallback;
    }
    if (*value < low || *value > high) {
        // For example, 120000 as the screen width becomes 100000, and the problem is reported.
        const int clamped = std::clamp(*value, low, high);
        problems << QStringLiteral("%1 line %2 (%3) is %4, outside %5 to %6; using %7")
                        .arg(QLatin1String(FileName))
                        .arg(reader.lineNumber())
                        .arg(QLatin1String(what))
                        .arg(*value)
                        .arg(low)
                        .arg(high)
                        .arg(clamped);
        return clamped;
    }
    return *value;
}

} // namespace

QString textureFilePath(const QString& folder, int number)
{
    // For number 3 this gives folder/temp_photos/3.jpg.
    return joinPath(joinPath(folder, QLatin1String(TextureFolderName)), QString::number(number) + QLatin1String(".jpg"));
}

QStringList toLines(const ProjectDocument& document, QSize screenSize)
{
    // The order here must match the order of the reads in read(). The speed goes out as the
    // field's text, which read() parses back with a comma allowed.
    return {QString::number(screenSize.width()),
            QString::number(screenSize.height()),
            QString::number(document.ScreenModeIndex),
            document.CameraOnSpacebar ? QStringLiteral("1") : QStringLiteral("0"),
            document.TransitionSpeed,
            QString::number(document.SceneIndex),
            QString::number(document.Textures.size())};
}

void write(const QString& folder, const ProjectDocument& document, QSize screenSize)
{
    writeLines(joinPath(folder, QLatin1String(FileName)), toLines(document, screenSize));
}

EngineParameters read(const QString& path, QStringList& problems)
{
    auto reader = LineReader::open(path);
    if (!reader) {
        problems << QStringLiteral("cannot read %1 (%2); starting with the default settings and no pictures")
                        .arg(QLatin1String(FileName), path);
        // An unreadable file gives the all-default parameters.
        return {};
    }
    return read(*reader, problems);
}

EngineParameters read(LineReader& reader, QStringList& problems)
{
    EngineParameters p;
    // The screen size is only range-checked, 0 to 100000, with 0 as its default.
    p.screenWidth = integerLine(reader, "screen width", 0, 100000, 0, problems);
    p.screenHeight = integerLine(reader, "screen height", 0, 100000, 0, problems);
    // The range follows the list: 0 to 28 for its 29 entries.
    p.screenMode = integerLine(reader, "screen mode", 0, int(ScreenModeList().size()) - 1, 0, problems);

    const QString camera = reader.next().trimmed();
    // Only "1" turns the camera on; text other than "0" is also reported.
    if (camera == QLatin1String("1"))
        p.cameraOnSpacebar = true;
    else if (camera != QLatin1String("0"))
        problems << QStringLiteral("%1 line 4 (camera on space bar) is \"%2\", not 1 or 0; using 0")
                        .arg(QLatin1String(FileName), camera);

    const QString speedText = reader.next().trimmed();
    const auto speed = parseTransitionSpeed(speedText);
    // Accepts 0 to 100000; otherwise the default of 30 stays.
    if (speed && *speed >= 0 && *speed <= 100000)
        p.transitionSpeed = *speed;
    else
        problems << QStringLiteral("%1 line 5 (transition speed) is \"%2\", not a speed; using 30")
                        .arg(QLatin1String(FileName), speedText);

    // Any scene position up to the custom scene, 16, is accepted; the texture count is capped at
    // MaxTextures.
    p.sceneIndex = integerLine(reader, "scene", 0, CustomScenePosition, 0, problems);
    p.textureCount = integerLine(reader, "texture count", 0, MaxTextures, 0, problems);
    return p;
}

} // namespace EngineParameterFile
} // namespace gd
