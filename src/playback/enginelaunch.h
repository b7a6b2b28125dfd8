#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace gd::Engine {

// The external 3D engine: started through the shell in a working folder
// that holds "3dtemp.dat", temp_photos/, Profiles/ and textures/. It shows a
// top-level window titled "Started" exactly as long as it runs; we never end
// it and never wait on its process, we only watch for that window.

inline const QString ProgramName = QStringLiteral("vantor.exe");
inline const QString StartArgument = QStringLiteral("8");
inline const QString RunningTitle = QStringLiteral("Started");
constexpr int WatchIntervalMs = 20;     // the engine watch and the start poll
constexpr int StartTimeoutMs = 20000;   // a start that shows no window by then has failed

// True while the engine's "Started" window exists (WindowFinder).
bool isRunning();

enum class StartOutcome {
    Started,   // the "Started" window exists
    TimedOut,  // no window within the time limit (the engine is missing or broken)
    Abandoned, // keepWaiting said stop (the waiting window was closed)
};

// Asks the shell to open engineFolder/vantor.exe with the argument "8" in
// workingFolder (the shell's answer is not examined: a failed start shows
// as no window), then processes events in a nested loop until the engine's
// window exists, timeoutMs pass, or keepWaiting (checked on every poll)
// returns false. Timers and input handlers keep running meanwhile.
StartOutcome startAndWait(const QString& engineFolder, const QString& workingFolder,
                          const std::function<bool()>& keepWaiting = {}, int timeoutMs = StartTimeoutMs);

// The warning after a start that timed out (modal, UserDialogs).
void warnNotStarted(QWidget* parent);

} // namespace gd::Engine
