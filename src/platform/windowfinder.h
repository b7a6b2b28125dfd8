#pragma once

#include <QString>

namespace gd {

// Finds top-level windows of any program on the desktop by their title; the
// 3D engine tells that it runs by showing a window titled "Started".
// One instance serves the program; tests may install their own.
class WindowFinder {
public:
    virtual ~WindowFinder() = default;

    // True when a top-level window whose title is exactly `title` exists now.
    // Cheap enough to call every 20 ms (one scan of the window tree); windows
    // that vanish during the scan are skipped. False when there is no display.
    // Called on the GUI thread.
    virtual bool topLevelWindowExists(const QString& title) = 0;

    // The program's finder: the window system's backend unless a test replaced it.
    static WindowFinder& instance();
    // Replaces the program's finder (not owned); nullptr restores the backend.
    static void setInstance(WindowFinder* finder);
};

} // namespace gd
