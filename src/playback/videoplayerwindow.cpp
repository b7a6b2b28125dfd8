/*
 * Makes the editor's video preview a full-screen preview host over its own new VideoShow, with the
 * editor-preview end rules, and returns that show by type.
 */
#include "playback/videoplayerwindow.h"

#include "playback/videoshow.h"

namespace gd {

Tvideoform::Tvideoform(QWidget* parent)
    : FullScreenPreview(QStringLiteral("Tvideoform"), 20, showEndRules(SaverKind::VideoMovie, ShowHost::EditorPreview),
                        std::make_unique<VideoShow>(), parent)
{
}

Tvideoform::~Tvideoform() = default;

VideoShow& Tvideoform::video() const
{
    return *static_cast<VideoShow*>(kindShow());
}

} // namespace gd
