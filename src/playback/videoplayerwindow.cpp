#include "playback/videoplayerwindow.h"

#include "playback/showarea.h"
#include "playback/videoshow.h"
#include "project/projectdocument.h"

namespace gd {

Tvideoform::Tvideoform(QWidget* parent)
    : FullScreenPreview(QStringLiteral("Tvideoform"), 20,
                        showEndRules(SaverKind::VideoMovie, ShowHost::EditorPreview), parent)
{
    m_video = std::make_unique<VideoShow>(*this);
}

Tvideoform::~Tvideoform() = default;

void Tvideoform::startShow(const ProjectDocument& document)
{
    m_loop = document.VideoLoop;
    m_video->start(document.VideoFile, showArea(*this)); // black on the other monitors
}

void Tvideoform::watchTick()
{
    // The music polls on its own timer at this same interval.
    m_video->showFailure();
    if (m_loop)
        m_video->restartAtEnd();
}

void Tvideoform::stopShow()
{
    m_video->stop();
}

} // namespace gd
