#pragma once

#include "platform/mediaplayer.h"

#include <QHash>
#include <QStringList>

namespace gd {

// A MediaPlayer whose tracks end when the test says so. It records every
// call as one line ("open a.mp3", "play", "stop", "close") so tests can
// compare the whole sequence.
class ScriptedMediaPlayer : public MediaPlayer {
public:
    QStringList calls;
    QStringList unopenable;               // file names whose open() fails at once
    QStringList failWhileLoading;         // file names that fail after open()
    QHash<QString, qint64> lengths;       // per file; 1000 ms when not given

    // The playing track reaches its end.
    void endTrack() { m_position = length(); }

    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    bool open() override
    {
        calls << QStringLiteral("open ") + m_fileName;
        m_position = 0;
        m_playing = false;
        if (unopenable.contains(m_fileName)) {
            m_status = Status::Failed;
            return false;
        }
        m_status = failWhileLoading.contains(m_fileName) ? Status::Failed : Status::Ready;
        return true;
    }
    void play() override
    {
        calls << QStringLiteral("play");
        if (m_status == Status::Ready && m_position >= length())
            m_position = 0;
        m_playing = m_status == Status::Ready;
    }
    void stop() override
    {
        calls << QStringLiteral("stop");
        m_playing = false;
    }
    void close() override
    {
        calls << QStringLiteral("close");
        m_status = Status::Closed;
        m_playing = false;
        m_position = 0;
    }
    Status status() const override { return m_status; }
    bool isPlaying() const override { return m_playing; }
    qint64 position() const override { return m_status == Status::Ready ? m_position : 0; }
    qint64 length() const override
    {
        return m_status == Status::Ready ? lengths.value(m_fileName, 1000) : 0;
    }
    QString backendName() const override { return QStringLiteral("scripted"); }
    QString errorString() const override
    {
        return m_status == Status::Failed ? QStringLiteral("scripted failure") : QString();
    }
    QWidget* displayWidget() override { return nullptr; }
    void setDisplayRect(const QRect&) override {}
    bool hasVideo() const override { return false; }
    QSize videoSize() const override { return {}; }

private:
    QString m_fileName;
    Status m_status = Status::Closed;
    qint64 m_position = 0;
    bool m_playing = false;
};

} // namespace gd
