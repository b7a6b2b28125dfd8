// The bundled runtime in installers: ISCC copies a saver kind's pack into
// the saver's DataFolder (only for our own saver program), the MIDI pack
// only when the package holds MIDI music, adds the
// installer's own files as "setup" entries for what that lacks, and a
// damaged runtime frame is refused like any damaged payload. Also: what a
// started program gets as its environment.

#include "base/bundledruntime.h"
#include "iscc/compiler.h"
#include "iscc/payload.h"
#include "iscc/runtimepack.h"
#include "installertestutils.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zstd.h>

using namespace gd::iscc;
using gd::test::readAll;
using gd::test::writeFile;

namespace {

// Compresses the content as one zstd frame that carries its checksum. ZSTD_compressBound is the
// worst-case size, so a single call fits, and the frame is then cut to the size actually written.
QByteArray frameOf(const QByteArray& content)
{
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(content.size()))), Qt::Uninitialized);
    ZSTD_CCtx* cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    const size_t size = ZSTD_compress2(cctx, frame.data(), size_t(frame.size()), content.constData(), size_t(content.size()));
    ZSTD_freeCCtx(cctx);
    frame.resize(qsizetype(size));
    return frame;
}

// A pack as the build writes it: frames, JSON index, its size, the magic.
void writePack(const QString& path, const QList<std::pair<QString, QByteArray>>& files)
{
    // Frames are appended in order, and each index entry records its offset from the start of the
    // pack. Then come the compact JSON index, its length as 8 little-endian bytes and the 8-byte
    // magic, so a reader can find the index from the end.
    QByteArray data;
    QJsonArray index;
    for (const auto& [name, content] : files) {
        const QByteArray frame = frameOf(content);
        index.append(QJsonObject{{"path", name}, {"size", double(content.size())}, {"offset", double(data.size())},
                                 {"compressedSize", double(frame.size())}, {"executable", name.contains("libexec")}});
        data += frame;
    }
    const QByteArray json = QJsonDocument(QJsonObject{{"format", 1}, {"files", index}}).toJson(QJsonDocument::Compact);
    char size[8];
    qToLittleEndian<quint64>(quint64(json.size()), size);
    // QByteArray(size, 8) takes all eight bytes, zero bytes included, rather than stopping at the
    // first zero.
    writeFile(path, data + json + QByteArray(size, 8) + "GDRTPACK");
}

// The path of the installer built and the saver program it was compiled against.
struct Compiled {
    QString installer;
    QString saverProgram;
};

// A staged package of the given kind, compiled with packs beside it.
Compiled compileWithPacks(const QTemporaryDir& dir, const QByteArray& staged, const QByteArray& kind)
{
    const QString progdir = dir.path() + "/program";
    writeFile(progdir + "/glimmerdeck", "the saver program");
    // T.scr holds the staged bytes. The tests expect the runtime packs to be added only when these
    // equal the saver program's bytes written above.
    writeFile(progdir + "/temp/T.scr", staged);
    writeFile(progdir + "/temp/T/info.dat", "project");
    // The first line of info2.dat holds the kind; the rows use "1" as a known kind and "7" as an
    // unknown one.
    writeFile(progdir + "/temp/T/info2.dat", kind + "\r\nAuthor\r\n");
    writeFile(progdir + "/showafterinst.txt", "Installation results:\r\n");
    writePack(progdir + "/InnoSetup/runtime/slideshow.gdpack",
              {{"runtime/lib/libQt6Core.so.6", "core"}, {"runtime/libexec/glimmerdeck-setup", "setup program"},
               {"runtime/lib/libgomp.so.1", "shared with FluidSynth"}});
    // What MIDI music needs, also what the kind's pack has already.
    writePack(progdir + "/InnoSetup/runtime/midi.gdpack",
              {{"runtime/lib/libfluidsynth.so.3", "fluidsynth"}, {"runtime/lib/libgomp.so.1", "shared with FluidSynth"},
               {"runtime/lib/libsndfile.so.1", "sndfile"}, {"runtime/needs-midi.txt", "libpulse-simple.so.0\tPulseAudio client\n"},
               {"runtime/sf2/TimGM6mb.sf2", "sound font"}});
    writePack(progdir + "/InnoSetup/runtime/setup.gdpack",
              {{"runtime/lib/libQt6Core.so.6", "core"}, {"runtime/libexec/glimmerdeck-setup", "setup program"}});
    // The script installs T.scr into {sys} and the T folder into {sys}\T, with output going to
    // dir/out.
    writeFile(progdir + "/temp/setup.iss",
              ("[Setup]\r\nOutputBaseFilename=T_setup\r\nOutputDir=" + dir.path() + "/out\r\nAppName=T\r\nDefaultDirName={pf}\\T\r\n"
               "InfoAfterFile=" + progdir + "/showafterinst.txt\r\n[Files]\r\n"
               "Source: \"" + progdir + "/temp/T.scr\"; DestDir: \"{sys}\"\r\n"
               "Source: \"" + progdir + "/temp/T\\*\"; DestDir: \"{sys}\\T\"\r\n").toUtf8());
    CompileOptions options;
    options.scriptPath = progdir + "/temp/setup.iss";
    options.stubPath = progdir + "/temp/T/info.dat"; // any bytes without a payload
    options.runtimePacks = progdir + "/InnoSetup/runtime";
    options.saverProgram = progdir + "/glimmerdeck";
    return {compile(options).installerPath, options.saverProgram};
}

