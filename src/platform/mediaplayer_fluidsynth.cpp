#include "platform/mediaplayer_fluidsynth.h"

#include "base/bundledruntime.h"
#include "platform/mediastartup.h"

#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <type_traits>

#include <fluidsynth.h>

namespace gd {

namespace {

// FluidSynth is opened with the first synthesiser, not linked: the library
// and the forty below it (audio drivers, sound file codecs, SDL) would
// otherwise load with every start of the program, MIDI or not.
struct FluidSynthLibrary {
    QString error; // empty when every function below was found
    decltype(&::fluid_set_log_function) fluid_set_log_function = nullptr;
    decltype(&::new_fluid_settings) new_fluid_settings = nullptr;
    decltype(&::fluid_settings_setnum) fluid_settings_setnum = nullptr;
    decltype(&::fluid_settings_setint) fluid_settings_setint = nullptr;
    decltype(&::fluid_settings_setstr) fluid_settings_setstr = nullptr;
    decltype(&::new_fluid_synth) new_fluid_synth = nullptr;
    decltype(&::fluid_synth_sfload) fluid_synth_sfload = nullptr;
    decltype(&::new_fluid_audio_driver) new_fluid_audio_driver = nullptr;
    decltype(&::delete_fluid_audio_driver) delete_fluid_audio_driver = nullptr;
    decltype(&::delete_fluid_player) delete_fluid_player = nullptr;
    decltype(&::fluid_synth_all_sounds_off) fluid_synth_all_sounds_off = nullptr;
    decltype(&::delete_fluid_synth) delete_fluid_synth = nullptr;
    decltype(&::delete_fluid_settings) delete_fluid_settings = nullptr;
    decltype(&::new_fluid_player) new_fluid_player = nullptr;
    decltype(&::fluid_player_add_mem) fluid_player_add_mem = nullptr;
    decltype(&::fluid_player_get_status) fluid_player_get_status = nullptr;
    decltype(&::fluid_player_play) fluid_player_play = nullptr;
    decltype(&::fluid_player_stop) fluid_player_stop = nullptr;
    decltype(&::fluid_player_get_current_tick) fluid_player_get_current_tick = nullptr;
};

// Opened once per process, on whichever thread first makes a synthesiser;
// kept open until the process ends.
const FluidSynthLibrary& fluidSynth()
{
    static const FluidSynthLibrary library = [] {
        FluidSynthLibrary api;
        QLibrary file(QStringLiteral("fluidsynth"), GD_FLUIDSYNTH_FILE_VERSION);
        if (!file.load()) {
            api.error = file.errorString();
            return api;
        }
        auto resolve = [&file, &api](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(file.resolve(name));
            if (!function && api.error.isEmpty())
                api.error = QStringLiteral("%1 lacks %2").arg(file.fileName(), QLatin1String(name));
        };
        resolve(api.fluid_set_log_function, "fluid_set_log_function");
        resolve(api.new_fluid_settings, "new_fluid_settings");
        resolve(api.fluid_settings_setnum, "fluid_settings_setnum");
        resolve(api.fluid_settings_setint, "fluid_settings_setint");
        resolve(api.fluid_settings_setstr, "fluid_settings_setstr");
        resolve(api.new_fluid_synth, "new_fluid_synth");
        resolve(api.fluid_synth_sfload, "fluid_synth_sfload");
        resolve(api.new_fluid_audio_driver, "new_fluid_audio_driver");
        resolve(api.delete_fluid_audio_driver, "delete_fluid_audio_driver");
        resolve(api.delete_fluid_player, "delete_fluid_player");
        resolve(api.fluid_synth_all_sounds_off, "fluid_synth_all_sounds_off");
        resolve(api.delete_fluid_synth, "delete_fluid_synth");
        resolve(api.delete_fluid_settings, "delete_fluid_settings");
        resolve(api.new_fluid_player, "new_fluid_player");
        resolve(api.fluid_player_add_mem, "fluid_player_add_mem");
        resolve(api.fluid_player_get_status, "fluid_player_get_status");
        resolve(api.fluid_player_play, "fluid_player_play");
        resolve(api.fluid_player_stop, "fluid_player_stop");
        resolve(api.fluid_player_get_current_tick, "fluid_player_get_current_tick");
        return api;
    }();
    return library;
}

// FluidSynth prints its complaints (no sound server, bad file) on standard
// error; a saver has nobody to read them, and failures surface through the
// player's status instead.
void quietLog(int, const char*, void*) {}

void silenceFluidSynthLog()
{
    static const bool silenced = [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluidSynth().fluid_set_log_function(level, quietLog, nullptr);
        return true;
    }();
    Q_UNUSED(silenced);
}

// Refuses files that would take a long time to read and cannot be real
// music files, before the GUI thread spends time on them.
constexpr qint64 MaximumMidiFileSize = 16 * 1024 * 1024;

} // namespace

QStringList MidiSynth::soundFontCandidates()
{
    QStringList candidates;
    const QString own = qEnvironmentVariable("GD_SOUND_FONT");
    if (!own.isEmpty())
        candidates << own;
    // The one that travels with the program, then the machine's.
    if (const QString bundled = runtime::folder(); !bundled.isEmpty())
        candidates << bundled + QStringLiteral("/sf2/TimGM6mb.sf2");
    candidates << QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")
               << QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
    return candidates;
}

std::unique_ptr<MidiSynth> MidiSynth::create(QString* error)
{
    if (!fluidSynth().error.isEmpty()) {
        *error = QStringLiteral("FluidSynth cannot be loaded: %1").arg(fluidSynth().error);
        return nullptr;
    }
    silenceFluidSynthLog();
    QString soundFont;
    for (const QString& candidate : soundFontCandidates())
        if (QFileInfo(candidate).isReadable()) {
            soundFont = candidate;
            break;
        }
    if (soundFont.isEmpty()) {
        *error = QStringLiteral("no General MIDI sound font: install the package timgm6mb-soundfont (%1)")
                     .arg(soundFontCandidates().join(QLatin1String(", ")));
        return nullptr;
    }

    std::unique_ptr<MidiSynth> made(new MidiSynth);
    made->m_settings = fluidSynth().new_fluid_settings();
    fluidSynth().fluid_settings_setnum(made->m_settings, "synth.sample-rate", 44100.0);
    // The player, not the synthesiser, owns time: no MIDI input, no shell.
    fluidSynth().fluid_settings_setint(made->m_settings, "synth.midi-channels", 16);
    // Samples are read when a program first needs them (on the synthesiser's
    // thread), so making a synthesiser does not read the whole sound font.
    fluidSynth().fluid_settings_setint(made->m_settings, "synth.dynamic-sample-loading", 1);
    made->m_synth = fluidSynth().new_fluid_synth(made->m_settings);
    if (!made->m_synth
        || fluidSynth().fluid_synth_sfload(made->m_synth, QFile::encodeName(soundFont).constData(), 1) == FLUID_FAILED) {
        *error = QStringLiteral("cannot load the sound font %1").arg(soundFont);
        return nullptr;
    }
    if (!made->startOutput()) {
        *error = QStringLiteral("no audio output for MIDI");
        return nullptr;
    }
    return made;
}

bool MidiSynth::startOutput()
{
    // The desktop's sound first; without a sound device the "file" driver
    // renders into /dev/null at the real-time rate, so tracks keep their time.
    // With no sound card at all the sound drivers are not tried: ALSA would
    // only print its complaints. Once chosen, the settings keep the choice.
    if (QFileInfo::exists(QStringLiteral("/dev/snd")))
        m_driver = fluidSynth().new_fluid_audio_driver(m_settings, m_synth);
    if (!m_driver) {
        fluidSynth().fluid_settings_setstr(m_settings, "audio.driver", "file");
        fluidSynth().fluid_settings_setstr(m_settings, "audio.file.name", "/dev/null");
        fluidSynth().fluid_settings_setstr(m_settings, "audio.file.type", "raw");
        m_driver = fluidSynth().new_fluid_audio_driver(m_settings, m_synth);
    }
    return m_driver != nullptr;
}

void MidiSynth::deletePlayer(fluid_player_t* player)
{
    if (m_driver) {
        fluidSynth().delete_fluid_audio_driver(m_driver); // joins the audio thread
        m_driver = nullptr;
    }
    fluidSynth().delete_fluid_player(player); // stops it and detaches it from the synthesiser
    fluidSynth().fluid_synth_all_sounds_off(m_synth, -1);
    startOutput();
}

MidiSynth::~MidiSynth()
{
    if (m_driver)
        fluidSynth().delete_fluid_audio_driver(m_driver);
    if (m_synth)
        fluidSynth().delete_fluid_synth(m_synth);
    if (m_settings)
        fluidSynth().delete_fluid_settings(m_settings);
}

FluidSynthMediaPlayer::FluidSynthMediaPlayer() = default;

FluidSynthMediaPlayer::~FluidSynthMediaPlayer()
{
    close();
}

bool FluidSynthMediaPlayer::open()
{
    close();
    m_open = true;
    m_failed = true; // until every step below succeeded
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("no readable file");
        return false;
    }
    if (file.size() > MaximumMidiFileSize) {
        m_error = QStringLiteral("too large for a MIDI file");
        return false;
    }
    m_midi = MidiFile::parse(file.readAll());
    if (!m_midi.isValid()) {
        m_error = m_midi.error();
        return false;
    }
    m_failed = false;
    m_synth = mediastartup::borrowSynth();
    if (!m_synth) {
        waitForSynth();
        return !m_failed;
    }
    m_failed = !createPlayer();
    return !m_failed;
}

