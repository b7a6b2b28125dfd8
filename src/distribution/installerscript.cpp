/*
 * Builds the installer compiler's script and the note the installer shows when it has finished,
 * from the dialog's values and the program folder. The small helpers escape every inserted value
 * by the script's rules. literal doubles braces, pathLiteral also writes backslashes as {\},
 * quoted wraps text in double quotes, and scriptDirectiveValue adds quotes only where the compiler
 * would lose text. installerScriptLines combines them into the [Setup], [Files] and [Icons]
 * sections and adds data-folder entries by saver kind. afterInstallNoteLines writes plain text
 * that needs no escaping.
 */
#include "distribution/installerscript.h"

#include "base/folders.h"
#include "project/engineparameterfile.h"

namespace gd {

namespace {

// A value inserted where the script expands constants: "{" starts one, so a
// literal brace is written twice.
QString literal(const QString& value)
{
    // Only "{" is doubled; "}" stays as is. For example, a{b} becomes a{{b}.
    QString escaped = value;
    escaped.replace(QLatin1Char('{'), QLatin1String("{{"));
    return escaped;
}

// A path this program built, inserted where the compiler reads "\" as a
// separator: a backslash that is part of a name (legal on Linux) is written
// as the constant {\}, so the path arrives unchanged.
QString pathLiteral(const QString& path)
{
    // The text is walked one character at a time, so a brace and a backslash are each replaced
    // once. For example, a\b{c becomes a{\}b{{c.
    QString escaped;
    for (const QChar c : path) {
        if (c == QLatin1Char('{'))
            escaped += QLatin1String("{{");
        else if (c == QLatin1Char('\\'))
            escaped += QLatin1String("{\\}");
        else
            escaped += c;
    }
    return escaped;
}

// For example, say "hi" becomes "say ""hi""", with the outer quotes added.
QString quoted(const QString& text)
{
    QString inner = text;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// The value gets no brace escaping here, so callers pass text already run through literal or
// pathLiteral.
QString directive(const char* key, const QString& text)
{
    return QString::fromLatin1(key) + QLatin1Char('=') + scriptDirectiveValue(text);
}

// Source: "SOURCE"; DestDir: "DEST"; Flags: FLAGS. source is a path this
// program built, dest the template's text with the title inserted.
QString fileEntry(const QString& source, const QString& dest, const char* flags = "ignoreversion")
{
    // The source goes through pathLiteral, but the destination is only quoted, so constants such
    // as {sys} in it are still expanded by the installer.
    return QStringLiteral("Source: %1; DestDir: %2; Flags: %3")
        .arg(quoted(pathLiteral(source)), quoted(dest), QString::fromLatin1(flags));
}

} // namespace

QString scriptDirectiveValue(const QString& text)
{
    // The compiler strips blanks at a directive value's ends and takes a
    // value that starts with a double quote as a quoted one.
    const bool needsQuotes = text.contains(QLatin1Char('"')) || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    return needsQuotes ? quoted(text) : text;
}

QString scriptParameterValue(const QString& value)
{
    // For example, {app} becomes "{{app}".
    return quoted(literal(value));
}

QString scriptConstantArgument(const QString& value)
{
    QString encoded;
    // "%" is encoded as well, so a title that contains %2c keeps that text and is not read as a
    // comma.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '%': encoded += QLatin1String("%25"); break;
        case ',': encoded += QLatin1String("%2c"); break;
        case '{': encoded += QLatin1String("{{"); break;
        case '|': encoded += QLatin1String("%7c"); break;
        case '}': encoded += QLatin1String("%7d"); break;
        default: encoded += c;
        }
    }
    return encoded;
}

