/*
 * Turns the editor's current page and the project into the message lines that are shown instead of
 * a preview. An empty list means the preview may run.
 */
#include "playback/previewdispatcher.h"

#include "project/projectdocument.h"

namespace gd {

QStringList previewRefusal(EditorPage page, const ProjectDocument& document)
{
    const std::optional<SaverKind> kind = saverKindOf(page);
    // A page without a saver kind refuses before the document is looked at.
    if (!kind)
        return {QStringLiteral("Select screensaver mode at first")};
    if (holdsWhatKindNeeds(*kind, document))
        return {};
    const QString addPictures = QStringLiteral("Please add pictures/photos to test screensaver");
    // Each kind names what it lacks and what to add. Slides and textures share the same second
    // line.
    switch (*kind) {
    case SaverKind::SlideShow:
        return {QStringLiteral("You have no slides in your project."), addPictures};
    case SaverKind::Scene3D:
        return {QStringLiteral("You have no textures in your project."), addPictures};
    case SaverKind::FlashMovie:
        return {QStringLiteral("You have no shockwave file (swf) in your project."),
                QStringLiteral("Please open Flash Shockwave File to test screensaver")};
    case SaverKind::VideoMovie:
        return {QStringLiteral("You have no video file in your project."),
                QStringLiteral("Please open a small video file to test screensaver")};
    }
    return {};
}

} // namespace gd
