/*
 * Turns the command line into a run mode, and into the text printed for help or version.
 * launchSwitchFrom lower-cases the first argument, and runModeFrom maps a switch by its second
 * character; isEditorSwitch and runModeName build on that mapping. projectFileArgument and
 * commandLineInformation each read the first argument on their own.
 */
#include "app/runmode.h"

#include <QFileInfo>

namespace gd {

QString launchSwitchFrom(const QStringList& arguments)
{
    return arguments.isEmpty() ? QString() : arguments.first().toLower();
}

RunMode runModeFrom(const QString& launchSwitch)
{
    // A switch of zero or one character, such as the empty one from a bare command line or a lone
    // "/", has no second character to test, so it opens the editor.
    if (launchSwitch.size() < 2)
        return RunMode::Editor;
    // The character is lower-cased here too, so callers need not pass launchSwitchFrom's result.
    // "/S", "-s" and "/saver" all give Saver, and "/p 1234" passed as one argument gives Preview.
    switch (launchSwitch.at(1).toLower().unicode()) {
    case u'c': return RunMode::Settings;
    case u'p': return RunMode::Preview;
    case u's': return RunMode::Saver;
    default: return RunMode::Editor;
    }
}

bool isEditorSwitch(const QString& launchSwitch)
{
    return runModeFrom(launchSwitch) == RunMode::Editor;
}

QString projectFileArgument(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString& candidate = arguments.first();
    // The extension is tested before the file system is asked, so a switch such as "/s" never
    // reaches QFileInfo. "Show.GLD" passes this test.
    if (!candidate.endsWith(QLatin1String(".gld"), Qt::CaseInsensitive))
        return {};
    const QFileInfo file(candidate);
    // A directory or a missing path that ends in .gld gives an empty result, so the run-mode rules
    // decide as usual.
    return file.isFile() ? file.absoluteFilePath() : QString();
}

std::optional<QString> commandLineInformation(const QStringList& arguments, const QString& programName)
{
    if (arguments.isEmpty())
        return std::nullopt;
    const QString& first = arguments.first();
    // The version line is built for both requests; help appends it after the usage line.
    const QString version = QStringLiteral("Glimmerdeck %1\n").arg(QString::fromLatin1(GD_VERSION));
    if (first == QLatin1String("--version"))
        return version;
    // Only an exact, case-sensitive match counts: "--HELP" or "-help" gives nothing, and the
    // program goes on to its run mode.
    if (first != QLatin1String("--help") && first != QLatin1String("-h"))
        return std::nullopt;
    return QStringLiteral("Usage: %1 [PROJECT.gld | /s | /p WINDOW-ID | /c]\n").arg(programName) + version
           + QStringLiteral("Designs screensavers from pictures, music, a video, a Flash movie or a 3D scene;\n"
                            "a copy named TITLE.scr is the screensaver itself.\n"
                            "\n"
                            "  (no argument)   start the editor\n"
                            "  PROJECT.gld     start the editor with this project\n"
                            "  /s              run the screensaver full screen (in XSCREENSAVER_WINDOW when set)\n"
                            "  /p WINDOW-ID    draw the screensaver into the X11 window WINDOW-ID\n"
                            "  /c              show the screensaver's settings box\n"
                            "  -h, --help      print this help and exit\n"
                            "  --version       print the version and exit\n");
}

const char* runModeName(RunMode mode)
{
    switch (mode) {
    case RunMode::Editor: return "Editor";
    case RunMode::Settings: return "Settings";
    case RunMode::Preview: return "Preview";
    case RunMode::Saver: return "Saver";
    }
    // Reached only for a value outside the four enumerators, such as one cast from an integer; it
    // reads as the editor.
    return "Editor";
}

} // namespace gd
