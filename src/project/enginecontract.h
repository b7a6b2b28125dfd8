#pragma once

#include <QString>

namespace gd::EngineContract {

// What the program and its 3D engine, vantor.exe, agree on: the engine is
// started with the one argument "8" in a folder holding "3dtemp.dat",
// temp_photos/, Profiles/ and textures/, and shows a window titled
// "Started" exactly as long as it runs.
inline const QString ProgramName = QStringLiteral("vantor.exe");
inline const QString StartArgument = QStringLiteral("8");
inline const QString RunningTitle = QStringLiteral("Started");

// Set by the program that starts the engine to its own process id: the
// engine ends when that process ends, however it ends (a screen saver's
// host kills its saver), so it never stays on an unlocked desktop.
inline constexpr char ParentVariable[] = "GLIMMERDECK_ENGINE_PARENT";
// Set to an X11 window id when the engine must draw inside that window (a
// saver embedded in XScreenSaver's window) instead of full screen.
inline constexpr char HostWindowVariable[] = "GLIMMERDECK_ENGINE_WINDOW";

} // namespace gd::EngineContract
