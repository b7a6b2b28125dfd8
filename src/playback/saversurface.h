#pragma once

#include "playback/showendwatch.h"
#include "project/saverkind.h"
#include "project/projectdocument.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace gd {

// What an installed saver knows at start besides its project: how it was
// started and the end user's choices from "info2.dat".
struct SaverRunValues {
    bool preview = false;     // "/p" (inside a host's preview window) rather than "/s"
    bool exitOnMouse = false;
    bool exitOnKey = false;
    bool musicEnabled = false;
    QString dataFolder;       // where "info.dat", "info2.dat" and the media are
};

// The installed saver's host: "/s" (also inside XScreenSaver's window) or a
// host's preview area ("/p").
inline ShowHost saverHost(const SaverRunValues& values)
{
    return values.preview ? ShowHost::SaverPreviewArea : ShowHost::Saver;
}

// The player surface of one kind inside the main window when the program
// runs as the installed screensaver. The main window decides the kind, loads
// the project and starts the music; the surface owns everything of its
// player after that, and ends the saver through requestHostClose() (its exit
// rules) or by closing the window.
// Contract: created in the main window's creation handler, lives as long as
// the window; all calls on the GUI thread, in this order:
// prepare() once, start() once, activate() on every activation.
class SaverSurface {
public:
    virtual ~SaverSurface();

    // Creation step: the surface becomes visible and fills the window.
    virtual void prepare() = 0;
    // Show step: play the loaded project (slides and music already point
    // into the DataFolder; the movie and video are pointed there here).
    virtual void start(const ProjectDocument& document) = 0;
    // Activation step, each time the main window becomes active.
    virtual void activate() {}

    // The end-of-show watch of the saver, once it watches.
    ShowEndWatch* endWatch() const { return m_endWatch.get(); }

    // Watches `window` for the end of the show by the kind's rules in this
    // host; when a rule ends it, beforeEnd (optional) stops what plays and
    // the saver ends: a movement that closes directly closes the window,
    // everything else goes through the host's close request.
    void watchForEnd(QWidget& window, SaverKind kind, const SaverRunValues& values,
                     std::function<void()> beforeEnd = {}, std::function<bool()> engineRunning = {});

private:
    std::unique_ptr<ShowEndWatch> m_endWatch;
};

} // namespace gd
