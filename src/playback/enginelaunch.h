#pragma once

#include "project/enginecontract.h"

#include <QString>
#include <QtGui/qwindowdefs.h>

#include <functional>
#include <memory>

class QProcess;
class QWidget;

namespace gd {

// The start of the external 3D engine, written once for the editor's 3D
// preview and the installed 3D saver. The engine is started in a working
// folder that holds "3dtemp.dat", temp_photos/, Profiles/ and textures/ and
// shows a top-level window titled "Started" exactly as long as it runs; we
// never end it while its show runs, we only watch for it.
//
// It runs as our child process and ends with us (EngineContract): when the
// launch is destroyed, and when our process is killed. Given a host window
// (a saver inside XScreenSaver's window), the engine draws inside it instead
// of full screen; its window is then no top-level window, so the engine
// counts as running as long as its process runs.
// Contract: GUI thread; one engine per launch at a time.
class EngineLaunch {
public:
    static constexpr int WatchIntervalMs = 20;   // the start poll and the engine-gone rule
    static constexpr int StartTimeoutMs = 20000; // a start that shows no window by then has failed

    enum class StartOutcome {
        Started,   // the engine runs (its "Started" window exists)
        TimedOut,  // no window within the time limit, or the engine ended first (missing or broken)
        Abandoned, // keepWaiting said stop (the waiting window was closed)
    };

    EngineLaunch();
    ~EngineLaunch(); // ends an engine that still runs

    // Starts engineFolder/vantor.exe with the argument "8" in workingFolder
    // (hostWindow 0: full screen), then processes events in a nested loop
    // until the engine runs, timeoutMs pass, or keepWaiting (checked on every
    // poll) returns false. Timers and input handlers keep running meanwhile.
    StartOutcome startAndWait(const QString& engineFolder, const QString& workingFolder, WId hostWindow = 0,
                              const std::function<bool()>& keepWaiting = {}, int timeoutMs = StartTimeoutMs);

    // True while the engine started here runs: its process runs and, full
    // screen, its "Started" window exists.
    bool isRunning() const;

    // True while any top-level window titled "Started" exists (WindowFinder).
    static bool startedWindowExists();

    // The warning after a start that failed (modal, UserDialogs).
    static void warnNotStarted(QWidget* parent);

private:
    std::unique_ptr<QProcess> m_process;
    WId m_hostWindow = 0;
};

} // namespace gd
