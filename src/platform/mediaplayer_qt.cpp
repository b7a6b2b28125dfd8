/*
 * Plays a local file through Qt Multimedia and reports status, position and length from the
 * QMediaPlayer's media status and duration, or from the position where playback ended. open()
 * checks the file and starts the load timer. It then loads at once, or, when the hooks report the
 * backend not ready, registers a callback that runs startLoading() later. The QMediaPlayer is made
 * on the first load and kept: close() only resets the state and clears the source, so later opens
 * reuse it. play() given during loading is held in m_playWhenReady until onMediaStatus sees
 * LoadedMedia or BufferedMedia. Video goes to the display widget once one was asked for; until
 * then it goes to a private sink that only records the frame size.
 */
#include "platform/mediaplayer_qt.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace gd {

QtMediaPlayer::QtMediaPlayer(const QtMediaHooks& hooks) : m_hooks(hooks) {}

QtMediaPlayer::~QtMediaPlayer()
{
    close();
    // The widget has no parent, so it is deleted here; if it was deleted elsewhere, the QPointer
    // holds null and this deletes nothing.
    delete m_video.data();
}

void QtMediaPlayer::createPlayer()
{
    if (m_player)
        return;
    // The audio output and the sink are children of the player, so they go with it.
    m_player = std::make_unique<QMediaPlayer>();
    m_audio = new QAudioOutput(m_player.get());
    m_player->setAudioOutput(m_audio);
    // If displayWidget() was called before the first load, video goes straight to the widget.
    if (m_video) {
        m_player->setVideoOutput(m_video.data());
    } else {
        m_sink = new QVideoSink(m_player.get());
        m_player->setVideoOutput(m_sink);
        watchSink(m_sink);
    }
    // The player is the context of both connections, so they end with it.
    QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, m_player.get(),
                     [this] { onMediaStatus(); });
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [this](QMediaPlayer::Error, const QString& message) {
                         // Errors arriving while no file is open are ignored, so they cannot mark
                         // a later open as failed.
                         if (!m_open)
                             return;
                         m_failed = true;
                         m_error = message.isEmpty() ? QStringLiteral("cannot be played") : message;
                         m_player->stop();
                     });
}

bool QtMediaPlayer::open()
{
    // m_open is set even when the checks below fail, so status() reports Failed rather than
    // Closed.
    close();
    m_open = true;
    const QFileInfo info(m_fileName);
    if (!info.isFile() || !info.isReadable()) {
        m_failed = true;
        m_error = QStringLiteral("no readable file");
        return false;
    }
    if (info.size() == 0) {
        m_failed = true;
        m_error = QStringLiteral("the file is empty");
        return false;
    }
    // Kept apart from m_fileName because the deferred load may run after setFileName() changed it.
    m_openPath = info.absoluteFilePath();
    // Started before any wait for the backend, so the wait counts against LoadLimitMs.
    m_loading.start();
    if (!m_hooks.backendReady()) {
        m_waitingForBackend = true;
        m_hooks.whenBackendReady(&m_waitContext, [this] {
            // The exchange both tests and clears the flag; close() clears it first, so a stale
            // callback does nothing.
            if (std::exchange(m_waitingForBackend, false)) // else closed or reopened meanwhile
                startLoading();
        });
        return true;
    }
    startLoading();
    // False if the error signal already fired while setSource ran.
    return !m_failed;
}

void QtMediaPlayer::startLoading()
{
    createPlayer();
    m_player->setSource(QUrl::fromLocalFile(m_openPath));
    // A play given while GStreamer prerolls is sometimes lost: the pipeline
    // stays paused on its first frame while the player reports playing. So
    // play waits for the preroll to end (onMediaStatus).
}

void QtMediaPlayer::onMediaStatus()
{
    // Status changes caused by close() clearing the source arrive with m_open false and are
    // ignored.
    if (!m_open)
        return;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::InvalidMedia:
        m_failed = true;
        // A message from errorOccurred that came first is kept.
        if (m_error.isEmpty())
            m_error = m_player->errorString().isEmpty() ? QStringLiteral("not a playable media file")
                                                       : m_player->errorString();
        break;
    case QMediaPlayer::EndOfMedia:
        // For a stream without a duration this becomes its length, and position() reports the end
        // from now on.
        m_endPosition = m_player->position();
        break;
    case QMediaPlayer::LoadedMedia:
    case QMediaPlayer::BufferedMedia:
        if (m_playWhenReady) {
            m_playWhenReady = false;
            m_player->play();
        }
        break;
    default:
        break;
    }
}

