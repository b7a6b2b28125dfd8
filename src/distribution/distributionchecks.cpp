/*
 * Checks the distribution dialog's input and the project before an installer is built, and saves
 * the project for the build. Each check returns user-facing message lines; an empty list, or
 * Proceed in a CreateCheck, means there is nothing to report. The title and identity checks refuse
 * values that cannot be a file name or a single line. The media checks look for files that are
 * absent on disk or that would share one name once staged flat into a folder. saveForBuild is the
 * only function here that changes the project and writes it.
 */
#include "distribution/distributionchecks.h"

#include "base/folders.h"
#include "project/engineparameterfile.h"
#include "project/projectcommands.h"

#include "distribution/installerscript.h"
#include "project/saversettingsfile.h"

#include <QFileInfo>
#include <QHash>

namespace gd {

namespace {

// Line breaks and the other control characters, including Unicode's own line
// and paragraph separators: none of them can stand in a one-line file entry.
bool hasControlCharacter(const QString& value)
{
    // Iteration is by UTF-16 unit. Every control, line separator and paragraph separator character
    // lies in the Basic Multilingual Plane, so none hides inside a surrogate pair.
    for (const QChar c : value) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

// The title also names the installer ("TITLE_setup.exe"), which must fit the
// file systems' 255-byte name limit.
constexpr int kMaxTitleCharacters = 100;
// Bytes are limited separately because a character can take up to three UTF-8 bytes. For example,
// 80 three-byte characters make 240 bytes and are refused.
constexpr int kMaxTitleBytes = 200;

} // namespace

QStringList missingContentWarning(SaverKind kind, const ProjectDocument& document)
{
    // Whatever the kind, a project that holds its content gets no warning.
    if (holdsWhatKindNeeds(kind, document))
        return {};
    switch (kind) {
    case SaverKind::SlideShow:
        return {QStringLiteral("You have no slides in your project."),
                QStringLiteral("Please add pictures/photos to make screensaver")};
    case SaverKind::Scene3D:
        return {QStringLiteral("You have no textures in your project."),
                QStringLiteral("Please add bmp pictures/photos to make screensaver")};
    case SaverKind::FlashMovie:
        return {QStringLiteral("You have no shockwave file (swf) in your project."),
                QStringLiteral("Please open Flash Shockwave File to make screensaver")};
    case SaverKind::VideoMovie:
        return {QStringLiteral("You have no video file (avi) in your project."),
                QStringLiteral("Please open a small video file to make screensaver")};
    }
    // This line is reached only for a value outside the four kinds.
    return {};
}

QStringList titleRefusal(const QString& title)
{
    const QString head = QStringLiteral("\"%1\" cannot be the screensaver's title:").arg(title);
    // Only the first failing rule is reported. The blank and control-character cases use a message
    // that does not quote the title.
    if (title.trimmed().isEmpty())
        return {QStringLiteral("The screensaver's title cannot be only blanks.")};
    if (hasControlCharacter(title))
        return {QStringLiteral("The screensaver's title cannot hold line breaks or other control characters.")};
    // Only the exact names are refused; "..x" passes.
    if (title == QLatin1String(".") || title == QLatin1String(".."))
        return {head, QStringLiteral("it names a folder, not a file.")};
    if (title.contains(QLatin1Char('/')) || title.contains(QLatin1Char('\\')))
        return {head, QStringLiteral("a file name cannot hold \"/\" or \"\\\".")};
    // The installer script takes "*" and "?" in a source path as wildcards.
    if (title.contains(QLatin1Char('*')) || title.contains(QLatin1Char('?')))
        return {head, QStringLiteral("a file name cannot hold \"*\" or \"?\".")};
    // Characters are counted as UTF-16 units, and both limits must hold.
    if (title.size() > kMaxTitleCharacters || title.toUtf8().size() > kMaxTitleBytes)
        return {QStringLiteral("The screensaver's title is too long: at most %1 characters.").arg(kMaxTitleCharacters)};
    return {};
}

CreateCheck checkCreate(SaverKind kind, const ProjectDocument& document, const DistributionRequest& request)
{
    // Only these three fields are required; the web site and e-mail may stay empty.
    if (request.Author.isEmpty() || request.Title.isEmpty() || request.OutputFolder.isEmpty())
        return {CreateCheck::StayInDialog, {QStringLiteral("Please fill all fields marked *.")}};
    if (QStringList refusal = titleRefusal(request.Title); !refusal.isEmpty())
        return {CreateCheck::StayInDialog, refusal};
    // The identity fields are checked after the title, so a title problem is reported first.
    for (const QString* value : {&request.Author, &request.WebSite, &request.EMail}) {
        if (hasControlCharacter(*value))
            return {CreateCheck::StayInDialog,
                    {QStringLiteral("The author/company, web-site and e-mail cannot hold line breaks or other "
                                    "control characters.")}};
    }
    // CloseDialog arises only for kinds that play pictures and lack them; for other kinds the
    // content check is left to missingContentWarning.
    if (playsPictures(kind) && !holdsWhatKindNeeds(kind, document))
        return {CreateCheck::CloseDialog, {QStringLiteral("You have no pictures in your project. Please add.")}};
    return {};
}

QStringList sameFileNameWarnings(SaverKind kind, const ProjectDocument& document)
{
    // The files that staging copies flat into the package folder, in copy order.
    const QStringList staged = packagedMediaFiles(kind, document);

    // What the package installs into the DataFolder beside the media.
    QStringList ownNames{QStringLiteral("info.dat"), QString::fromLatin1(SaverSettingsFile::FileName)};
    // These names are matched without regard to case in the loop below.
    if (kind == SaverKind::Scene3D)
        ownNames << QString::fromLatin1(EngineParameterFile::FileName) << QStringLiteral("vantor.exe")
                 << QString::fromLatin1(EngineParameterFile::TextureFolderName) << QString::fromLatin1(ProfilesFolderName)
                 << QString::fromLatin1(TexturesFolderName);
    if (kind == SaverKind::FlashMovie)
        ownNames << QString::fromLatin1(FlashPlayerFolderName);

    QStringList warnings;
    for (const QString& path : staged) {
        const QString name = fileNamePart(path);
        const QString line = QStringLiteral("%1 is named like the screensaver's own file %2; the installed "
                                            "screensaver would lose it.")
                                 .arg(path, name);
        // The identical line is skipped, so a medium listed twice under an own name warns once.
        if (ownNames.contains(name, Qt::CaseInsensitive) && !warnings.contains(line))
            warnings << line;
    }
    // Keys are exact file names. The first path seen for each name is kept, and each later path
    // with that name adds a line pairing it with the first. Example: a/x.jpg, b/x.jpg and c/x.jpg
    // give "a/x.jpg and b/x.jpg" and "a/x.jpg and c/x.jpg".
    QHash<QString, QString> firstByName;
    for (const QString& path : staged) {
        const QString name = fileNamePart(path);
        const auto first = firstByName.constFind(name);
        if (first == firstByName.cend()) {
            firstByName.insert(name, path);
            continue;
        }
        // The same file listed twice loses nothing.
        if (*first == path)
            continue;
        const QString line = QStringLiteral("%1 and %2 have the same file name; the installed screensaver shows "
                                            "the first for both.")
                                 .arg(*first, path);
        // This skips a pair already reported when the same later path appears again.
        if (!warnings.contains(line))
            warnings << line;
    }
    return warnings;
}

QStringList missingMediaFiles(SaverKind kind, const ProjectDocument& document)
{
    QStringList media;
    if (kind == SaverKind::SlideShow)
        media << document.Slides;
    if (kind == SaverKind::Scene3D)
        media << document.Textures;
    if (kind == SaverKind::FlashMovie)
        media << document.FlashMovie.section(QLatin1Char('\n'), 0, 0);
    if (kind == SaverKind::VideoMovie)
        media << document.VideoFile.section(QLatin1Char('\n'), 0, 0);
    media << document.MusicFiles;
    QStringList missing;
    // Empty entries are skipped. isFile is false for a folder as well, so a path naming a folder
    // is listed as missing.
    for (const QString& path : media)
        if (!path.isEmpty() && !QFileInfo(path).isFile() && !missing.contains(path))
            missing << path;
    return missing;
}

QStringList listingQuestion(const QString& head, const QStringList& items, const QString& question, int maxListed)
{
    QStringList lines;
    if (!head.isEmpty())
        lines << head;
    // Example: 13 items with maxListed 10 give 10 listed lines and then "and 3 more".
    lines << items.mid(0, maxListed);
    if (items.size() > maxListed)
        lines << QStringLiteral("and %1 more").arg(items.size() - maxListed);
    lines << question;
    return lines;
}

bool saveForBuild(SaverKind kind, ProjectDocument& document, ProjectCommands& commands, const QString& title)
{
    // A 3D, Flash or video saver carries no slides in its project copy.
    if (kind != SaverKind::SlideShow)
        document.Slides.clear();
    // A never-saved project gets a relative path built from the title, resolved against the
    // working folder.
    if (commands.projectPath().isEmpty())
        commands.setProjectPath(title + QStringLiteral(".gld"));
    // The in-memory slides stay cleared even when the save fails.
    return commands.save();
}

} // namespace gd
