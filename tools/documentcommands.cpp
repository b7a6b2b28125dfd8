// The file-format commands: dump a project, settings file or scene profile as
// JSON, and write a read project or profile back with the program's writer.
#include "jsonoutput.h"
#include "toolcommand.h"

#include "project/saversettingsfile.h"
#include "base/failure.h"
#include "project/projectfile.h"
#include "sceneprofile/sceneprofile.h"

#include <QFileInfo>
#include <QJsonArray>

namespace gd::tool {

namespace {

// Turns a stored list position into that list's entry text, so a dump shows a name rather than a
// bare number. A position below zero, or at or past the end of the list, gives JSON null; for
// example, 3 in a three-entry list gives null.
QJsonValue listPositionJson(int position, const QStringList& entries)
{
    if (position < 0 || position >= entries.size())
        return QJsonValue(QJsonValue::Null);
    return entries.at(position);
}

// An argument naming a file to read must at least exist as a readable file;
// the file's own reading may still fail, which is the command's result.
bool checkReadable(const QString& path, QString& message)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        message = QStringLiteral("no such file: %1").arg(path);
        return false;
    }
    // A directory exists but fails isFile, so it is reported as unreadable rather than missing.
    if (!info.isFile() || !info.isReadable()) {
        message = QStringLiteral("cannot read: %1").arg(path);
        return false;
    }
    return true;
}

// The Open command's reading: the slide and music lists are cleared before
// the file is read, every other field starts at the program's start value.
ReadResult openProject(const QString& path, ProjectDocument& document)
{
    document = ProjectDocument::atProgramStart();
    document.Slides.clear();
    document.MusicFiles.clear();
    // The reader's result is returned unchanged, for the caller to report or ignore.
    return ProjectFile::read(path, document);
}

QJsonObject projectJson(const ProjectDocument& d, const ReadResult& result)
{
    // SelectedEffects is copied position by position into a JSON array of numbers.
    QJsonArray effects;
    for (int position : d.SelectedEffects)
        effects.append(position);
    // Keys follow the document's field names. The extra "read" entry carries the read result, so a
    // file whose reading failed part-way still dumps its fields next to where reading stopped.
    return {
        {QStringLiteral("Slides"), stringListJson(d.Slides)},
        {QStringLiteral("SlideOrder"), d.SlideOrder},
        {QStringLiteral("StretchToScreen"), d.StretchToScreen},
        {QStringLiteral("SlideInterval"), d.SlideInterval},
        {QStringLiteral("EffectDuration"), d.EffectDuration},
        {QStringLiteral("EffectSpeed"), d.EffectSpeed},
        {QStringLiteral("EffectSize"), d.EffectSize},
        {QStringLiteral("SelectedEffects"), effects},
        {QStringLiteral("MusicFiles"), stringListJson(d.MusicFiles)},
        {QStringLiteral("RestartMusic"), d.RestartMusic},
        {QStringLiteral("BackgroundColour"), d.BackgroundColour},
        {QStringLiteral("Textures"), stringListJson(d.Textures)},
        {QStringLiteral("CameraOnSpacebar"), d.CameraOnSpacebar},
        {QStringLiteral("ScreenModeIndex"), d.ScreenModeIndex},
        {QStringLiteral("TransitionSpeed"), d.TransitionSpeed},
        {QStringLiteral("SceneIndex"), d.SceneIndex},
        {QStringLiteral("FlashMovie"), d.FlashMovie},
        {QStringLiteral("FlashLoop"), d.FlashLoop},
        {QStringLiteral("FlashMenu"), d.FlashMenu},
        {QStringLiteral("FlashQualityIndex"), d.FlashQualityIndex},
        {QStringLiteral("VideoFile"), d.VideoFile},
        {QStringLiteral("VideoLoop"), d.VideoLoop},
        {QStringLiteral("read"), readResultJson(result)},
    };
}

QJsonObject profileJson(const SceneProfile& p, const ReadResult& result)
{
    return {
        {QStringLiteral("ZoomFactor"), p.ZoomFactor},
        {QStringLiteral("ZoomPanning"), p.ZoomPanning},
        {QStringLiteral("ZoomPanSpeed"), p.ZoomPanSpeed},
        {QStringLiteral("TopSpeed"), p.TopSpeed},
        {QStringLiteral("Brightness"), p.Brightness},
        {QStringLiteral("Spheres"), p.Spheres},
        {QStringLiteral("Segments"), p.Segments},
        {QStringLiteral("Shininess"), p.Shininess},
        {QStringLiteral("EntityTexture"), p.EntityTexture},
        {QStringLiteral("WallTexture"), QString::fromLatin1(SceneProfileFile::WallTextureName)},
        {QStringLiteral("FogMode"), listPositionJson(p.FogMode, FogModeList())},
        {QStringLiteral("FogRed"), p.FogRed},
        {QStringLiteral("FogGreen"), p.FogGreen},
        {QStringLiteral("FogBlue"), p.FogBlue},
        {QStringLiteral("FogRange"), p.FogRange},
        {QStringLiteral("TextureFlag"), listPositionJson(p.TextureFlag, TextureFlagList())},
        {QStringLiteral("MaxBlocks"), p.MaxBlocks},
        {QStringLiteral("BackSegments"), p.BackSegments},
        {QStringLiteral("read"), readResultJson(result)},
    };
}

