/*
 * Parses installer script text into a SetupScript, one trimmed line at a time. parseScript tracks
 * the current section and hands [Setup] lines to parseDirective, and [Files] and [Icons] lines to
 * parseFileEntry and parseIconEntry, which split them with splitParameters and resolve constants
 * through expand. expand returns plain text plus any folder root or {uninstallexe} it met;
 * expandText, sourcePath and expandTarget each decide which of these a value may hold, and
 * expandTarget also cleans the path below the root. Any problem throws ScriptError carrying the
 * line number, so the first bad line stops parsing.
 */
#include "iscc/script.h"

#include "base/linefile.h"

#include <QSet>

namespace gd::iscc {

namespace {

// Lower-cased names of the [Setup] directives accepted; parseDirective refuses any other name.
const QSet<QString>& knownDirectives()
{
    static const QSet<QString> names = {
        "outputbasefilename", "outputdir", "appname", "appvername", "appversion",
        "apppublisher", "apppublisherurl", "appsupporturl", "appupdatesurl",
        "defaultdirname", "disabledirpage", "defaultgroupname", "disableprogramgrouppage",
        "infoafterfile", "compression", "solidcompression",
    };
    return names;
}

// Directives whose value is a path on the building machine: "\" is read as
// a separator there.
bool isSourcePathDirective(const QString& lowerName)
{
    return lowerName == "outputdir" || lowerName == "infoafterfile";
}

bool isYesNoDirective(const QString& lowerName)
{
    return lowerName == "disabledirpage" || lowerName == "disableprogramgrouppage"
        || lowerName == "solidcompression";
}

bool isYesNo(const QString& value)
{
    static const QSet<QString> words = {"yes", "no", "true", "false", "1", "0"};
    // The comparison ignores case, so "Yes" and "TRUE" both pass.
    return words.contains(value.toLower());
}

bool isCompression(const QString& value)
{
    static const QSet<QString> methods = {"none", "zip", "bzip", "lzma", "lzma2"};
    const QString lower = value.toLower();
    // A method may carry a "/" suffix, as in "lzma2/max": the name before it must be known and the
    // suffix must not be empty, but its text is not checked further.
    const qsizetype slash = lower.indexOf('/');
    if (slash < 0)
        return methods.contains(lower);
    return methods.contains(lower.left(slash)) && !lower.mid(slash + 1).isEmpty();
}

// Inno's message texts that {cm:...} may name; %1 is the first argument.
QString customMessage(const QString& name, const QString& argument, int lineNumber)
{
    // Only UninstallProgram is known, matched without regard to case; the argument "T" yields
    // "Uninstall T".
    if (name.compare("UninstallProgram", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Uninstall %1").arg(argument);
    throw ScriptError(lineNumber, QStringLiteral("Unknown custom message \"%1\".").arg(name));
}

int hexValue(QChar c)
{
    if (c >= '0' && c <= '9')
        return c.unicode() - '0';
    if (c >= 'a' && c <= 'f')
        return c.unicode() - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c.unicode() - 'A' + 10;
    // -1 marks a character that is not a hex digit, which makes percentDecode copy the "%" as
    // text.
    return -1;
}

// Arguments of a constant may encode ",", "|", "}" and "%" as %XX.
QString percentDecode(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Needs two characters after the "%"; with fewer, or with a non-hex character, the "%" is
        // copied unchanged. Example: "a%2Cb" becomes "a,b".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += QChar(char16_t(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Result of expand: root is set by {sys}, {pf} or {group} at the start of the value, uninstallExe
// by a value that is exactly {uninstallexe}, and text holds everything else, expanded.
struct Expansion {
    std::optional<Root> root;
    bool uninstallExe = false;
    QString text;
};

// In a path value a plain "\" separates folders and becomes "/", while the
// constant {\} stays a backslash: the builder writes a backslash that is
// part of a name (legal on Linux) that way.
enum class Backslash { IsText, Separates };

// Copies plain characters, turns "{{" into "{" and replaces each constant; backslash decides
// whether a plain "\" becomes "/". Example with Separates: "{sys}\T\a.scr" gives root Sys and text
// "/T/a.scr".
Expansion expand(const QString& value, int lineNumber, Backslash backslash = Backslash::IsText)
{
    Expansion result;
    qsizetype i = 0;
    while (i < value.size()) {
        const QChar c = value[i];
        if (c != '{') {
            result.text += c == '\\' && backslash == Backslash::Separates ? QChar('/') : c;
            ++i;
            continue;
        }
        // Outside a constant "{{" is one literal brace, while a lone "}" is simply copied as text.
        if (i + 1 < value.size() && value[i + 1] == '{') {
            result.text += '{';
            i += 2;
            continue;
        }
        // The constant ends at the "}" that closes it; nested constants and
        // "{{" inside its arguments are skipped over.
        qsizetype j = i + 1;
        // Example: in "{cm:UninstallProgram,{{x}" the "{{" is skipped, so the first "}" closes the
        // constant and the message becomes "Uninstall {x".
        int depth = 1;
        while (j < value.size()) {
            if (value[j] == '{') {
                if (j + 1 < value.size() && value[j + 1] == '{') {
                    j += 2;
                    continue;
                }
                ++depth;
            } else if (value[j] == '}' && --depth == 0) {
                break;
            }
            ++j;
        }
        if (j >= value.size())
            throw ScriptError(lineNumber, QStringLiteral("Missing closing brace in constant: %1").arg(value.mid(i)));
        const QString body = value.mid(i + 1, j - i - 1);
        const QString lower = body.toLower();
        // Folder constants are only allowed at position 0, so any text before them, even a blank,
        // is refused.
        const bool atStart = i == 0;
        if (lower == "sys" || lower == "pf" || lower == "group") {
            if (!atStart)
                throw ScriptError(lineNumber, QStringLiteral("The constant {%1} must begin the value.").arg(body));
            result.root = lower == "sys" ? Root::Sys : lower == "pf" ? Root::Pf : Root::Group;
        } else if (lower == "uninstallexe") {
            // Nothing may come before or after {uninstallexe}.
            if (!atStart || j + 1 != value.size())
                throw ScriptError(lineNumber, QStringLiteral("The constant {uninstallexe} must be the whole value."));
            result.uninstallExe = true;
        } else if (lower.startsWith("cm:")) {
            const qsizetype comma = body.indexOf(',');
            // Example: body "cm:UninstallProgram,My, Title" gives name "UninstallProgram" and the
            // single argument "My, Title".
            const QString name = body.mid(3, comma < 0 ? -1 : comma - 3);
            const QString arguments = comma < 0 ? QString() : body.mid(comma + 1);
            // The whole argument text is the one argument: a title may hold
            // commas. %XX is decoded last, so an encoded brace stays a brace.
            const Expansion argument = expand(arguments, lineNumber);
            if (argument.root || argument.uninstallExe)
                throw ScriptError(lineNumber, QStringLiteral("A folder constant cannot be a message argument."));
            result.text += customMessage(name, percentDecode(argument.text), lineNumber);
        } else if (body == "\\") {
            result.text += '\\';
        } else {
            throw ScriptError(lineNumber, QStringLiteral("Unknown constant \"{%1}\".").arg(body));
        }
        i = j + 1;
    }
    return result;
}

// A destination below a root, its separators already "/": empty components
// are dropped, "." and ".." are refused so that no entry can leave its
// folder, and a backslash cannot be part of an installed name.
QString cleanRelative(const QString& text, int lineNumber)
{
    QStringList parts;
    // Example: "/T//info.dat/" gives "T/info.dat"; an empty text gives an empty path, which means
    // the root itself.
    for (const QString& part : text.split('/', Qt::SkipEmptyParts)) {
        if (part == "." || part == "..")
            throw ScriptError(lineNumber, QStringLiteral("\"%1\" is not allowed in a destination.").arg(part));
        // Plain backslashes were already turned into "/" by expand, so only a {\} constant can put
        // one here, and it is still refused.
        if (part.contains('\\'))
            throw ScriptError(lineNumber, QStringLiteral("A destination cannot hold a backslash in a name."));
        for (QChar c : part)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                throw ScriptError(lineNumber, QStringLiteral("A destination holds a control character."));
        parts << part;
    }
    return parts.join('/');
}

QString sourcePath(const QString& value, int lineNumber)
{
    // Used for Source, OutputDir and InfoAfterFile: a plain "\" becomes "/", and no folder
    // constant may appear anywhere.
    const Expansion e = expand(value, lineNumber, Backslash::Separates);
    if (e.root || e.uninstallExe)
        throw ScriptError(lineNumber, QStringLiteral("A folder constant cannot be used in this value."));
    return e.text;
}

enum class Section { None, Setup, Files, Icons, Empty };

Section sectionNamed(const QString& name, int lineNumber)
{
    const QString lower = name.toLower();
    if (lower == "setup")
        return Section::Setup;
    if (lower == "files")
        return Section::Files;
    if (lower == "icons")
        return Section::Icons;
    // [INI], [Run] and [UninstallDelete] are accepted as headers, but parseScript refuses any
    // entry in them, so they must be empty.
    if (lower == "ini" || lower == "run" || lower == "uninstalldelete")
        return Section::Empty;
    throw ScriptError(lineNumber, QStringLiteral("Unsupported section [%1].").arg(name));
}

FileEntry parseFileEntry(const QString& line, int lineNumber)
{
    FileEntry entry;
    entry.line = lineNumber;
    bool haveSource = false, haveDest = false;
    // Parameter names match without regard to case; splitParameters has already refused duplicate
    // names.
    for (const Parameter& p : splitParameters(line, lineNumber)) {
        const QString name = p.name.toLower();
        if (name == "source") {
            entry.source = sourcePath(p.value, lineNumber);
            // A Source that expands to nothing counts as missing.
            haveSource = !entry.source.isEmpty();
        } else if (name == "destdir") {
            entry.destDir = expandTarget(p.value, lineNumber);
            haveDest = true;
        } else if (name == "flags") {
            for (const QString& flag : p.value.split(' ', Qt::SkipEmptyParts)) {
                const QString lower = flag.toLower();
                // RecurseSubdirs and SkipIfSourceDoesntExist set their fields, IgnoreVersion and
                // CreateAllSubdirs are accepted without changing the entry, and any other flag
                // throws.
                if (lower == "recursesubdirs")
                    entry.recurseSubdirs = true;
                else if (lower == "skipifsourcedoesntexist")
                    entry.skipIfSourceDoesntExist = true;
                else if (lower != "ignoreversion" && lower != "createallsubdirs")
                    throw ScriptError(lineNumber, QStringLiteral("Unknown flag \"%1\".").arg(flag));
            }
        } else {
            throw ScriptError(lineNumber, QStringLiteral("Unknown parameter \"%1\" in [Files].").arg(p.name));
        }
    }
    if (!haveSource)
        throw ScriptError(lineNumber, QStringLiteral("Required parameter \"Source\" not specified."));
    if (!haveDest)
        throw ScriptError(lineNumber, QStringLiteral("Required parameter \"DestDir\" not specified."));
    // Only {sys} destinations can be installed; the payload stores files as "sys/" paths.
    if (entry.destDir.root != Root::Sys)
        throw ScriptError(lineNumber, QStringLiteral("Files can only be installed below {sys}."));
    return entry;
}

IconEntry parseIconEntry(const QString& line, int lineNumber)
{
    IconEntry entry;
    entry.line = lineNumber;
    bool haveName = false, haveFilename = false;
    for (const Parameter& p : splitParameters(line, lineNumber)) {
        const QString name = p.name.toLower();
        if (name == "name") {
            entry.name = expandTarget(p.value, lineNumber);
            haveName = true;
        } else if (name == "filename") {
            // Filename must expand to exactly {uninstallexe}. It is stored as that lower-case
            // literal, whatever case the script used.
            const Expansion e = expand(p.value, lineNumber);
            if (!e.uninstallExe)
                throw ScriptError(lineNumber, QStringLiteral("Only {uninstallexe} can be the target of a menu entry."));
            entry.filename = "{uninstallexe}";
            haveFilename = true;
        } else {
            throw ScriptError(lineNumber, QStringLiteral("Unknown parameter \"%1\" in [Icons].").arg(p.name));
        }
    }
    // When both are missing, the message names Name.
    if (!haveName || !haveFilename)
        throw ScriptError(lineNumber, QStringLiteral("Required parameter \"%1\" not specified.").arg(haveName ? "Filename" : "Name"));
    // Example: "{group}\Uninstall T" passes, while "{group}\Sub\Uninstall T" and a bare "{group}"
    // are refused.
    if (entry.name.root != Root::Group || entry.name.relative.isEmpty() || entry.name.relative.contains('/'))
        throw ScriptError(lineNumber, QStringLiteral("A menu entry's name must be {group}\\ followed by one name."));
    return entry;
}

void parseDirective(SetupScript& script, const QString& line, int lineNumber)
{
    const qsizetype equals = line.indexOf('=');
    // Refuses a line with no "=" and one that starts with it, such as "=x".
    if (equals <= 0)
        throw ScriptError(lineNumber, QStringLiteral("Expected a directive of the form Name=Value."));
    const QString name = line.left(equals).trimmed();
    const QString lower = name.toLower();
    if (!knownDirectives().contains(lower))
        throw ScriptError(lineNumber, QStringLiteral("Unrecognized [Setup] section directive \"%1\".").arg(name));
    QString raw = line.mid(equals + 1).trimmed();
    // A quoted value keeps its blanks; "" inside it is one quote.
    if (raw.size() >= 2 && raw.startsWith('"') && raw.endsWith('"')) {
        // The value is put through splitParameters under the name "v", so "" unquotes the same way
        // as in parameter values and text after the closing quote is refused.
        const QList<Parameter> parts = splitParameters(QStringLiteral("v: ") + raw, lineNumber);
        raw = parts.value(0).value;
    }
    SetupDirective directive{lineNumber, {}};
    // DefaultDirName is kept both as a TargetPath that must start with {pf} and as its relative
    // text in setup, where parseScript checks that it is present.
    if (lower == "defaultdirname") {
        script.defaultDirName = expandTarget(raw, lineNumber);
        if (script.defaultDirName.root != Root::Pf)
            throw ScriptError(lineNumber, QStringLiteral("DefaultDirName must begin with {pf}."));
        directive.value = script.defaultDirName.relative;
    } else if (isSourcePathDirective(lower)) {
        // Path directives turn "\" into "/"; every other value is expanded as text and may hold no
        // folder constant.
        directive.value = sourcePath(raw, lineNumber);
    } else {
        directive.value = expandText(raw, lineNumber);
    }
    // Yes/no and compression values are checked after expansion, so a value built from constants
    // is judged by its result.
    if (isYesNoDirective(lower) && !isYesNo(directive.value))
        throw ScriptError(lineNumber, QStringLiteral("Value of [Setup] section directive \"%1\" is invalid.").arg(name));
    if (lower == "compression" && !isCompression(directive.value))
        throw ScriptError(lineNumber, QStringLiteral("Value of [Setup] section directive \"%1\" is invalid.").arg(name));
    // A repeated directive replaces the earlier one, line number included.
    script.setup.insert(lower, directive);
}

} // namespace

QString rootName(Root root)
{
    switch (root) {
    case Root::Sys: return QStringLiteral("sys");
    case Root::Pf: return QStringLiteral("pf");
    case Root::Group: return QStringLiteral("group");
    }
    // Reached only for a value outside the enum's three members; returns an empty string.
    return {};
}

QList<Parameter> splitParameters(const QString& line, int lineNumber)
{
    QList<Parameter> parameters;
    // Holds lower-cased names, so "Source" and "source" count as the same parameter.
    QSet<QString> seen;
    qsizetype i = 0;
    const qsizetype n = line.size();
    auto skipBlanks = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t'))
            ++i;
    };
    while (true) {
        skipBlanks();
        if (i >= n)
            break;
        const qsizetype nameStart = i;
        // Names are ASCII letters and digits only; any other character ends the name, and the ":"
        // check below then fails unless only blanks come before the ":".
        while (i < n && (line[i].isLetterOrNumber() && line[i].unicode() < 0x80))
            ++i;
        const QString name = line.mid(nameStart, i - nameStart);
        skipBlanks();
        if (name.isEmpty() || i >= n || line[i] != ':')
            throw ScriptError(lineNumber, QStringLiteral("Expected a parameter name followed by \":\"."));
        ++i;
        skipBlanks();
        QString value;
        // A quoted value keeps inner blanks and ";" and turns "" into one quote. Example: Source:
        // "x;""y" gives x;"y.
        if (i < n && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '"') {
                    if (i + 1 < n && line[i + 1] == '"') {
                        value += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += line[i++];
            }
            if (!closed)
                throw ScriptError(lineNumber, QStringLiteral("Missing closing quote on parameter \"%1\".").arg(name));
            skipBlanks();
            // After a quoted value only blanks may follow, then a ";" or the end of the line.
            if (i < n && line[i] != ';')
                throw ScriptError(lineNumber, QStringLiteral("Unexpected text after the closing quote of parameter \"%1\".").arg(name));
        } else {
            // An unquoted value runs to the next ";" or the end of the line and is trimmed; it may
            // be empty, as in "Flags: ;".
            const qsizetype end = line.indexOf(';', i);
            value = line.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end < 0 ? n : end;
        }
        if (seen.contains(name.toLower()))
            throw ScriptError(lineNumber, QStringLiteral("Parameter \"%1\" is specified more than once.").arg(name));
        seen.insert(name.toLower());
        parameters.append({name, value});
        // A trailing ";" is allowed; the next pass finds the end of the line and stops.
        if (i < n && line[i] == ';')
            ++i;
    }
    return parameters;
}

QString expandText(const QString& value, int lineNumber)
{
    const Expansion e = expand(value, lineNumber);
    if (e.root || e.uninstallExe)
        throw ScriptError(lineNumber, QStringLiteral("A folder constant cannot be used in this value."));
    return e.text;
}

TargetPath expandTarget(const QString& value, int lineNumber)
{
    const Expansion e = expand(value, lineNumber, Backslash::Separates);
    if (!e.root)
        throw ScriptError(lineNumber, QStringLiteral("A destination must begin with {sys}, {pf} or {group}."));
    return {*e.root, cleanRelative(e.text, lineNumber)};
}

SetupScript parseScript(const QByteArray& content)
{
    SetupScript script;
    LineReader reader = LineReader::fromBytes(content);
    Section section = Section::None;
    while (!reader.atEnd()) {
        const QString raw = reader.next();
        const int lineNumber = reader.lineNumber();
        // The line is trimmed, so leading blanks do not hide a ";" comment, a "#" or a section
        // tag.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('#'))
            throw ScriptError(lineNumber, QStringLiteral("Preprocessor directives are not supported."));
        if (line.startsWith('[')) {
            if (!line.endsWith(']'))
                throw ScriptError(lineNumber, QStringLiteral("Section tag is missing its closing \"]\"."));
            // Example: "[ Files ]" selects the Files section; the name inside the brackets is
            // trimmed and matched without regard to case.
            section = sectionNamed(line.mid(1, line.size() - 2).trimmed(), lineNumber);
            continue;
        }
        switch (section) {
        case Section::None:
            // Only blank and comment lines may come before the first section header.
            throw ScriptError(lineNumber, QStringLiteral("Text is not inside a section."));
        case Section::Setup:
            parseDirective(script, line, lineNumber);
            break;
        case Section::Files:
            script.files.append(parseFileEntry(line, lineNumber));
            break;
        case Section::Icons:
            script.icons.append(parseIconEntry(line, lineNumber));
            break;
        case Section::Empty:
            throw ScriptError(lineNumber, QStringLiteral("Entries in this section are not supported."));
        }
    }
    if (script.directive("AppName").isEmpty())
        throw ScriptError(0, QStringLiteral("Required [Setup] section directive \"AppName\" not specified."));
    // DefaultDirName is checked by presence, not by value, because its relative part may be empty,
    // as with a bare "{pf}".
    if (!script.setup.contains("defaultdirname"))
        throw ScriptError(0, QStringLiteral("Required [Setup] section directive \"DefaultDirName\" not specified."));
    return script;
}

} // namespace gd::iscc
