#include "playback/scene3dshow.h"

namespace gd {

EngineLaunch::StartOutcome Scene3DShow::start(const QString& engineFolder, const QString& workingFolder,
                                              WId hostWindow, const std::function<bool()>& keepWaiting)
{
    m_seen = false;
    const auto outcome = m_launch.startAndWait(engineFolder, workingFolder, hostWindow, keepWaiting);
    m_seen = outcome == EngineLaunch::StartOutcome::Started;
    return outcome;
}

bool Scene3DShow::engineEnded()
{
    if (m_launch.isRunning()) {
        m_seen = true;
        return false;
    }
    return m_seen;
}

} // namespace gd
