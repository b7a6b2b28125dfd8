#pragma once

#include "playback/enginelaunch.h"

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>

class QWidget;

namespace gd {

// The 3D show: the external engine started in a folder that holds its
// inputs, drawing full screen or inside a window it is given, until it ends
// by itself. Its hosts (the editor's "Prepare textures..." window and the
// installed 3D saver) watch it with the engine-gone rule of the end-of-show
// watch (engineRunning).
// Contract: GUI thread; an engine still running ends with the show object.
class Scene3DShow {
public:
    // Starts engineFolder/vantor.exe in workingFolder (hostWindow 0: full
    // screen) and waits, processing events, until it runs. A start that fails
    // is reported in a warning over warnParent. keepWaiting (optional) ends
    // the wait when it returns false. True when the engine runs.
    bool start(const QString& engineFolder, const QString& workingFolder, WId hostWindow, QWidget* warnParent,
               const std::function<bool()>& keepWaiting = {});

    bool engineRunning() const { return m_launch.isRunning(); }

private:
    EngineLaunch m_launch;
};

} // namespace gd
