/*
 * Checks how MidiFile reads standard MIDI bytes. Files built by writeMidi from a list of {tick,
 * microseconds per quarter} tempo events and an end tick go through MidiFile::parse. The slots
 * then read back isValid and error, lengthMs, tickToMs, endTick and playableData. Each _data table
 * feeds its checking slot row by row through QFETCH and QTEST. Damaged input is either refused
 * with a non-empty error or kept up to the damage, and extreme values are clamped instead of
 * wrapping.
 */
#include "platform/midifile.h"

#include "common/midiwriter.h"

#include <QTest>

using namespace gd;
using namespace gd::test;

class tst_MidiFile : public QObject {
    Q_OBJECT
private slots:
    void lengthFollowsTheTempoMap_data();
    void lengthFollowsTheTempoMap();
    void tickToMsInsideATempoChange();
    void damagedFilesAreRefusedOrCut_data();
    void damagedFilesAreRefusedOrCut();
    void zeroTempoIsMendedInMapAndPlayableBytes();
    void contentNotExtensionMakesMidi();
    void lengthBeyondMillisecondsSaturates();
};

void tst_MidiFile::lengthFollowsTheTempoMap_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<qint64>("lengthMs");

    // The expected lengths in this table work out at 480 ticks a quarter note. With no tempo event
    // the default 500000 µs a quarter applies, so 1920 ticks are 4 quarters, 2000 ms.
    QTest::newRow("no tempo event: 120 bpm") << writeMidi({}, 1920) << qint64(2000);
    QTest::newRow("one tempo: 60 bpm") << writeMidi({{0, 1000000}}, 960) << qint64(2000);
    // Four quarters at 500 ms give 2000 ms, then the remaining 1920 ticks at 250 ms a quarter add
    // 1000 ms.
    QTest::newRow("tempo doubles half-way") << writeMidi({{0, 500000}, {1920, 250000}}, 3840) << qint64(3000);
    // Before the first tempo event the default still rules: 960 ticks at 500 ms a quarter are 1000
    // ms, then 960 more at 1000 ms a quarter add 2000 ms.
    QTest::newRow("first tempo after the start") << writeMidi({{960, 1000000}}, 1920) << qint64(3000);
    // The length runs to the last event of any track: the tempo event at tick 4800 is 10 quarters,
    // 5000 ms, though the notes end at 960.
    QTest::newRow("tempo track longer than the notes") << writeMidi({{0, 500000}, {4800, 500000}}, 960)
                                                       << qint64(5000);
    // 480 × 2 × 3600 ticks are 7200 quarters at 500 ms each, all in one delta, which the
    // millisecond sum must carry without overflow.
    QTest::newRow("huge delta: an hour-long silence")
        << writeMidi({{0, 500000}}, 480u * 2u * 3600u) << qint64(3600 * 1000);
}

void tst_MidiFile::lengthFollowsTheTempoMap()
{
    QFETCH(QByteArray, data);
    const MidiFile midi = MidiFile::parse(data);
    QVERIFY2(midi.isValid(), qPrintable(midi.error()));
    QTEST(midi.lengthMs(), "lengthMs");
}

void tst_MidiFile::tickToMsInsideATempoChange()
{
    const MidiFile midi = MidiFile::parse(writeMidi({{0, 500000}, {960, 1000000}}, 1920));
    QCOMPARE(midi.tickToMs(0), 0);
    QCOMPARE(midi.tickToMs(480), 500);
    QCOMPARE(midi.tickToMs(960), 1000);
    // Tick 1440 is 480 ticks past the change at 960, so 1000 ms plus one quarter at 1000 ms gives
    // 2000.
    QCOMPARE(midi.tickToMs(1440), 2000);
}

void tst_MidiFile::damagedFilesAreRefusedOrCut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");

    const QByteArray good = writeMidi({{0, 500000}}, 1920);
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("not midi") << QByteArray("RIFF\0\0\0\0WAVE", 12) << false;
    // The 14 bytes are MThd, its length and the six header bytes; with no track chunk the file is
    // refused.
    QTest::newRow("header only") << good.left(14) << false;
    QTest::newRow("truncated header") << good.left(10) << false;
    QByteArray zeroDivision = good;
    // Bytes 12 and 13 are the division field of the MThd header, and a zero division is refused.
    zeroDivision[12] = 0;
    zeroDivision[13] = 0;
    QTest::newRow("division 0") << zeroDivision << false;
    // Rows marked true are cut files: parsing keeps what came before the damage instead of
    // refusing the whole file.
    QTest::newRow("truncated in a track") << good.left(good.size() - 7) << true;
    QByteArray hugeChunk = good;
    // Bytes 18 to 21 are the MTrk chunk length; a length of 0xFFFFFFFF must stop at the end of the
    // data.
    hugeChunk[18] = hugeChunk[19] = hugeChunk[20] = hugeChunk[21] = char(0xFF);
    QTest::newRow("track length past the end") << hugeChunk << true;
    QByteArray garbage = good.left(22);
    // After the first track header come 0x7F data bytes with no earlier status byte, and parsing
    // must get through them.
    garbage += QByteArray(200, char(0x7F));
    QTest::newRow("data bytes without status") << garbage << true;
    QByteArray endless = good.left(22);
    // A run of 0xFF bytes keeps the continuation bit of a variable-length number set, so the
    // reader must give up at the end of the data.
    endless += QByteArray(200, char(0xFF));
    QTest::newRow("endless variable-length numbers") << endless << true;
}

