#pragma once

#include "platform/mediaplayer.h"
#include "platform/qtmedialibrary.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QVideoSink;
class QVideoWidget;

namespace gd {

// wav, mp3, avi and whatever else GStreamer reads: Qt Multimedia on its
// GStreamer backend. Without a sound device the audio goes to a sink that
// still keeps time, so a track ends after its own length. The first open in
// a process stays Loading until the backend has started on a worker thread
// (mediastartup.h, reached through the hooks); the Qt player is made then, on
// the GUI thread. Built into libgdqtmedia.so, not into the program.
class QtMediaPlayer final : public MediaPlayer {
public:
    explicit QtMediaPlayer(const QtMediaHooks& hooks);
    ~QtMediaPlayer() override;

    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    bool open() override;
    void play() override;
    void stop() override;
    void close() override;
    Status status() const override;
    bool isPlaying() const override;
    qint64 position() const override;
    qint64 length() const override;
    QString backendName() const override { return status() == Status::Closed ? QString() : QStringLiteral("gstreamer"); }
    QString errorString() const override;
    QWidget* displayWidget() override;
    void setDisplayRect(const QRect& rect) override;
    bool hasVideo() const override;
    QSize videoSize() const override;

private:
    void createPlayer();
    void startLoading();
    void onMediaStatus();
    void watchSink(QVideoSink* sink);

    QtMediaHooks m_hooks;
    QString m_fileName;
    QString m_openPath; // what open() opened (fileName() may change meanwhile)
    QString m_error;
    bool m_waitingForBackend = false; // open, Loading until GStreamer has started
    bool m_open = false;
    bool m_failed = false;
    bool m_playWhenReady = false;
    qint64 m_endPosition = -1; // a stream without a duration: where it ended
    std::unique_ptr<QMediaPlayer> m_player;
    QAudioOutput* m_audio = nullptr;
    QPointer<QVideoWidget> m_video;
    QRect m_displayRect;
    QVideoSink* m_sink = nullptr; // without a display widget: only to learn the picture size
    QSize m_frameSize;
    // GStreamer may never settle on a damaged file; past this a file that is
    // still loading counts as failed, so a playlist goes on.
    static constexpr qint64 LoadLimitMs = 8000;
    QElapsedTimer m_loading;
    QObject m_waitContext; // drops the start-up callback when this player goes
};

} // namespace gd
