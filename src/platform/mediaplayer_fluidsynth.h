#pragma once

#include "platform/mediaplayer.h"
#include "platform/midifile.h"

#include <QElapsedTimer>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

namespace gd {

// MIDI files: FluidSynth with the General MIDI sound font of the
// timgm6mb-soundfont package. FluidSynth has no millisecond position, so
// position and length come from the file's tempo map. Without a sound device
// the synthesiser renders into /dev/null in real time, so a track still ends
// after its own length. The synthesiser and its sound font are made on the
// first open and kept; each open makes a new player.
class FluidSynthMediaPlayer final : public MediaPlayer {
public:
    FluidSynthMediaPlayer();
    ~FluidSynthMediaPlayer() override;

    // Where the sound font is looked for, first match wins.
    static QStringList soundFontCandidates();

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
    QString backendName() const override { return status() == Status::Closed ? QString() : QStringLiteral("midi"); }
    QString errorString() const override { return m_error; }
    QWidget* displayWidget() override { return nullptr; }
    void setDisplayRect(const QRect&) override {}
    bool hasVideo() const override { return false; }
    QSize videoSize() const override { return {}; }

private:
    bool ensureSynth();
    bool createPlayer();
    void deletePlayer();
    bool playerDone() const;

    QString m_fileName;
    QString m_error;
    bool m_open = false;
    bool m_failed = false;
    bool m_playing = false;
    MidiFile m_midi;
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_audio_driver_t* m_driver = nullptr;
    _fluid_player_t* m_player = nullptr;
};

} // namespace gd
