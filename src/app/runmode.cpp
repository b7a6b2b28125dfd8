#include "app/runmode.h"

#include <QFileInfo>

namespace gd {

QString launchSwitchFrom(const QStringList& arguments)
{
    return arguments.isEmpty() ? QString() : arguments.first().toLower();
}

RunMode runModeFrom(const QString& launchSwitch)
{
    if (launchSwitch.size() < 2)
        return RunMode::Editor;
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
    if (!candidate.endsWith(QLatin1String(".gld"), Qt::CaseInsensitive))
        return {};
    const QFileInfo file(candidate);
    return file.isFile() ? file.absoluteFilePath() : QString();
}

const char* runModeName(RunMode mode)
{
    switch (mode) {
    case RunMode::Editor: return "Editor";
    case RunMode::Settings: return "Settings";
    case RunMode::Preview: return "Preview";
    case RunMode::Saver: return "Saver";
    }
    return "Editor";
}

} // namespace gd
