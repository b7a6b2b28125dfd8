/*
 * Reads a Standard MIDI File's header and MTrk chunks in one pass. Each track's events are walked
 * only far enough to learn their ticks, the last event's tick and any tempo meta events. Tempos
 * from all tracks are merged into one map sorted by tick and starting at tick 0, and tickToMs()
 * sums that map's segments to turn ticks into milliseconds. With an SMPTE division, a fixed time
 * per tick replaces the map. A copy of the input serves as the playable bytes and is patched in
 * place where a tempo is zero.
 */
#include "platform/midifile.h"

#include "base/midisignature.h"

#include <algorithm>

namespace gd {

namespace {

constexpr qint64 DefaultTempo = 500000; // microseconds per quarter note: 120 bpm

// Big-endian read; the caller keeps at + bytes within the data, e.g. bytes 00 00 01 E0 give 480.
quint32 bigEndian(const QByteArray& d, qsizetype at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | quint8(d.at(at + i));
    return value;
}

// A variable-length quantity: at most 4 bytes. False when the data ends first.
bool readVarLen(const QByteArray& d, qsizetype& at, qsizetype end, quint32& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const quint8 byte = quint8(d.at(at++));
        // Seven bits per byte, and a set high bit means another follows, e.g. 81 00 gives 128.
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    // After four bytes that all had the high bit set, the 28 bits read so far are returned as
    // valid.
    return true; // a fifth continuation byte is malformed; take what we have
}

} // namespace

bool MidiFile::looksLikeMidi(const QByteArray& head)
{
    return startsLikeMidi(head);
}

MidiFile MidiFile::parse(const QByteArray& data)
{
    MidiFile file;
    // Stored before any check, so playableData() holds the bytes even when parsing fails.
    file.m_playable = data;
    if (!looksLikeMidi(data)) {
        file.m_error = QStringLiteral("not a MIDI file");
        return file;
    }
    // 14 bytes hold the chunk id, its length and the six header bytes read below; a declared
    // length under 6 cannot hold them.
    if (data.size() < 14 || bigEndian(data, 4, 4) < 6) {
        file.m_error = QStringLiteral("truncated MIDI header");
        return file;
    }
    file.m_format = int(bigEndian(data, 8, 2));
    const int declaredTracks = int(bigEndian(data, 10, 2));
    const quint16 division = quint16(bigEndian(data, 12, 2));
    // SMPTE division: the high byte is minus the frames per second, the low byte is ticks per
    // frame. E.g. 0xE728 gives qint8 0xE7 = -25, so 25 fps, and 40 ticks, so 1 ms per tick.
    if (division & 0x8000) {
        const int framesPerSecond = -qint8(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame == 0) {
            file.m_error = QStringLiteral("invalid time division");
            return file;
        }
        file.m_smpteMsPerTick = 1000.0 / (double(framesPerSecond) * ticksPerFrame);
    } else {
        if (division == 0) {
            file.m_error = QStringLiteral("invalid time division 0");
            return file;
        }
        file.m_ticksPerQuarter = division;
    }

    QList<TempoChange> tempos;
    // The first chunk follows the header at its declared length, which may exceed 6.
    qsizetype at = 8 + qsizetype(bigEndian(data, 4, 4));
    while (file.m_tracks < declaredTracks && at + 8 <= data.size()) {
        const QByteArray id = data.mid(at, 4);
        // The end is clamped to the data and taken before the id check, and at moves past the
        // chunk first, so a break below or an unknown chunk goes on to the next chunk.
        const qsizetype chunkEnd = std::min<qsizetype>(data.size(), at + 8 + qsizetype(bigEndian(data, at + 4, 4)));
        qsizetype p = at + 8;
        at = chunkEnd;
        if (id != "MTrk")
            continue; // unknown chunks are skipped, as the format asks
        ++file.m_tracks;
        qint64 tick = 0;
        quint8 running = 0;
        while (p < chunkEnd) {
            quint32 delta = 0;
            // A delta with nothing after it ends the track.
            if (!readVarLen(data, p, chunkEnd, delta) || p >= chunkEnd)
                break;
            tick += delta;
            quint8 status = quint8(data.at(p));
            // A data byte with a running status keeps the previous status and is not consumed; it
            // is counted among the data bytes below.
            if (status & 0x80)
                ++p;
            else if (running)
                status = running;
            else
                break; // data byte without a status: the rest of the track is garbage
            if (status == 0xFF) {
                if (p >= chunkEnd)
                    break;
                const quint8 type = quint8(data.at(p++));
                quint32 length = 0;
                if (!readVarLen(data, p, chunkEnd, length) || p + qsizetype(length) > chunkEnd)
                    break;
                // A zero tempo is mended in the map and at the same offset in m_playable, which is
                // a copy of data.
                if (type == 0x51 && length == 3) {
                    qint64 tempo = bigEndian(data, p, 3);
                    if (tempo == 0) {
                        tempo = DefaultTempo;
                        file.m_playable[p] = char(DefaultTempo >> 16);
                        file.m_playable[p + 1] = char((DefaultTempo >> 8) & 0xFF);
                        file.m_playable[p + 2] = char(DefaultTempo & 0xFF);
                    }
                    tempos.append({tick, tempo});
                }
                p += length;
                // Meta events, end-of-track 0x2F included, also extend the end tick.
                file.m_endTick = std::max(file.m_endTick, tick);
                if (type == 0x2F)
                    break;
                continue;
            }
            if (status == 0xF0 || status == 0xF7) {
                quint32 length = 0;
                if (!readVarLen(data, p, chunkEnd, length) || p + qsizetype(length) > chunkEnd)
                    break;
                p += length;
                // A sysex event cancels running status, so a data byte after it ends the track.
                running = 0;
                file.m_endTick = std::max(file.m_endTick, tick);
                continue;
            }
            if (status >= 0xF0) { // other system messages carry no data here
                running = 0;
                continue;
            }
            running = status;
            // Program change (0xC_) and channel pressure (0xD_) take one data byte; the other
            // channel messages take two.
            const int dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (p + dataBytes > chunkEnd)
                break;
            p += dataBytes;
            file.m_endTick = std::max(file.m_endTick, tick);
        }
    }
    // Chunks other than MTrk do not count, so a file holding only unknown chunks fails here.
    if (file.m_tracks == 0) {
        file.m_error = QStringLiteral("no MIDI track");
        return file;
    }

    // Format 1: tempo events of every track apply to all; a stable sort keeps
    // their order within one tick.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    // Guarantees a segment from tick 0, at the default 120 bpm when no tempo is given there.
    if (tempos.isEmpty() || tempos.first().tick > 0)
        tempos.prepend({0, DefaultTempo});
    file.m_tempos = tempos;
    return file;
}

qint64 MidiFile::tickToMs(qint64 tick) const
{
    if (tick <= 0)
        return 0;
    double microseconds = 0;
    if (m_smpteMsPerTick > 0) {
        // E.g. 1 ms per tick and tick 3000 give 3000 ms.
        microseconds = double(tick) * m_smpteMsPerTick * 1000.0;
    } else {
        // Sums each tempo's segment up to tick. With 480 ticks per quarter, tempos {0, 500000} and
        // {960, 250000}, and tick 1440: 960·500000/480 + 480·250000/480 = 1,250,000 µs, which
        // gives 1250 ms.
        for (qsizetype i = 0; i < m_tempos.size(); ++i) {
            const qint64 from = m_tempos[i].tick;
            if (from >= tick)
                break;
            const qint64 to = i + 1 < m_tempos.size() ? std::min(m_tempos[i + 1].tick, tick) : tick;
            microseconds += double(to - from) * double(m_tempos[i].microsecondsPerQuarter) / m_ticksPerQuarter;
        }
    }
    const double ms = microseconds / 1000.0;
    // Computed as a double and capped, so huge forged values never overflow the qint64 conversion.
    return ms < double(MaxMs) ? qint64(ms) : MaxMs;
}

} // namespace gd
