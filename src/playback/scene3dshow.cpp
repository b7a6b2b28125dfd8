#include "playback/scene3dshow.h"

namespace gd {

bool Scene3DShow::start(const QString& engineFolder, const QString& workingFolder, WId hostWindow,
                        QWidget* warnParent, const std::function<bool()>& keepWaiting)
{
    const auto outcome = m_launch.startAndWait(engineFolder, workingFolder, hostWindow, keepWaiting);
    if (outcome == EngineLaunch::StartOutcome::TimedOut)
        EngineLaunch::warnNotStarted(warnParent);
    return outcome == EngineLaunch::StartOutcome::Started;
}

} // namespace gd