QStringList pathsOf(const QList<PayloadFile>& files)
{
    QStringList paths;
    for (const PayloadFile& f : files)
        paths << f.path;
    return paths;
}

} // namespace

class TestRuntimePack : public QObject {
    Q_OBJECT
private slots:
    void ourSaverGetsItsKindsRuntime();
    void midiRuntimeOnlyWithMidiMusic_data();
    void midiRuntimeOnlyWithMidiMusic();
    void midiMusicWithoutItsPackIsRefused();
    void otherProgramsGetOnlyTheInstallersOwnFiles_data();
    void otherProgramsGetOnlyTheInstallersOwnFiles();
    void damagedRuntimeFrameIsRefused();
    void damagedPackIsRefused();
    void startedProgramsGetTheStartEnvironment();
};

// A MIDI file in the package brings the MIDI pack in beside the kind's pack.
void TestRuntimePack::ourSaverGetsItsKindsRuntime()
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/program/temp/T/tune.MID", "MThd");
    const Compiled c = compileWithPacks(dir, "the saver program", "1");
    QFile file(c.installer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PayloadReader reader(file);
    const QStringList files = pathsOf(reader.info().files);
    QVERIFY(files.contains("sys/T/runtime/lib/libQt6Core.so.6"));
    QVERIFY(files.contains("sys/T/runtime/sf2/TimGM6mb.sf2"));
    QVERIFY(files.contains("sys/T/runtime/lib/libfluidsynth.so.3"));
    QVERIFY(files.contains("sys/T/runtime/needs-midi.txt"));
    // What the kind's pack and the MIDI pack share goes once; the saver's
    // runtime holds everything the installer needs: nothing twice.
    QCOMPARE(files.count("sys/T/runtime/lib/libgomp.so.1"), 1);
    // If the set is as large as the list, no path occurs twice.
    QCOMPARE(QSet<QString>(files.begin(), files.end()).size(), files.size());
    // No setup entries are added, because the saver's runtime already holds what the installer
    // needs.
    QCOMPARE(reader.info().setupFiles.size(), 0);
    for (const PayloadFile& f : reader.info().files) {
        if (f.path != "sys/T/runtime/sf2/TimGM6mb.sf2")
            continue;
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        reader.extract(f, out);
        QCOMPARE(out.data(), QByteArray("sound font"));
        // The sound font's path has no "libexec", so it is not executable.
        QVERIFY(f.executable == false);
    }
}

void TestRuntimePack::midiRuntimeOnlyWithMidiMusic_data()
{
    // The saver plays a file through FluidSynth when it starts like a MIDI
    // file, whatever its name.
    QTest::addColumn<QString>("music");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("midi");
    QTest::newRow("MP3") << "song.mp3" << QByteArray("ID3\x03") << false;
    QTest::newRow("WAV") << "tone.wav" << QByteArray("RIFF\x24\0\0\0WAVE") << false;
    QTest::newRow("mid, upper case") << "tune.MID" << QByteArray("MThd\0\0\0\x06") << true;
    // The content starts with "MThd", so this counts as MIDI despite the .mp3 name; the next row
    // shows that a .mid name alone does not.
    QTest::newRow("MIDI under another name") << "tune.mp3" << QByteArray("MThd\0\0\0\x06") << true;
    QTest::newRow("named .mid, not MIDI") << "tune.mid" << QByteArray("ID3\x03") << false;
}

