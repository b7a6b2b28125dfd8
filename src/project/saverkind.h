#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace gd {

struct ProjectDocument;

// The four kinds of saver a project can be built as.
enum class SaverKind { SlideShow, Scene3D, FlashMovie, VideoMovie };

inline constexpr std::array<SaverKind, 4> AllSaverKinds{SaverKind::SlideShow, SaverKind::Scene3D,
                                                       SaverKind::FlashMovie, SaverKind::VideoMovie};

// The pages of the editor, by position. The active page is the kind that
// previews and builds act on; the music page is no kind.
enum class EditorPage { SlideShow = 0, Scene3D = 1, FlashMovie = 2, VideoMovie = 3, Music = 4 };

// The kind's own page, and the kind of a page (none for the music page).
EditorPage editorPageOf(SaverKind kind);
std::optional<SaverKind> saverKindOf(EditorPage page);

// The kind's line in "info2.dat": "1" slide show, "2" 3D, "3" Flash, "4" video.
QString settingsDigitOf(SaverKind kind);
// The kind a settings line names; none for any other text (the line is kept
// as read elsewhere, so an unknown one survives the settings box).
std::optional<SaverKind> saverKindFromSettingsDigit(const QString& digit);

// What a kind needs, the one rule of the preview and the build: a project can
// be played as the kind only when the kind's own field is not empty (Slides,
// Textures, FlashMovie, VideoFile). Whether the files exist is the player's
// concern, not this check's.
bool holdsWhatKindNeeds(SaverKind kind, const ProjectDocument& document);

// The slide show and 3D play the user's pictures (slides or textures).
bool playsPictures(SaverKind kind);

// The media files a package of the kind carries, in copy order: the slides
// (slide show), the music, then the Flash movie or the video (the first line
// of its field, when there is one). A 3D package carries exported textures
// instead of its pictures.
QStringList packagedMediaFiles(SaverKind kind, const ProjectDocument& document);

} // namespace gd