QJsonObject settingsJson(const SaverSettings& s, const ReadResult& result)
{
    // Same shape as the other dumps: the settings' fields plus the read result under "read".
    return {
        {QStringLiteral("Kind"), s.Kind},
        {QStringLiteral("Publisher"), s.Publisher},
        {QStringLiteral("WebSite"), s.WebSite},
        {QStringLiteral("EMail"), s.EMail},
        {QStringLiteral("Title"), s.Title},
        {QStringLiteral("ExitOnMouse"), s.ExitOnMouse},
        {QStringLiteral("ExitOnKey"), s.ExitOnKey},
        {QStringLiteral("MusicEnabled"), s.MusicEnabled},
        {QStringLiteral("read"), readResultJson(result)},
    };
}

// Writes with the program's writer; a write failure is a failed command.
template <typename Write>
int writeOutput(Write write)
{
    // Only gd::Failure is caught and turned into a message. Its exit status is ExitUsage, which
    // comes from usageError, not ExitFailed.
    try {
        write();
    } catch (const Failure& failure) {
        return usageError(QString::fromStdString(failure.what()));
    }
    return ExitOk;
}

int runProject(const QStringList& args)
{
    // value(0) yields an empty string when no arguments were given, so the verb checks below fall
    // through to the usage message instead of indexing past the end.
    const QString verb = args.value(0);
    QString message;
    // Both the verb and the exact argument count must match; "dump A B" is a usage error.
    if (verb == QLatin1String("dump") && args.size() == 2) {
        if (!checkReadable(args[1], message))
            return usageError(message);
        ProjectDocument document;
        const ReadResult result = openProject(args[1], document);
        printJson(projectJson(document, result));
        return ExitOk;
    }
    if (verb == QLatin1String("resave") && args.size() == 3) {
        if (!checkReadable(args[1], message))
            return usageError(message);
        ProjectDocument document;
        // The read result is not looked at, so resave writes the document as it stands after
        // reading.
        openProject(args[1], document);
        // The lambda captures by reference and runs before writeOutput returns, so args and
        // document are still alive when it runs.
        return writeOutput([&] { ProjectFile::write(args[2], document); });
    }
    return usageError(QStringLiteral("usage: project dump FILE | project resave IN OUT"));
}

int runSettings(const QStringList& args)
{
    QString message;
    // The size test comes first, so args[0] is only read when two arguments exist.
    if (args.size() == 2 && args[0] == QLatin1String("dump")) {
        if (!checkReadable(args[1], message))
            return usageError(message);
        SaverSettings settings;
        const ReadResult result = SaverSettingsFile::read(args[1], settings);
        printJson(settingsJson(settings, result));
        return ExitOk;
    }
    return usageError(QStringLiteral("usage: settings dump FILE"));
}

int runProfile(const QStringList& args)
{
    const QString verb = args.value(0);
    QString message;
    if (verb == QLatin1String("dump") && args.size() == 2) {
        if (!checkReadable(args[1], message))
            return usageError(message);
        SceneProfile profile;
        const ReadResult result = SceneProfileFile::read(args[1], profile);
        printJson(profileJson(profile, result));
        return ExitOk;
    }
    if (verb == QLatin1String("resave") && args.size() == 3) {
        if (!checkReadable(args[1], message))
            return usageError(message);
        SceneProfile profile;
        // As with projects, the profile is written as it stands after reading, whatever the read
        // result.
        SceneProfileFile::read(args[1], profile);
        return writeOutput([&] { SceneProfileFile::write(args[2], profile); });
    }
    return usageError(QStringLiteral("usage: profile dump FILE | profile resave IN OUT"));
}

} // namespace

// Each line defines a static object whose constructor adds the command to the tool's table under
// its name before main runs.
GD_TOOL_COMMAND("project", "project dump FILE | project resave IN OUT", runProject);
GD_TOOL_COMMAND("settings", "settings dump FILE", runSettings);
GD_TOOL_COMMAND("profile", "profile dump FILE | profile resave IN OUT", runProfile);

} // namespace gd::tool