void QtMediaPlayer::play()
{
    if (!m_open || m_failed)
        return;
    // m_waitingForBackend is tested first: m_player may not exist yet while it is set.
    if (m_waitingForBackend || m_player->mediaStatus() == QMediaPlayer::NoMedia
        || m_player->mediaStatus() == QMediaPlayer::LoadingMedia) {
        m_playWhenReady = true; // see startLoading()
        return;
    }
    // A play at the end starts over, e.g. position 5000 of length 5000 seeks to 0 and forgets the
    // recorded end.
    if (position() >= length()) {
        m_endPosition = -1;
        m_player->setPosition(0);
    }
    m_player->play();
}

void QtMediaPlayer::stop()
{
    m_playWhenReady = false;
    if (m_player && m_open && !m_failed && !m_waitingForBackend)
        m_player->pause(); // keeps the position, as the interface promises
}

void QtMediaPlayer::close()
{
    m_waitingForBackend = false;
    m_playWhenReady = false;
    m_open = false;
    m_failed = false;
    m_error.clear();
    m_endPosition = -1;
    m_frameSize = QSize();
    // An invalid timer makes status() stop counting the load as overdue.
    m_loading.invalidate();
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

MediaPlayer::Status QtMediaPlayer::status() const
{
    if (!m_open)
        return Status::Closed;
    if (m_failed)
        return Status::Failed;
    // For example, a file still in LoadingMedia 8001 ms after open() counts as Failed.
    const bool overdue = m_loading.isValid() && m_loading.elapsed() > LoadLimitMs;
    if (m_waitingForBackend)
        return overdue ? Status::Failed : Status::Loading;
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
        return overdue ? Status::Failed : Status::Loading;
    case QMediaPlayer::InvalidMedia:
        return Status::Failed;
    default:
        break;
    }
    // Loaded, but some streams tell their duration only later (while playing).
    if (m_player->duration() <= 0 && m_endPosition < 0)
        return Status::Loading;
    return Status::Ready;
}

QString QtMediaPlayer::errorString() const
{
    // A timeout sets no message of its own, so one is made here: LoadLimitMs 8000 gives "8 s".
    if (m_error.isEmpty() && status() == Status::Failed)
        return QStringLiteral("the file did not load within %1 s").arg(LoadLimitMs / 1000);
    return m_error;
}

bool QtMediaPlayer::isPlaying() const
{
    return m_player && m_open && !m_failed && !m_waitingForBackend && m_player->playbackState() == QMediaPlayer::PlayingState;
}

qint64 QtMediaPlayer::position() const
{
    if (status() != Status::Ready)
        return 0;
    if (m_endPosition >= 0)
        return length();
    // Clamped so the position never passes the reported length.
    return std::min(m_player->position(), length());
}

qint64 QtMediaPlayer::length() const
{
    if (status() != Status::Ready)
        return 0;
    if (m_player->duration() > 0)
        return m_player->duration();
    // Ready with no duration implies m_endPosition >= 0 (see status()), so this is never negative.
    return m_endPosition;
}

void QtMediaPlayer::watchSink(QVideoSink* sink)
{
    QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [this](const QVideoFrame& frame) {
        // Invalid frames leave the last known size.
        if (frame.isValid())
            m_frameSize = frame.size();
    });
}

QWidget* QtMediaPlayer::displayWidget()
{
    if (!m_video) {
        m_video = new QVideoWidget;
        m_video->setAspectRatioMode(Qt::IgnoreAspectRatio);
        // The widget is owned here and deleted only by the destructor, not when it is closed.
        m_video->setAttribute(Qt::WA_DeleteOnClose, false);
        // Applies a rectangle given to setDisplayRect() before the widget existed.
        if (m_displayRect.isValid())
            m_video->setGeometry(m_displayRect);
        watchSink(m_video->videoSink());
        if (m_player) {
            m_player->setVideoOutput(m_video.data());
            // The sink is deleted only after the player has switched to the widget's own sink.
            delete m_sink;
            m_sink = nullptr;
        }
    }
    return m_video.data();
}

void QtMediaPlayer::setDisplayRect(const QRect& rect)
{
    m_displayRect = rect;
    if (m_video)
        m_video->setGeometry(rect);
}

bool QtMediaPlayer::hasVideo() const
{
    return status() == Status::Ready && m_player->hasVideo();
}

QSize QtMediaPlayer::videoSize() const
{
    return hasVideo() ? m_frameSize : QSize();
}

} // namespace gd
