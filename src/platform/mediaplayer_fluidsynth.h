#pragma once

#include "platform/mediaplayer.h"
#include "platform/midifile.h"

#include <QObject>
#include <QStringList>

#include <memory>

struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;
struct _fluid_audio_driver_t;

namespace gd {

// A FluidSynth synthesiser with the General MIDI sound font loaded and its
// audio output running: the slow part of the first MIDI track (reading the
// sound font, starting the output). Made on any thread, then used by one
// thread at a time; see mediastartup.h for who makes and shares them.
class MidiSynth {
public:
    // Where the sound font is looked for, first match wins.
    static QStringList soundFontCandidates();
    // nullptr and *error when there is no sound font or no audio output.
    static std::unique_ptr<MidiSynth> create(QString* error);
    ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;

    _fluid_synth_t* synth() const { return m_synth; }

    // Deletes a FluidSynth player made on this synthesiser and silences it.
    // FluidSynth unlinks a player's timer without a lock while the audio
    // thread walks the same list, so the audio output stops around it.
    void deletePlayer(_fluid_player_t* player);

private:
    MidiSynth() = default;
    // The desktop's sound, else real-time rendering into /dev/null.
    bool startOutput();

    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    _fluid_audio_driver_t* m_driver = nullptr;
};

// MIDI files: FluidSynth with the General MIDI sound font of the
// timgm6mb-soundfont package. FluidSynth has no millisecond position, so
// position and length come from the file's tempo map. Without a sound device
// the synthesiser renders into /dev/null in real time, so a track still ends
// after its own length. The synthesiser is borrowed from the process's pool
// while a file is open (Loading until the pool has one ready, made on a
// worker thread); each open makes a new FluidSynth player on it.
class FluidSynthMediaPlayer final : public MediaPlayer {
public:
    FluidSynthMediaPlayer();
    ~FluidSynthMediaPlayer() override;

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
    void waitForSynth();
    bool createPlayer();
    void deletePlayer();
    bool playerDone() const;

    QString m_fileName;
    QString m_error;
    bool m_open = false;
    bool m_failed = false;
    bool m_playing = false;
    bool m_waitingForSynth = false; // open, Loading until the pool hands one over
    bool m_playWhenReady = false;
    MidiFile m_midi;
    std::unique_ptr<MidiSynth> m_synth; // borrowed while a file is open
    _fluid_player_t* m_player = nullptr;
    QObject m_waitContext; // drops the pool's callback when this player goes
};

} // namespace gd
