#pragma once

// Writes small Standard MIDI Files for the media tests: a tempo track and a
// note track, so fixtures are made here instead of downloaded.
#include <QByteArray>
#include <QList>

namespace gd::test {

struct MidiTempo {
    quint32 tick;
    quint32 microsecondsPerQuarter;
};

inline void appendVarLen(QByteArray& out, quint32 value)
{
    QByteArray bytes;
    bytes.prepend(char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char((value & 0x7F) | 0x80));
    out += bytes;
}

inline void appendBigEndian(QByteArray& out, quint32 value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out += char((value >> (8 * i)) & 0xFF);
}

inline QByteArray midiChunk(const char* id, const QByteArray& body)
{
    QByteArray chunk(id, 4);
    appendBigEndian(chunk, quint32(body.size()), 4);
    return chunk + body;
}

// Format 1, 480 ticks per quarter: track 1 holds the tempo changes, track 2
// one note per quarter from tick 0 to endTick (the last note ends there).
inline QByteArray writeMidi(const QList<MidiTempo>& tempos, quint32 endTick, quint16 ticksPerQuarter = 480)
{
    QByteArray tempoTrack;
    quint32 at = 0;
    for (const MidiTempo& tempo : tempos) {
        appendVarLen(tempoTrack, tempo.tick - at);
        at = tempo.tick;
        tempoTrack += QByteArray("\xFF\x51\x03", 3);
        appendBigEndian(tempoTrack, tempo.microsecondsPerQuarter, 3);
    }
    appendVarLen(tempoTrack, 0);
    tempoTrack += QByteArray("\xFF\x2F\x00", 3);

    QByteArray notes;
    notes += QByteArray("\x00\xC0\x00", 3); // piano
    at = 0;
    for (quint32 tick = 0; tick + ticksPerQuarter <= endTick; tick += ticksPerQuarter) {
        appendVarLen(notes, tick - at);
        notes += QByteArray("\x90\x3C\x60", 3);
        appendVarLen(notes, ticksPerQuarter);
        notes += QByteArray("\x80\x3C\x40", 3);
        at = tick + ticksPerQuarter;
    }
    appendVarLen(notes, endTick - at);
    notes += QByteArray("\xFF\x2F\x00", 3);

    QByteArray header;
    appendBigEndian(header, 1, 2);
    appendBigEndian(header, 2, 2);
    appendBigEndian(header, ticksPerQuarter, 2);
    return midiChunk("MThd", header) + midiChunk("MTrk", tempoTrack) + midiChunk("MTrk", notes);
}

} // namespace gd::test
