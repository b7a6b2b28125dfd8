#include "platform/mediaplayer.h"

#include "platform/mediaplayer_fluidsynth.h"
#include "platform/qtmedialibrary.h"
#include "platform/mediastartup.h"
#include "platform/midifile.h"

#include <QFile>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <QStringList>

namespace gd {

namespace {

// By content: a MIDI file named ".mp3" is still MIDI.
bool isMidi(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && MidiFile::looksLikeMidi(file.read(4));
}

// Stands in for the Qt Multimedia player when its part cannot be opened:
// every file fails to open with the reason, and a video shows black.
class MissingMediaPlayer final : public MediaPlayer {
public:
    explicit MissingMediaPlayer(QString reason) : m_reason(std::move(reason)) {}
    ~MissingMediaPlayer() override { delete m_display.data(); }

    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }
    bool open() override
    {
        m_open = true;
        return false;
    }
    void play() override {}
    void stop() override {}
    void close() override { m_open = false; }
    Status status() const override { return m_open ? Status::Failed : Status::Closed; }
    bool isPlaying() const override { return false; }
    qint64 position() const override { return 0; }
    qint64 length() const override { return 0; }
    QString backendName() const override { return QString(); }
    QString errorString() const override { return m_open ? m_reason : QString(); }
    QWidget* displayWidget() override
    {
        if (!m_display) {
            m_display = new QWidget;
            QPalette black = m_display->palette();
            black.setColor(QPalette::Window, Qt::black);
            m_display->setPalette(black);
            m_display->setAutoFillBackground(true);
            m_display->setGeometry(m_rect);
        }
        return m_display.data();
    }
    void setDisplayRect(const QRect& rect) override
    {
        m_rect = rect;
        if (m_display)
            m_display->setGeometry(rect);
    }
    bool hasVideo() const override { return false; }
    QSize videoSize() const override { return QSize(); }

private:
    QString m_reason;
    QString m_fileName;
    bool m_open = false;
    QRect m_rect;
    QPointer<QWidget> m_display;
};

// The Qt Multimedia player, from its part (opened here the first time).
std::unique_ptr<MediaPlayer> createQtMediaPlayer()
{
    static const QtMediaHooks hooks{mediastartup::gstreamerReady, mediastartup::whenGStreamerReady};
    QString error;
    if (const QtMediaLibrary* library = qtMediaLibrary(&error))
        return std::unique_ptr<MediaPlayer>(library->createPlayer(&hooks));
    return std::make_unique<MissingMediaPlayer>(error);
}

// Chooses the backend per file at open(), so one player can play a list
// that mixes MIDI and sampled audio. Each backend is created the first time
// a file needs it and kept for the next.
class SelectingMediaPlayer final : public MediaPlayer {
public:
    void setFileName(const QString& path) override { m_fileName = path; }
    QString fileName() const override { return m_fileName; }

    bool open() override
    {
        close();
        if (isMidi(m_fileName)) {
            if (!m_midi)
                m_midi = std::make_unique<FluidSynthMediaPlayer>();
            m_active = m_midi.get();
        } else {
            if (!m_qt)
                m_qt = createQtMediaPlayer();
            m_active = m_qt.get();
        }
        if (m_rect.isValid())
            m_active->setDisplayRect(m_rect);
        m_active->setFileName(m_fileName);
        return m_active->open();
    }
    void play() override
    {
        if (m_active)
            m_active->play();
    }
    void stop() override
    {
        if (m_active)
            m_active->stop();
    }
    void close() override
    {
        if (m_active)
            m_active->close();
    }
    Status status() const override { return m_active ? m_active->status() : Status::Closed; }
    bool isPlaying() const override { return m_active && m_active->isPlaying(); }
    qint64 position() const override { return m_active ? m_active->position() : 0; }
    qint64 length() const override { return m_active ? m_active->length() : 0; }
    QString backendName() const override { return m_active ? m_active->backendName() : QString(); }
    QString errorString() const override { return m_active ? m_active->errorString() : QString(); }
    QWidget* displayWidget() override
    {
        if (!m_qt)
            m_qt = createQtMediaPlayer();
        return m_qt->displayWidget();
    }
    void setDisplayRect(const QRect& rect) override
    {
        m_rect = rect;
        if (m_qt)
            m_qt->setDisplayRect(rect);
    }
    bool hasVideo() const override { return m_active && m_active->hasVideo(); }
    QSize videoSize() const override { return m_active ? m_active->videoSize() : QSize(); }

private:
    QString m_fileName;
    QRect m_rect;
    std::unique_ptr<MediaPlayer> m_qt;
    std::unique_ptr<FluidSynthMediaPlayer> m_midi;
    MediaPlayer* m_active = nullptr;
};

} // namespace

std::unique_ptr<MediaPlayer> createMediaPlayer()
{
    return std::make_unique<SelectingMediaPlayer>();
}

void warmUpMediaBackends(const QStringList& files)
{
    // Looking at the head of a long list is enough: a backend that was not
    // started here starts when its first file is opened, without waiting.
    constexpr qsizetype LookedAt = 32;
    bool midi = false, sampled = false;
    for (const QString& path : files.mid(0, LookedAt)) {
        (isMidi(path) ? midi : sampled) = true;
        if (midi && sampled)
            break;
    }
    mediastartup::warmUp(midi, sampled);
}

} // namespace gd
