// Standard MIDI files: any bytes parse to a file or a refusal with a reason;
// positions stay between 0 and the maximum and never go back in time, and
// the playable copy keeps the file's size.

#include "platform/midifile.h"

#include "fuzzsupport.h"

#include <algorithm>
#include <iterator>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const gd::MidiFile midi = gd::MidiFile::parse(fuzzBytes(data, size));
    if (!midi.isValid()) {
        if (midi.error().isEmpty())
            fuzzFinding("refused without a reason");
        return 0;
    }
    if (midi.playableData().size() != qsizetype(size))
        fuzzFinding("the playable copy changed size");
    if (midi.endTick() < 0 || midi.trackCount() <= 0)
        fuzzFinding("a negative end or no track");
    // Later ticks never come earlier: the ticks in order, their positions in order.
    const qint64 end = midi.endTick();
    qint64 ticks[] = {-1, 0, 1, end / 2, end, end + 1, std::numeric_limits<qint64>::max()};
    std::sort(std::begin(ticks), std::end(ticks));
    qint64 previous = 0;
    for (qint64 tick : ticks) {
        const qint64 ms = midi.tickToMs(tick);
        if (ms < previous || ms > gd::MidiFile::MaxMs)
            fuzzFinding("a position before the one of an earlier tick, or out of range",
                        {QString::number(tick), QString::number(ms)});
        previous = ms;
    }
    if (midi.lengthMs() != midi.tickToMs(end))
        fuzzFinding("the length is not the end's position");
    return 0;
}
