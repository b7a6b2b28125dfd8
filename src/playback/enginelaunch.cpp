#include "playback/enginelaunch.h"

#include "base/folders.h"
#include "platform/shell.h"
#include "platform/userdialogs.h"
#include "platform/windowfinder.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QTimer>

namespace gd::Engine {

namespace {
Q_LOGGING_CATEGORY(lcEngine, "glimmerdeck.engine", QtWarningMsg)
}

bool isRunning()
{
    return WindowFinder::instance().topLevelWindowExists(RunningTitle);
}

StartOutcome startAndWait(const QString& engineFolder, const QString& workingFolder,
                          const std::function<bool()>& keepWaiting, int timeoutMs)
{
    const QString program = joinPath(engineFolder, ProgramName);
    const bool handedOver = Shell::instance().open(program, {StartArgument}, workingFolder);
    qCDebug(lcEngine) << "start" << program << "in" << workingFolder << (handedOver ? "handed over" : "refused");

    const QDeadlineTimer deadline(timeoutMs);
    StartOutcome outcome = StartOutcome::TimedOut;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(WatchIntervalMs);
    const auto check = [&] {
        if (isRunning())
            outcome = StartOutcome::Started;
        else if (keepWaiting && !keepWaiting())
            outcome = StartOutcome::Abandoned;
        else if (!deadline.hasExpired())
            return;
        loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, check);
    if (isRunning())
        return StartOutcome::Started;
    poll.start();
    loop.exec();
    qCDebug(lcEngine) << "start outcome" << int(outcome);
    return outcome;
}

void warnNotStarted(QWidget* parent)
{
    UserDialogs::instance().warning(
        parent, {QStringLiteral("The 3D engine did not start."),
                 QStringLiteral("%1 showed no window within %2 seconds.").arg(ProgramName).arg(StartTimeoutMs / 1000)});
}

} // namespace gd::Engine