QStringList installerScriptLines(SaverKind kind, const DistributionRequest& request, const QString& programFolder)
{
    // The brace-escaped title is reused in every directive and in the data folder. The raw
    // request.Title is kept for disk paths, which pathLiteral escapes itself.
    const QString title = literal(request.Title);
    const QString stagingFolder = joinPath(programFolder, QStringLiteral("temp"));
    // The installed saver's data folder, {sys}\TITLE, which the installer expands at install time.
    const QString dataFolder = QStringLiteral("{sys}\\") + title;

    QStringList lines;
    lines << QStringLiteral("[Setup]");
    lines << directive("OutputBaseFilename", title + QStringLiteral("_setup"));
    lines << directive("OutputDir", pathLiteral(request.OutputFolder));
    lines << directive("AppName", title);
    lines << directive("AppVerName", title);
    lines << directive("AppPublisher", literal(request.Author));
    // An empty web site or e-mail leaves its directive out. The web site fills both the publisher
    // and the updates URL.
    if (!request.WebSite.isEmpty())
        lines << directive("AppPublisherURL", literal(request.WebSite));
    if (!request.EMail.isEmpty())
        lines << directive("AppSupportURL", literal(request.EMail));
    if (!request.WebSite.isEmpty())
        lines << directive("AppUpdatesURL", literal(request.WebSite));
    lines << directive("DefaultDirName", QStringLiteral("{pf}\\") + title);
    lines << QStringLiteral("DisableDirPage=yes");
    lines << directive("DefaultGroupName", title);
    lines << QStringLiteral("DisableProgramGroupPage=yes");
    // This is the same path that planStaging gives as NotePath.
    lines << directive("InfoAfterFile", pathLiteral(joinPath(programFolder, QStringLiteral("showafterinst.txt"))));
    lines << QStringLiteral("Compression=lzma");
    lines << QStringLiteral("SolidCompression=yes");
    lines << QStringLiteral("[Files]");
    // The staged TITLE.scr, at the StagedExecutable path that planStaging builds, is installed to
    // {sys}.
    lines << fileEntry(joinPath(stagingFolder, request.Title + QStringLiteral(".scr")), QStringLiteral("{sys}"));
    if (kind == SaverKind::Scene3D) {
        // A 3D saver takes the engine's texture folder, Profiles and textures. Each is copied with
        // "*" into a subfolder of the same name in the data folder.
        for (const char* folder : {EngineParameterFile::TextureFolderName, ProfilesFolderName, TexturesFolderName}) {
            const QString name = QString::fromLatin1(folder);
            lines << fileEntry(joinPath(joinPath(programFolder, name), QStringLiteral("*")),
                               dataFolder + QLatin1Char('\\') + name + QLatin1Char('\\'));
        }
        lines << fileEntry(joinPath(programFolder, QLatin1String(EngineParameterFile::FileName)), dataFolder);
        lines << fileEntry(joinPath(programFolder, QStringLiteral("vantor.exe")), dataFolder);
    }
    // A Flash saver finds the Flash backend in its DataFolder.
    if (kind == SaverKind::FlashMovie) {
        const QString name = QString::fromLatin1(FlashPlayerFolderName);
        // Only the Flash player folder is copied with recursesubdirs, so its subfolders come
        // along.
        lines << fileEntry(joinPath(joinPath(programFolder, name), QStringLiteral("*")),
                           dataFolder + QLatin1Char('\\') + name + QLatin1Char('\\'),
                           "ignoreversion recursesubdirs");
    }
    // The package folder's files (info.dat, the settings file and the media) go flat into the data
    // folder.
    lines << fileEntry(joinPath(joinPath(stagingFolder, request.Title), QStringLiteral("*")), dataFolder);
    lines << QStringLiteral("[INI]");
    lines << QStringLiteral("[Icons]");
    // For example, the title A,B gives Name: "{group}\{cm:UninstallProgram,A%2cB}".
    lines << QStringLiteral("Name: %1; Filename: \"{uninstallexe}\"")
                 .arg(quoted(QStringLiteral("{group}\\{cm:UninstallProgram,%1}")
                                 .arg(scriptConstantArgument(request.Title))));
    lines << QStringLiteral("[Run]");
    lines << QStringLiteral("[UninstallDelete]");
    return lines;
}

QStringList afterInstallNoteLines(const DistributionRequest& request)
{
    // The values are inserted as typed: this is plain text, not script.
    QStringList lines{
        QStringLiteral("Installation results:"),
        QStringLiteral("Screensaver was successfully installed to your computer."),
        QStringLiteral("Select from screensaver list to preview."),
        QStringLiteral("Use settings box to customize screensaver."),
        QString(),
        QStringLiteral("Authors information:"),
        QStringLiteral("Publisher: ") + request.Author,
    };
    // An empty web site or e-mail leaves its line out. The note always ends with a blank line.
    if (!request.WebSite.isEmpty())
        lines << QStringLiteral("Web-site: ") + request.WebSite;
    if (!request.EMail.isEmpty())
        lines << QStringLiteral("E-mail: ") + request.EMail;
    lines << QString();
    return lines;
}

} // namespace gd
