#pragma once

#include "distribution/distributionrequest.h"

#include <QStringList>

namespace gd {

// Folder names of the ProgramFolder that a 3D package takes along, spelt one
// way everywhere (Linux file names are case-sensitive).
inline constexpr char ProfilesFolderName[] = "Profiles";
inline constexpr char TexturesFolderName[] = "textures";
inline constexpr char FlashPlayerFolderName[] = "flashplayer";

// "setup.iss" for the installer compiler, one entry per line. Every inserted
// value is written by the script language's rules, so no value can add or
// change an entry: "{" is doubled (a literal brace, not a constant), a
// parameter value is quoted with its double quotes doubled, and a directive
// value is quoted the same way when blanks at its ends or a leading quote
// would otherwise be lost. In paths (the output folder, the ProgramFolder)
// a backslash is part of a name and is written as {\}, since a plain one
// separates folders there. The caller has refused values with line breaks.
QStringList installerScriptLines(SaverKind kind, const DistributionRequest& request, const QString& programFolder);

// "showafterinst.txt", the note the installer shows when it has finished.
QStringList afterInstallNoteLines(const DistributionRequest& request);

// The quoting rules, exposed for their tests.
QString scriptDirectiveValue(const QString& value);
QString scriptParameterValue(const QString& value);
// An argument inside a constant such as {cm:UninstallProgram,...}: "{" is
// doubled; "}", ",", "|" and "%" are %-encoded.
QString scriptConstantArgument(const QString& value);

} // namespace gd