void FluidSynthMediaPlayer::waitForSynth()
{
    m_waitingForSynth = true;
    mediastartup::whenSynthMade(&m_waitContext, [this](const QString& error) {
        if (!m_waitingForSynth) // closed or reopened meanwhile: that open asked for itself
            return;
        if (!error.isEmpty()) {
            m_waitingForSynth = false;
            m_failed = true;
            m_error = error;
            return;
        }
        m_synth = mediastartup::borrowSynth();
        if (!m_synth) { // another player was quicker
            waitForSynth();
            return;
        }
        m_waitingForSynth = false;
        if (!createPlayer()) {
            m_failed = true;
            return;
        }
        if (std::exchange(m_playWhenReady, false))
            play();
    });
}

bool FluidSynthMediaPlayer::createPlayer()
{
    deletePlayer();
    m_player = fluidSynth().new_fluid_player(m_synth->synth());
    const QByteArray& data = m_midi.playableData();
    if (!m_player || fluidSynth().fluid_player_add_mem(m_player, data.constData(), size_t(data.size())) != FLUID_OK) {
        m_error = QStringLiteral("FluidSynth cannot read this MIDI file");
        deletePlayer();
        return false;
    }
    return true;
}

void FluidSynthMediaPlayer::deletePlayer()
{
    if (!m_player)
        return;
    m_synth->deletePlayer(std::exchange(m_player, nullptr));
}

