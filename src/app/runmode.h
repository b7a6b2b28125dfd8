#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace gd {

enum class RunMode { Editor, Settings, Preview, Saver };

// The first command-line argument, lower-cased; empty without arguments.
QString launchSwitchFrom(const QStringList& arguments);

// Only the second character counts: "c" Settings, "p" Preview, "s" Saver,
// anything else (or a switch shorter than two characters) Editor.
RunMode runModeFrom(const QString& launchSwitch);

// True when the second character is none of "c", "p", "s": the editor's own
// start-up steps (centring, focus) apply.
bool isEditorSwitch(const QString& launchSwitch);

const char* runModeName(RunMode mode);

// "--help", "-h" or "--version" as the first argument: what to print before
// ending with status 0 (usage with the version, or the version alone), so
// that no window opens. Nothing for every other command line. programName is
// the executable's file name ("glimmerdeck", "TITLE.scr").
std::optional<QString> commandLineInformation(const QStringList& arguments, const QString& programName);

// "glimmerdeck PATH.gld", as a file manager starts it: the first argument
// when it ends in ".gld" (any case) and names an existing file; empty
// otherwise, and then the run-mode rules above apply unchanged.
QString projectFileArgument(const QStringList& arguments);

} // namespace gd
