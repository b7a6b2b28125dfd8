#pragma once

#include "playback/enginelaunch.h"

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>

namespace gd {

// The 3D show: the external engine started in a folder that holds its
// inputs, drawing full screen or inside a window it is given, until it ends
// by itself. Its hosts (the editor's "Prepare textures..." window and the
// installed 3D saver) watch it with the engine-gone rule of the end-of-show
// watch (engineEnded).
// Contract: GUI thread; an engine still running ends with the show object.
class Scene3DShow {
public:
    // Starts engineFolder/vantor.exe in workingFolder (hostWindow 0: full
    // screen) and waits, processing events, until it runs, the time limit
    // passes or keepWaiting (optional) returns false.
    EngineLaunch::StartOutcome start(const QString& engineFolder, const QString& workingFolder, WId hostWindow,
                                     const std::function<bool()>& keepWaiting = {});

    // The engine has run and ended. On a loaded machine it can come after
    // the time limit: one that has not come yet has not ended.
    bool engineEnded();
    bool engineSeen() const { return m_seen; }

private:
    EngineLaunch m_launch;
    bool m_seen = false;
};

} // namespace gd