bool FluidSynthMediaPlayer::playerDone() const
{
    return m_player && fluidSynth().fluid_player_get_status(m_player) == FLUID_PLAYER_DONE;
}

void FluidSynthMediaPlayer::play()
{
    if (!m_open || m_failed)
        return;
    if (m_waitingForSynth) {
        m_playWhenReady = true;
        return;
    }
    const bool atEnd = position() >= length();
    if (!atEnd && isPlaying())
        return;
    // A finished FluidSynth player cannot be started again; a new one plays
    // the same bytes from the start.
    if (atEnd && !createPlayer()) {
        m_failed = true;
        return;
    }
    m_playing = fluidSynth().fluid_player_play(m_player) == FLUID_OK;
}

void FluidSynthMediaPlayer::stop()
{
    m_playWhenReady = false;
    if (!m_player)
        return;
    if (m_playing && !playerDone())
        fluidSynth().fluid_player_stop(m_player);
    m_playing = false;
    fluidSynth().fluid_synth_all_sounds_off(m_synth->synth(), -1);
}

void FluidSynthMediaPlayer::close()
{
    deletePlayer(); // silences the synthesiser before another player gets it
    if (m_synth)
        mediastartup::giveBackSynth(std::move(m_synth));
    m_waitingForSynth = false;
    m_playWhenReady = false;
    m_playing = false;
    m_open = false;
    m_failed = false;
    m_error.clear();
    m_midi = MidiFile();
}

MediaPlayer::Status FluidSynthMediaPlayer::status() const
{
    if (!m_open)
        return Status::Closed;
    if (m_failed)
        return Status::Failed;
    return m_waitingForSynth ? Status::Loading : Status::Ready;
}

bool FluidSynthMediaPlayer::isPlaying() const
{
    return m_playing && !playerDone();
}

qint64 FluidSynthMediaPlayer::position() const
{
    if (status() != Status::Ready)
        return 0;
    // The player stops by itself after the last event: that is the end,
    // whatever tick it stopped on.
    if (m_playing && playerDone())
        return length();
    return std::min(m_midi.tickToMs(fluidSynth().fluid_player_get_current_tick(m_player)), length());
}

qint64 FluidSynthMediaPlayer::length() const
{
    return status() == Status::Ready ? m_midi.lengthMs() : 0;
}

} // namespace gd
