/*
 * Converts a ProjectDocument to and from the project file's lines, one value per line, and turns
 * relative media paths into paths under the project folder. toLines sets the line order, and read
 * must take the lines in that same order, so the two change together. write passes the lines to
 * writeLines. read runs a FieldReader over a LineReader and assigns each field as its line is
 * taken, so when reading ends early the fields set before that point stay set.
 * resolveRelativePaths is a separate step that changes only the media lists and the two movie
 * fields.
 */
#include "project/projectfile.h"

#include "base/failure.h"
#include "base/fieldreader.h"
#include "base/linefile.h"
#include "base/numbers.h"
#include "project/transitiontable.h"
#include "project/choicelists.h"

#include <QDir>
#include <algorithm>

namespace gd::ProjectFile {

namespace {

// Most flags are written as "1" or "0". StretchToScreen is the one exception and is written as
// "TRUE" or "FALSE".
QString boolAsDigit(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The count line comes before the items, which is what readStringList expects. For example,
// {"a.jpg","b.jpg"} is written as the three lines "2", "a.jpg", "b.jpg".
void appendList(QStringList& lines, const QStringList& items)
{
    lines << QString::number(items.size());
    lines << items;
}

// Loading these fields runs the editor's change action, which converts the
// text to a number; a text that does not convert stops the reading there,
// after the field itself has taken the text.
void requireIntegerText(FieldReader& in, const QString& text)
{
    if (!parseInteger(text))
        in.stop();
}

void readStringList(FieldReader& in, QStringList& list)
{
    // The items are appended in file order to a list that has just been cleared, so nothing from
    // the old list is kept.
    const int count = in.integer();
    list.clear();
    in.items(count, [&list](const QString& line) { list << line; });
}

} // namespace

// The line order here is the file format itself. There are 22 fixed lines plus one line per list
// item. A project with 2 slides, 3 effects, 1 music file and no textures gives 22 + 6 = 28 lines.
QStringList toLines(const ProjectDocument& d)
{
    QStringList lines;
    appendList(lines, d.Slides);
    lines << QString::number(d.SlideOrder);
    lines << (d.StretchToScreen ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    lines << d.SlideInterval << d.EffectDuration << d.EffectSpeed << d.EffectSize;
    lines << QString::number(d.SelectedEffects.size());
    // The effect positions are written in the order the list holds them; read always rebuilds that
    // list in ascending order.
    for (int position : d.SelectedEffects)
        lines << QString::number(position);
    appendList(lines, d.MusicFiles);
    lines << boolAsDigit(d.RestartMusic);
    lines << d.BackgroundColour;
    appendList(lines, d.Textures);
    lines << boolAsDigit(d.CameraOnSpacebar);
    lines << QString::number(d.ScreenModeIndex);
    lines << d.TransitionSpeed;
    lines << QString::number(d.SceneIndex);
    lines << d.FlashMovie;
    lines << boolAsDigit(d.FlashLoop) << boolAsDigit(d.FlashMenu);
    lines << QString::number(d.FlashQualityIndex);
    lines << d.VideoFile;
    lines << boolAsDigit(d.VideoLoop);
    return lines;
}

void write(const QString& path, const ProjectDocument& document)
{
    writeLines(path, toLines(document));
}

ReadResult read(const QString& path, ProjectDocument& document)
{
    auto reader = LineReader::open(path);
    if (!reader)
        return ReadResult::notOpened();
    return read(*reader, document);
}

ReadResult read(LineReader& reader, ProjectDocument& d)
{
    return FieldReader::readAll(reader, [&d](FieldReader& in) {
        readStringList(in, d.Slides);
        d.SlideOrder = in.integer(-1, 1);
        // Any text other than exactly "FALSE" turns this on, including an empty line.
        d.StretchToScreen = in.text() != QLatin1String("FALSE");
        d.SlideInterval = in.text();
        // The text is stored before it is checked, so a non-numeric interval stays in the document
        // even though reading ends at this line.
        requireIntegerText(in, d.SlideInterval);
        d.EffectDuration = in.text();
        if (!d.EffectDuration.isEmpty()) // an empty duration is ignored by its field
            requireIntegerText(in, d.EffectDuration);
        // EffectSpeed is taken as plain text with no numeric check.
        d.EffectSpeed = in.text();
        d.EffectSize = in.text();
        requireIntegerText(in, d.EffectSize);

        const int effectCount = in.integer();
        d.SelectedEffects.clear();
        // A position outside the transition list has no entry to check: it is
        // skipped and reading goes on, so one stray number does not cost the
        // rest of the project. Duplicates check the same entry once.
        in.items(effectCount, [&d, &in](const QString& line) {
            const auto position = parseInteger(line);
            if (!position)
                in.stop();
            if (TransitionTable::isValidPosition(*position) && !d.SelectedEffects.contains(*position))
                d.SelectedEffects.insert(std::lower_bound(d.SelectedEffects.begin(),
                                                          d.SelectedEffects.end(), *position),
                                         *position);
        });

        readStringList(in, d.MusicFiles);
        // RestartMusic is on only when the line reads as the integer 1.
        d.RestartMusic = in.integer() == 1;
        d.BackgroundColour = in.text();
        readStringList(in, d.Textures);
        // CameraOnSpacebar needs exactly "1". FlashLoop, FlashMenu and VideoLoop work the other
        // way: they are on for any text except "0", so an empty line turns them on.
        d.CameraOnSpacebar = in.text() == QLatin1String("1");
        // Each stored index goes through clampListPosition together with the current size of its
        // choice list, so it is judged against that list as it is now.
        d.ScreenModeIndex = clampListPosition(in.integer(), ScreenModeList().size());
        d.TransitionSpeed = in.text();
        d.SceneIndex = clampListPosition(in.integer(), SceneList().size());
        d.FlashMovie = in.text();
        d.FlashLoop = in.text() != QLatin1String("0");
        d.FlashMenu = in.text() != QLatin1String("0");
        d.FlashQualityIndex = clampListPosition(in.integer(), FlashQualityList().size());
        d.VideoFile = in.text();
        d.VideoLoop = in.text() != QLatin1String("0");
    });
}

void resolveRelativePaths(ProjectDocument& d, const QString& projectFolder)
{
    const QDir folder(projectFolder);
    const auto resolve = [&folder](QString& path) {
        // A path counts as made on Windows if it starts with a backslash or with a letter followed
        // by a colon. Such a path is left as it is; for example, "C:\pics\a.jpg" is not joined to
        // the folder.
        const bool windowsMade = path.startsWith(QLatin1Char('\\'))
                                 || (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
        if (path.isEmpty() || windowsMade || !QDir::isRelativePath(path))
            return;
        // cleanPath removes "." and ".." segments. For example, the folder "/home/u/proj" and the
        // path "../pics/a.jpg" give "/home/u/pics/a.jpg".
        path = QDir::cleanPath(folder.absoluteFilePath(path));
    };
    // Only these three lists and the two movie fields are resolved. BackgroundColour and the other
    // text fields are left unchanged.
    for (QStringList* list : {&d.Slides, &d.MusicFiles, &d.Textures})
        for (QString& path : *list)
            resolve(path);
    resolve(d.FlashMovie);
    resolve(d.VideoFile);
}

} // namespace gd::ProjectFile
