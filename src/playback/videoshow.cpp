/*
 * Plays the project's video on the stage it is prepared with. prepare() records the stage and
 * follows its resizes, start() resolves the file and hands it to play() with the rectangle
 * displayRect() computes, and tick() reports failures and loops. The media player and its display
 * widget are created on the first play and reused after that; restartAtEnd(), showFailure() and
 * stop() do nothing before then. The failure message is stored, so it is shown only once per show.
 */
#include "playback/videoshow.h"

#include "playback/showarea.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"

#include <QLabel>
#include <QTextStream>
#include <QWidget>

namespace gd {

VideoShow::VideoShow() = default;

VideoShow::~VideoShow()
{
    // The player exists only if a play ever happened.
    if (m_player)
        m_player->close();
}

bool VideoShow::prepare(const ShowStage& stage, QStringList*)
{
    m_stage = stage;
    // Only a new surface gets a resize follower; preparing the same surface again adds none.
    if (m_followed != stage.surface) {
        m_followed = stage.surface;
        // The host's window takes its final size (the screens, or a host's
        // window) after this.
        keepFollowingResizes(*stage.surface, [this] { fitVideo(); });
    }
    return true;
}

QRect VideoShow::displayRect() const
{
    QWidget* surface = m_stage.surface;
    if (!surface)
        return {};
    if (m_stage.host == ShowHost::SaverPreviewArea)
        return PreviewDisplayRect;
    const QWidget& window = *surface->window();
    // Otherwise the showArea of the top-level window, moved into the surface's own coordinates:
    // with the surface at (10, 20) in the window, an area starting at (0, 0) starts at (-10, -20)
    // on the surface.
    return showArea(window).translated(-surface->mapTo(&window, QPoint(0, 0)));
}

void VideoShow::fitVideo()
{
    // Refits only once the player exists, and only while the followed surface is still the stage's
    // surface.
    if (m_display && m_followed == m_stage.surface)
        m_player->setDisplayRect(displayRect());
}

void VideoShow::start(const ProjectDocument& document)
{
    m_loop = document.VideoLoop;
    // With no media folder the stored path is used as it is; otherwise only its file name, inside
    // the media folder.
    play(m_stage.mediaFolder.isEmpty() ? document.VideoFile : pathInDataFolder(m_stage.mediaFolder, document.VideoFile),
         displayRect());
}

void VideoShow::play(const QString& path, const QRect& displayRect)
{
    QWidget& stage = *m_stage.surface;
    stage.setCursor(Qt::BlankCursor);
    if (!m_player) {
        // The backend starts with the first show, not with the program.
        m_player = createMediaPlayer();
        m_display = m_player->displayWidget();
        m_display->setParent(&stage);
        m_display->setCursor(Qt::BlankCursor);
        m_display->setMouseTracking(true);
        QPalette black = m_display->palette();
        black.setColor(QPalette::Window, Qt::black);
        m_display->setPalette(black);
    }
    m_player->setFileName(path);
    m_player->open();
    m_player->setDisplayRect(displayRect);
    m_display->show();
    m_player->play();
}

void VideoShow::tick()
{
    showFailure();
    if (m_loop)
        restartAtEnd();
}

void VideoShow::restartAtEnd()
{
    // Stop then play brings a finished track back to its start; a track still playing or not ready
    // is left alone.
    if (m_player && m_player->status() == MediaPlayer::Status::Ready && m_player->trackHasEnded()) {
        m_player->stop();
        m_player->play(); // from the start, being at the end
    }
}

void VideoShow::showFailure()
{
    // Returns early once a message exists, so the label and the standard-error line appear at most
    // once per show.
    if (!m_player || !m_failureMessage.isEmpty() || m_player->status() != MediaPlayer::Status::Failed)
        return;
    m_failureMessage = QStringLiteral("This video cannot be played on this computer (%1): %2")
                           .arg(m_player->fileName(), m_player->errorString());
    QTextStream(stderr) << m_failureMessage << '\n';
    QWidget& stage = *m_stage.surface;
    auto* label = new QLabel(m_failureMessage, &stage);
    label->setObjectName(QStringLiteral("videoFailure"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; background: black; font-size: 20px; padding: 40px;"));
    // The label covers the stage at its size at this moment.
    label->setGeometry(stage.rect());
    label->setCursor(Qt::BlankCursor);
    label->show();
    label->raise();
}

void VideoShow::stop()
{
    if (!m_player)
        return;
    m_player->stop();
    m_player->close();
}

} // namespace gd
