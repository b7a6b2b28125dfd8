/*
 * Links each SaverKind to its editor page and its one-character settings digit through a single
 * table. The same file also decides what a project must hold to be played as a kind, and which
 * media files a package of that kind copies. Lookups that start from a kind go through rowOf.
 * Reverse lookups scan the table and return nullopt when no row matches, so the music page and any
 * unknown digit have no kind.
 */
#include "project/saverkind.h"

#include "project/projectdocument.h"

namespace gd {

namespace {

// The one place where a kind meets its page and its settings digit.
struct KindRow {
    SaverKind kind;
    EditorPage page;
    char digit;
};

// There is one row per enumerator, four in all. A new SaverKind needs a row here; otherwise rowOf
// quietly falls back to the slide-show row.
constexpr std::array<KindRow, 4> kKinds{{
    {SaverKind::SlideShow, EditorPage::SlideShow, '1'},
    {SaverKind::Scene3D, EditorPage::Scene3D, '2'},
    {SaverKind::FlashMovie, EditorPage::FlashMovie, '3'},
    {SaverKind::VideoMovie, EditorPage::VideoMovie, '4'},
}};

const KindRow& rowOf(SaverKind kind)
{
    for (const KindRow& row : kKinds)
        if (row.kind == kind)
            return row;
    return kKinds.front(); // unreachable: every kind has its row
}

} // namespace

EditorPage editorPageOf(SaverKind kind)
{
    return rowOf(kind).page;
}

std::optional<SaverKind> saverKindOf(EditorPage page)
{
    for (const KindRow& row : kKinds)
        if (row.page == page)
            return row.kind;
    return std::nullopt;
}

QString settingsDigitOf(SaverKind kind)
{
    return QString(QLatin1Char(rowOf(kind).digit));
}

std::optional<SaverKind> saverKindFromSettingsDigit(const QString& digit)
{
    for (const KindRow& row : kKinds)
        if (digit.size() == 1 && digit.front() == QLatin1Char(row.digit))
            return row.kind;
    return std::nullopt;
}

bool holdsWhatKindNeeds(SaverKind kind, const ProjectDocument& document)
{
    switch (kind) {
    case SaverKind::SlideShow:
        return !document.Slides.isEmpty();
    case SaverKind::Scene3D:
        return !document.Textures.isEmpty();
    case SaverKind::FlashMovie:
        // The Flash information box is filled exactly when a movie is chosen.
        return !document.FlashMovie.isEmpty();
    case SaverKind::VideoMovie:
        return !document.VideoFile.isEmpty();
    }
    // This line is reached only by a value outside the four enumerators.
    return false;
}

bool playsPictures(SaverKind kind)
{
    return kind == SaverKind::SlideShow || kind == SaverKind::Scene3D;
}

QStringList packagedMediaFiles(SaverKind kind, const ProjectDocument& document)
{
    QStringList files;
    // Slides are packaged only for the slide show. Music files are added for every kind, after any
    // slides.
    if (kind == SaverKind::SlideShow)
        files << document.Slides;
    files << document.MusicFiles;
    // Only a field's first line names the file.
    const auto movieFile = [&files](const QString& field) {
        // section keeps only the text before the first newline, so "clip.mp4\nnotes" adds
        // "clip.mp4". An empty first line adds nothing.
        if (const QString path = field.section(QLatin1Char('\n'), 0, 0); !path.isEmpty())
            files << path;
    };
    if (kind == SaverKind::FlashMovie)
        movieFile(document.FlashMovie);
    if (kind == SaverKind::VideoMovie)
        movieFile(document.VideoFile);
    return files;
}

} // namespace gd
