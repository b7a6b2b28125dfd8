#pragma once

#include <QString>

namespace gd {

// Where the program and an installed saver keep their files, derived from the
// running executable's path. Case is kept: Linux file systems are
// case-sensitive, so a lower-cased path would name another file.
struct ExecutableFolders {
    QString ExecutablePath;
    QString ProgramFolder; // up to, not including, the last separator; "" when there is none
    QString DataFolder;    // up to, not including, the last "." of the whole path; "" when there is none

    static ExecutableFolders fromExecutablePath(const QString& executablePath);
    // The running program's folders (QCoreApplication must exist).
    static ExecutableFolders ofRunningProgram();
};

// The part of a stored path after its last "/" or "\": projects made on
// Windows hold backslash paths.
QString fileNamePart(const QString& storedPath);

// folder + separator + relative name, as the program joins its fixed names.
QString joinPath(const QString& folder, const QString& name);

} // namespace gd
