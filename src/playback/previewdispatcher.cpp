#include "playback/previewdispatcher.h"

#include "project/projectdocument.h"

namespace gd {

QStringList previewRefusal(EditorPage page, const ProjectDocument& document)
{
    const QString addPictures = QStringLiteral("Please add pictures/photos to test screensaver");
    switch (page) {
    case EditorPage::SlideShow:
        if (document.Slides.isEmpty())
            return {QStringLiteral("You have no slides in your project."), addPictures};
        return {};
    case EditorPage::Scene3D:
        if (document.Textures.isEmpty())
            return {QStringLiteral("You have no textures in your project."), addPictures};
        return {};
    case EditorPage::FlashMovie:
        // The Flash information box is filled exactly when a movie is chosen.
        if (document.FlashMovie.isEmpty())
            return {QStringLiteral("You have no shockwave file (swf) in your project."),
                    QStringLiteral("Please open Flash Shockwave File to test screensaver")};
        return {};
    case EditorPage::VideoMovie:
        if (document.VideoFile.isEmpty())
            return {QStringLiteral("You have no video file in your project."),
                    QStringLiteral("Please open a small video file to test screensaver")};
        return {};
    case EditorPage::Music:
        break;
    }
    return {QStringLiteral("Select screensaver mode at first")};
}

} // namespace gd