void TestRuntimePack::midiRuntimeOnlyWithMidiMusic()
{
    QFETCH(QString, music);
    QFETCH(QByteArray, content);
    QFETCH(bool, midi);
    QTemporaryDir dir;
    writeFile(dir.path() + "/program/temp/T/" + music, content);
    const Compiled c = compileWithPacks(dir, "the saver program", "1");
    QFile file(c.installer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PayloadReader reader(file);
    const QStringList files = pathsOf(reader.info().files);
    QVERIFY(files.contains("sys/T/runtime/lib/libQt6Core.so.6"));
    QVERIFY(files.contains("sys/T/runtime/lib/libgomp.so.1"));
    // Each MIDI-only file must be present exactly when the row's music is MIDI.
    for (const char* only : {"sys/T/runtime/sf2/TimGM6mb.sf2", "sys/T/runtime/lib/libfluidsynth.so.3",
                             "sys/T/runtime/lib/libsndfile.so.1", "sys/T/runtime/needs-midi.txt"})
        QVERIFY2(files.contains(only) == midi, only);
}

void TestRuntimePack::midiMusicWithoutItsPackIsRefused()
{
    // A saver that would go without FluidSynth is not built.
    QTemporaryDir dir;
    writeFile(dir.path() + "/program/temp/T/tune.mid", "MThd");
    // This first compile lays out the script and packs; the second one runs without the MIDI pack.
    compileWithPacks(dir, "the saver program", "1");
    QVERIFY(QFile::remove(dir.path() + "/program/InnoSetup/runtime/midi.gdpack"));
    CompileOptions options;
    options.scriptPath = dir.path() + "/program/temp/setup.iss";
    options.stubPath = dir.path() + "/program/temp/T/info.dat";
    options.runtimePacks = dir.path() + "/program/InnoSetup/runtime";
    options.saverProgram = dir.path() + "/program/glimmerdeck";
    QVERIFY_THROWS_EXCEPTION(gd::Failure, compile(options));
}

void TestRuntimePack::otherProgramsGetOnlyTheInstallersOwnFiles_data()
{
    QTest::addColumn<QByteArray>("staged");
    QTest::addColumn<QByteArray>("kind");
    // The first row stages a T.scr that is not the saver program; the second stages the saver
    // program under an unknown kind.
    QTest::newRow("another program as the saver") << QByteArray("some other program") << QByteArray("1");
    QTest::newRow("a kind we do not know") << QByteArray("the saver program") << QByteArray("7");
}

void TestRuntimePack::otherProgramsGetOnlyTheInstallersOwnFiles()
{
    QFETCH(QByteArray, staged);
    QFETCH(QByteArray, kind);
    QTemporaryDir dir;
    const Compiled c = compileWithPacks(dir, staged, kind);
    QFile file(c.installer);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const PayloadReader reader(file);
    // Only the script's own files are installed. setupFiles holds setup.gdpack's entries, and the
    // libexec program among them is executable.
    QCOMPARE(pathsOf(reader.info().files), (QStringList{"sys/T.scr", "sys/T/info.dat", "sys/T/info2.dat"}));
    QCOMPARE(pathsOf(reader.info().setupFiles),
             (QStringList{"runtime/lib/libQt6Core.so.6", "runtime/libexec/glimmerdeck-setup"}));
    QVERIFY(reader.info().setupFiles[1].executable);
}

void TestRuntimePack::damagedRuntimeFrameIsRefused()
{
    QTemporaryDir dir;
    const Compiled c = compileWithPacks(dir, "the saver program", "1");
    QByteArray bytes = readAll(c.installer);
    PayloadFile target;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const PayloadReader reader(buffer);
        for (const PayloadFile& f : reader.info().files)
            if (f.path == "sys/T/runtime/lib/libQt6Core.so.6")
                target = f;
        QVERIFY(!target.path.isEmpty());
        // The last byte of the frame is its checksum.
        const qint64 at = reader.stubSize() + target.offset + target.compressedSize - 1;
        // Flipping this byte breaks the checksum, so extract must throw DamagedPayload.
        bytes[at] = char(bytes[at] ^ 0x55);
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PayloadReader reader(buffer);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    QVERIFY_THROWS_EXCEPTION(DamagedPayload, reader.extract(target, out));
}

void TestRuntimePack::damagedPackIsRefused()
{
    QTemporaryDir dir;
    compileWithPacks(dir, "the saver program", "1");
    const QString pack = dir.path() + "/program/InnoSetup/runtime/slideshow.gdpack";
    QByteArray bytes = readAll(pack);
    // Dropping the last byte breaks the trailing magic, so readRuntimePack must throw gd::Failure.
    bytes.chop(1);
    writeFile(pack, bytes);
    QFile damaged(pack);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    QVERIFY_THROWS_EXCEPTION(gd::Failure, readRuntimePack(damaged));
}

void TestRuntimePack::startedProgramsGetTheStartEnvironment()
{
    // prepare takes the environment as it is now. Variables set after it are not passed on by
    // childEnvironment, while those already present, such as GD_TEST_DATA, are.
    gd::runtime::prepare();
    // What the program (or its runtime) sets later is not passed on.
    qputenv("GD_TEST_SET_LATER", "1");
    const QProcessEnvironment child = gd::runtime::childEnvironment();
    QVERIFY(!child.contains("GD_TEST_SET_LATER"));
    QCOMPARE(child.value("GD_TEST_DATA"), qEnvironmentVariable("GD_TEST_DATA"));
    // A test binary runs on the machine's libraries: no runtime folder.
    QCOMPARE(gd::runtime::folder(), QString());
}

QTEST_GUILESS_MAIN(TestRuntimePack)
#include "tst_runtimepack.moc"