void tst_MidiFile::damagedFilesAreRefusedOrCut()
{
    QFETCH(QByteArray, data);
    const MidiFile midi = MidiFile::parse(data);
    QTEST(midi.isValid(), "valid");
    // Even a refused file answers lengthMs with no negative value.
    QVERIFY(midi.lengthMs() >= 0);
    if (!midi.isValid())
        QVERIFY(!midi.error().isEmpty());
}

void tst_MidiFile::zeroTempoIsMendedInMapAndPlayableBytes()
{
    const QByteArray data = writeMidi({{0, 0}}, 960);
    const MidiFile midi = MidiFile::parse(data);
    QVERIFY(midi.isValid());
    QCOMPARE(midi.lengthMs(), 1000); // the default 120 bpm
    // The zero tempo must be replaced inside playableData as well as in the tempo map. The
    // replacement has the same three data bytes, so the byte count matches the input.
    QVERIFY(!midi.playableData().contains(QByteArray("\xFF\x51\x03\x00\x00\x00", 6)));
    QVERIFY(midi.playableData().contains(QByteArray("\xFF\x51\x03\x07\xA1\x20", 6)));
    QCOMPARE(midi.playableData().size(), data.size());
}

void tst_MidiFile::contentNotExtensionMakesMidi()
{
    // looksLikeMidi decides by the leading bytes: an ID3 tag and a prefix too short for the full
    // chunk name are both rejected.
    QVERIFY(MidiFile::looksLikeMidi(writeMidi({}, 480)));
    QVERIFY(!MidiFile::looksLikeMidi("ID3\x03"));
    QVERIFY(!MidiFile::looksLikeMidi("MTh"));
}

// The slowest tempo, one tick per quarter note and 2.2 million events the
// largest delta apart (13 MB, under the 16 MB limit): more milliseconds than
// a qint64 holds. Length and positions stop at the maximum, never wrap.
void tst_MidiFile::lengthBeyondMillisecondsSaturates()
{
    constexpr int events = 2'200'000;
    QByteArray track("\x00\xFF\x51\x03\xFF\xFF\xFF\x00\x90\x3C\x40", 11); // tempo 2^24-1, note on
    track.reserve(track.size() + qsizetype(events) * 6 + 4);
    for (int i = 0; i < events; ++i)
        track.append("\xFF\xFF\xFF\x7F\x3C\x40", 6); // 2^28-1 ticks later, running status
    track.append("\x00\xFF\x2F\x00", 4);
    QByteArray data("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x01", 14); // format 0, one track, 1 tick a quarter
    data += "MTrk";
    // Writes the track length as the four big-endian bytes of a chunk size.
    for (int shift = 24; shift >= 0; shift -= 8)
        data += char((track.size() >> shift) & 0xFF);
    data += track;

    const MidiFile midi = MidiFile::parse(data);
    QVERIFY2(midi.isValid(), qPrintable(midi.error()));
    // endTick is 2.2 million times 2^28 − 1 ticks, about 5.9 × 10^14. At 16.777215 s a tick that
    // is near 9.9 × 10^18 ms, above the qint64 maximum of about 9.2 × 10^18.
    QCOMPARE(midi.endTick(), qint64(events) * ((1 << 28) - 1));
    QCOMPARE(midi.lengthMs(), MidiFile::MaxMs);
    QCOMPARE(midi.tickToMs(std::numeric_limits<qint64>::max()), MidiFile::MaxMs);
    // Negative ticks are clamped to the start.
    QCOMPARE(midi.tickToMs(-5), 0);
    // one tick at the slowest tempo: 16.777 s
    QCOMPARE(midi.tickToMs(1), 16777);
}

QTEST_MAIN(tst_MidiFile)
#include "tst_midifile.moc"
