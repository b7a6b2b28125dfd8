/*
 * Starts the 3D engine as a child QProcess and, through a local event loop, waits until one of
 * four things happens: the engine counts as running, the caller gives up, the deadline passes, or
 * the launched process ends. With a host window, a running process is enough to count as running.
 * Without one, WindowFinder must see the window titled with the engine's running title. The
 * destructor ends an engine that is still running. warnNotStarted() reports a failed start through
 * UserDialogs.
 */
#include "playback/enginelaunch.h"

#include "base/folders.h"
#include "platform/userdialogs.h"
#include "platform/windowfinder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>

namespace gd {

namespace {
Q_LOGGING_CATEGORY(lcEngine, "glimmerdeck.scene3d", QtWarningMsg)
}

EngineLaunch::EngineLaunch() = default;

EngineLaunch::~EngineLaunch()
{
    // Asks the engine to end, and kills it if it has not ended after 2 s; this can block for up to
    // about 4 s.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(2000))
            m_process->kill();
        m_process->waitForFinished(2000);
    }
}

bool EngineLaunch::startedWindowExists()
{
    return WindowFinder::instance().topLevelWindowExists(EngineContract::RunningTitle);
}

bool EngineLaunch::isRunning() const
{
    if (!m_process || m_process->state() != QProcess::Running)
        return false;
    // With a host window the engine does not have to show its own window, so a running process
    // counts as started.
    return m_hostWindow != 0 || startedWindowExists();
}

EngineLaunch::StartOutcome EngineLaunch::startAndWait(const QString& engineFolder, const QString& workingFolder,
                                                      WId hostWindow, const std::function<bool()>& keepWaiting,
                                                      int timeoutMs)
{
    // The old engine is killed first, because the make_unique below destroys its QProcess.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(2000);
    }
    m_hostWindow = hostWindow;
    const QString program = joinPath(engineFolder, EngineContract::ProgramName);
    // A child of ours rather than a detached program, so that it ends with
    // us (see EngineContract); its problem lines reach our standard error.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::ForwardedChannels);
    m_process->setWorkingDirectory(workingFolder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(EngineContract::ParentVariable),
                       QString::number(QCoreApplication::applicationPid()));
    // When there is no host window, an inherited host variable is removed so it cannot reach the
    // engine.
    if (hostWindow)
        environment.insert(QString::fromLatin1(EngineContract::HostWindowVariable), QString::number(hostWindow));
    else
        environment.remove(QString::fromLatin1(EngineContract::HostWindowVariable));
    m_process->setProcessEnvironment(environment);
    if (QFileInfo(program).isExecutable())
        m_process->start(QFileInfo(program).absoluteFilePath(), {EngineContract::StartArgument});
    qCDebug(lcEngine) << "start" << program << "in" << workingFolder << "host window" << hostWindow;

    const QDeadlineTimer deadline(timeoutMs);
    StartOutcome outcome = StartOutcome::TimedOut;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(WatchIntervalMs);
    bool launched = false; // an engine that ran and ended has failed, there is no waiting for it
    // Checks are made in order: Started first, then Abandoned when keepWaiting() returns false.
    // Otherwise it keeps waiting only while the deadline has not passed and a launched engine has
    // not ended. An engine that crashes after launch ends the wait as TimedOut.
    const auto done = [&] {
        if (isRunning())
            outcome = StartOutcome::Started;
        else if (keepWaiting && !keepWaiting())
            outcome = StartOutcome::Abandoned;
        else if (!deadline.hasExpired() && !(launched && m_process->state() == QProcess::NotRunning))
            return false;
        return true;
    };
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // Blocks for up to timeoutMs inside the deadline's time; one check follows at once, so an
    // immediate result never enters the loop.
    launched = m_process->waitForStarted(timeoutMs);
    if (!done()) {
        poll.start();
        loop.exec();
    }
    qCDebug(lcEngine) << "start outcome" << int(outcome);
    return outcome;
}

void EngineLaunch::warnNotStarted(QWidget* parent)
{
    // Integer division gives whole seconds; for example, 2500 ms would show as 2.
    UserDialogs::instance().warning(parent, {QStringLiteral("The 3D engine did not start."),
                                             QStringLiteral("%1 showed no window within %2 seconds.")
                                                 .arg(EngineContract::ProgramName)
                                                 .arg(StartTimeoutMs / 1000)});
}

} // namespace gd
