#include "playback/videoshow.h"

#include "playback/cursormovement.h"

#include <QCursor>
#include <QLabel>
#include <QTextStream>
#include <QWidget>

namespace gd {

VideoShow::VideoShow(QWidget& panel) : m_panel(panel) {}

VideoShow::~VideoShow()
{
    if (m_player)
        m_player->close();
}

void VideoShow::start(const QString& path, const QRect& displayRect)
{
    m_panel.setCursor(Qt::BlankCursor);
    if (!m_player) {
        // The backend starts with the first show, not with the program.
        m_player = createMediaPlayer();
        m_display = m_player->displayWidget();
        m_display->setParent(&m_panel);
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
    m_startMouse = QCursor::pos();
}

void VideoShow::restartAtEnd()
{
    if (m_player && m_player->status() == MediaPlayer::Status::Ready && m_player->trackHasEnded()) {
        m_player->stop();
        m_player->play(); // from the start, being at the end
    }
}

void VideoShow::showFailure()
{
    if (!m_player || !m_failureMessage.isEmpty() || m_player->status() != MediaPlayer::Status::Failed)
        return;
    m_failureMessage = QStringLiteral("This video cannot be played on this computer (%1): %2")
                           .arg(m_player->fileName(), m_player->errorString());
    QTextStream(stderr) << m_failureMessage << '\n';
    auto* label = new QLabel(m_failureMessage, &m_panel);
    label->setObjectName(QStringLiteral("videoFailure"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white; background: black; font-size: 20px; padding: 40px;"));
    label->setGeometry(m_panel.rect());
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

bool VideoShow::mouseMovedAway(QPoint cursor) const
{
    return movedBeyond(m_startMouse, cursor, MouseTolerance);
}

} // namespace gd
