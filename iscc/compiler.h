#pragma once

#include "iscc/script.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace gd::iscc {

// One file that the installer will carry.
struct SourceFile {
    int line = 0;        // the [Files] entry it came from
    QString sourcePath;  // on this machine
    QString target;      // "sys/..." in the payload
    bool executable = false;
};

// The files of the script's [Files] entries, in order, wildcards and
// recursesubdirs resolved; relative sources are relative to scriptFolder. A
// later entry with the same target replaces an earlier one, as installing
// them in order would. Throws ScriptError for a source that matches nothing.
QList<SourceFile> collectFiles(const SetupScript& script, const QString& scriptFolder);

// "*" and "?" as the script language reads them ("?" one character).
bool matchesWildcard(const QString& name, const QString& pattern);

struct CompileResult {
    QString installerPath;
    int fileCount = 0;
    qint64 bytesIn = 0;
    qint64 bytesOut = 0;
    QString runtimePack;     // the saver kind's pack that was added, if any
    QStringList extraPacks;  // further packs added for what the package holds ("midi")
};

struct CompileOptions {
    QString scriptPath;
    QString stubPath;        // the installer program the payload is appended to
    QString outputDir;       // overrides OutputDir when not empty
    QString outputBaseName;  // overrides OutputBaseFilename when not empty
    // The bundled runtime: a folder of packs ("setup.gdpack" for the
    // installer itself, one per saver kind, "midi.gdpack" for a package
    // with MIDI music) and the saver program the
    // editor stages as TITLE.scr. A staged TITLE.scr that is this program
    // gets its kind's runtime into its DataFolder. Empty: no runtime.
    QString runtimePacks;
    QString saverProgram;
    std::function<void(const QString&)> log;
};

// Compiles a script into OUTPUTDIR/OUTPUTBASEFILENAME.exe, written under a
// temporary name in that folder and renamed when complete, so the file of
// the final name is always whole. Throws ScriptError (bad script) or Failure
// (files that cannot be read or written); nothing is left behind then.
CompileResult compile(const CompileOptions& options);

} // namespace gd::iscc
