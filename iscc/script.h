#pragma once

// The installer script language, as far as the distribution builder writes
// it: sections, "Key=Value" directives in [Setup], parameter lines
// ("Name: value; Name: "quoted value"") in [Files] and [Icons], the
// constants {sys}, {pf}, {group}, {uninstallexe}, {cm:UninstallProgram,...}
// and "{{" for a literal brace. In paths (Source, DestDir, OutputDir,
// InfoAfterFile) a plain "\" is the separator and {\} a backslash that is
// part of a name; paths read here use "/" only.

#include "base/failure.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace gd::iscc {

// A script the compiler cannot accept; names the 1-based line (0: the file).
class ScriptError : public Failure {
public:
    ScriptError(int line, const QString& message)
        : Failure(message), m_line(line), m_message(message) {}
    int line() const { return m_line; }
    const QString& message() const { return m_message; }

private:
    int m_line;
    QString m_message;
};

// The folders that a script's constants stand for on the installing machine.
enum class Root { Sys, Pf, Group };

QString rootName(Root root); // "sys", "pf", "group"

// A destination: a root constant and a "/"-separated path below it
// (may be empty; never holds "", "." or ".." components).
struct TargetPath {
    Root root = Root::Sys;
    QString relative;
};

struct FileEntry {
    int line = 0;
    QString source;     // "/" separators, still relative when the script gave it so
    TargetPath destDir;
    bool recurseSubdirs = false;
    bool skipIfSourceDoesntExist = false;
};

struct IconEntry {
    int line = 0;
    TargetPath name;    // below {group}
    QString filename;   // only "{uninstallexe}" is known
};

struct SetupDirective {
    int line = 0;
    QString value;      // constants expanded, except path directives (below)
};

struct SetupScript {
    // Directive name lower-cased -> value.
    QMap<QString, SetupDirective> setup;
    TargetPath defaultDirName;
    QList<FileEntry> files;
    QList<IconEntry> icons;

    QString directive(const QString& name) const { return setup.value(name.toLower()).value; }
    int directiveLine(const QString& name) const { return setup.value(name.toLower()).line; }
};

// Parses a whole script. Throws ScriptError naming the first bad line.
SetupScript parseScript(const QByteArray& content);

// Pieces of the language, exposed for tests.
struct Parameter {
    QString name;
    QString value;
};
// "Name: value; Name: "va""lue"" -> the unquoted values, in order.
QList<Parameter> splitParameters(const QString& line, int lineNumber);
// Expands the constants of a value that may not hold a folder constant.
QString expandText(const QString& value, int lineNumber);
// Expands a path value that begins with a folder constant.
TargetPath expandTarget(const QString& value, int lineNumber);

} // namespace gd::iscc
