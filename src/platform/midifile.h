#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace gd {

// What the MIDI backend needs to know of a Standard MIDI File without
// playing it: its tempo map (to turn the synthesiser's tick into
// milliseconds) and where it ends. Forged files are read defensively: chunk
// lengths past the end of the file are cut to it, and a tempo of 0 (which
// would stop time) is replaced by the default tempo, in the map and in the
// playable copy of the bytes.
class MidiFile {
public:
    // Parses data; on failure isValid() is false and error() says why.
    static MidiFile parse(const QByteArray& data);
    // Whether data starts like a MIDI file (content, not the extension, decides).
    static bool looksLikeMidi(const QByteArray& head);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    int format() const { return m_format; }
    int trackCount() const { return m_tracks; }
    // Lengths and positions stop here (about 285,000 years, exact as a
    // double): a forged file's ticks and tempos can ask for more than a
    // qint64 of milliseconds holds.
    static constexpr qint64 MaxMs = qint64(1) << 53;

    // The last event of any track, in ticks.
    qint64 endTick() const { return m_endTick; }
    qint64 lengthMs() const { return tickToMs(m_endTick); }
    // 0 for ticks before the start; at most MaxMs.
    qint64 tickToMs(qint64 tick) const;

    // The bytes to hand to the synthesiser (the file, with zero tempos mended).
    const QByteArray& playableData() const { return m_playable; }

private:
    struct TempoChange {
        qint64 tick = 0;
        qint64 microsecondsPerQuarter = 500000;
    };

    QString m_error;
    int m_format = 0;
    int m_tracks = 0;
    int m_ticksPerQuarter = 480;
    double m_smpteMsPerTick = 0; // SMPTE division: fixed time per tick
    qint64 m_endTick = 0;
    QList<TempoChange> m_tempos; // sorted by tick, first at 0
    QByteArray m_playable;
};

} // namespace gd
