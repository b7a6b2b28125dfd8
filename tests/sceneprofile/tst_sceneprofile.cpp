/*
 * Tests SceneProfileFile on the 21-line scene profile format. Reads go through LineReader on
 * encoded lines, so most cases run without a file. The tests cover how each line is clamped or
 * converted and written back, at which 1-based line a bad or short profile fails and which fields
 * were already set, and the fixed lines the writer emits. They also check that the dot decimal
 * survives a comma locale and how a missing or unwritable file is handled.
 */
#include "base/linefile.h"
#include "sceneprofile/sceneprofile.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

QStringList sampleLines()
{
    return {"12.5", "1", "0.3", "7", "640", "20", "30", "0.5", "ball.bmp", "whatever.jpg",
            "1", "10", "20", "30", "0.05", "4", "1", "1", "40", "2000", "50"};
}

// Encodes the lines as file bytes, so the same read path is exercised without touching the disk.
ReadResult readLines(const QStringList& lines, SceneProfile& profile)
{
    LineReader reader = LineReader::fromBytes(encodeLines(lines));
    return SceneProfileFile::read(reader, profile);
}

// lineNumber is 1-based, matching the failure numbers ReadResult reports.
QStringList withLine(int lineNumber, const QString& text)
{
    QStringList lines = sampleLines();
    lines[lineNumber - 1] = text;
    return lines;
}

} // namespace

class tst_SceneProfile : public QObject {
    Q_OBJECT
private slots:
    void readsEveryLine();
    void writesFixedLinesAndPassesLineNineThrough();
    void clampsAndConverts_data();
    void clampsAndConverts();
    void failsAtBadOrMissingLines_data();
    void failsAtBadOrMissingLines();
    void keepsTheDecimalPointUnderACommaLocale();
    void missingFileFails();
};

void tst_SceneProfile::readsEveryLine()
{
    SceneProfile p;
    QCOMPARE(readLines(sampleLines(), p), ReadResult::success());
    QCOMPARE(p.ZoomFactor, 12.5);
    QCOMPARE(p.ZoomPanning, true);
    QCOMPARE(p.ZoomPanSpeed, 0.3);
    QCOMPARE(p.TopSpeed, 7.0);
    QCOMPARE(p.Brightness, 640);
    QCOMPARE(p.Spheres, 20);
    QCOMPARE(p.Segments, 30);
    QCOMPARE(p.Shininess, 50);
    QCOMPARE(p.EntityTexture, QStringLiteral("ball.bmp"));
    QCOMPARE(FogModeList().at(p.FogMode), QStringLiteral("Linear fog"));
    QCOMPARE(p.FogRed, 10);
    QCOMPARE(p.FogGreen, 20);
    QCOMPARE(p.FogBlue, 30);
    QCOMPARE(p.FogRange, 5);
    QCOMPARE(TextureFlagList().at(p.TextureFlag), QStringLiteral("Masked"));
    QCOMPARE(p.MaxBlocks, 40);
    QCOMPARE(p.BackSegments, 50);
}

void tst_SceneProfile::writesFixedLinesAndPassesLineNineThrough()
{
    SceneProfile p;
    QCOMPARE(readLines(sampleLines(), p), ReadResult::success());
    QStringList expected = sampleLines();
    expected[9] = QStringLiteral("mytexture.jpg"); // whatever line 10 held
    QCOMPARE(SceneProfileFile::toLines(p), expected);

    SceneProfile none;
    none.FogMode = 0;
    none.TextureFlag = -1;
    const QStringList lines = SceneProfileFile::toLines(none);
    QCOMPARE(lines.size(), 21);
    // Fog index 0 is written as -1.
    QCOMPARE(lines[10], QStringLiteral("-1")); // "No fog"
    QCOMPARE(lines[15], QStringLiteral("-1")); // no texture flag selected
    QCOMPARE(lines[16], QStringLiteral("1"));
    QCOMPARE(lines[17], QStringLiteral("1"));
    QCOMPARE(lines[19], QStringLiteral("2000"));
}

// Each row changes one line of the sample and says what the field becomes
// and what is written back for it.
void tst_SceneProfile::clampsAndConverts_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("writtenBack");

    QTest::newRow("zoom above range") << 1 << "250" << "100";
    QTest::newRow("zoom below range") << 1 << "-3.5" << "0";
    // Exponent notation is accepted and written back in plain form.
    QTest::newRow("zoom exponent form") << 1 << "1e1" << "10";
    // Any text other than "1" reads as off.
    QTest::newRow("panning exactly 1 only") << 2 << "yes" << "0";
    QTest::newRow("brightness above slider") << 5 << "5000" << "1000";
    QTest::newRow("spheres below range") << 6 << "-3" << "0";
    QTest::newRow("shiny half") << 8 << "0.5" << "0.5";
    QTest::newRow("shiny above slider") << 8 << "3" << "1";
    // The value is 12.5 in hundredths and rounds to 12, written as 0.12. The next row, 13.5,
    // rounds to 14.
    QTest::newRow("shiny half rounds to even down") << 8 << "0.125" << "0.12";
    QTest::newRow("shiny half rounds to even up") << 8 << "0.135" << "0.14";
    QTest::newRow("empty entity texture accepted") << 9 << "" << "";
    QTest::newRow("fog -1 no fog") << 11 << "-1" << "-1";
    // Both 0 and -1 select no fog, and 7 counts as linear fog, written as 1.
    QTest::newRow("fog 0 no fog") << 11 << "0" << "-1";
    QTest::newRow("fog 7 linear") << 11 << "7" << "1";
    QTest::newRow("fog red above 255") << 12 << "300" << "255";
    // 0.25 is 25 hundredths, which is clamped to the slider maximum of 10 and written as 0.1.
    QTest::newRow("fog range clamped to slider 10") << 15 << "0.25" << "0.1";
    QTest::newRow("fog range 0.07") << 15 << "0.07" << "0.07";
    // A value that matches no list entry keeps the starting selection, which is written as 0.
    QTest::newRow("texture flag 65 is spherical") << 16 << "65" << "64";
    QTest::newRow("texture flag 8 mipmapped") << 16 << "8" << "8";
    QTest::newRow("texture flag 3 leaves the start selection") << 16 << "3" << "0";
    QTest::newRow("texture flag -1 leaves the start selection") << 16 << "-1" << "0";
    QTest::newRow("fixed line 17 ignored") << 17 << "9" << "1";
    QTest::newRow("fixed line 20 ignored") << 20 << "x" << "2000";
    QTest::newRow("max blocks above range") << 19 << "1000" << "100";
    QTest::newRow("back segments below range") << 21 << "-1" << "0";
}

void tst_SceneProfile::clampsAndConverts()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, writtenBack);
    SceneProfile p;
    QCOMPARE(readLines(withLine(line, text), p), ReadResult::success());
    QCOMPARE(SceneProfileFile::toLines(p).at(line - 1), writtenBack);
}

void tst_SceneProfile::failsAtBadOrMissingLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("failedAt");
    QTest::addColumn<bool>("brightnessTaken");

    QTest::newRow("empty zoom") << withLine(1, "") << 1 << false;
    QTest::newRow("comma decimal") << withLine(3, "0,3") << 3 << false;
    QTest::newRow("decimal in integer line") << withLine(6, "2.5") << 6 << true;
    QTest::newRow("word in fog mode") << withLine(11, "linear") << 11 << true;
    QTest::newRow("empty texture flag") << withLine(16, "") << 16 << true;
    QTest::newRow("only 20 lines") << sampleLines().mid(0, 20) << 21 << true;
    QTest::newRow("ends after line 16") << sampleLines().mid(0, 16) << 19 << true;
    QTest::newRow("ends after line 8") << sampleLines().mid(0, 8) << 11 << true;
}

void tst_SceneProfile::failsAtBadOrMissingLines()
{
    QFETCH(QStringList, lines);
    QFETCH(int, failedAt);
    QFETCH(bool, brightnessTaken);
    SceneProfile p;
    // Sentinel values show which lines were taken before the read stopped.
    p.Brightness = 1;
    p.BackSegments = 99;
    QCOMPARE(readLines(lines, p), ReadResult::failedAt(failedAt));
    QCOMPARE(p.Brightness, brightnessTaken ? 640 : 1); // earlier lines are kept
    QCOMPARE(p.BackSegments, 99);                       // later lines are not read
}

void tst_SceneProfile::keepsTheDecimalPointUnderACommaLocale()
{
    const QLocale saved;
    // German formats numbers with a comma, yet the file must keep dots.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("My 3D Scene.pro"));
    SceneProfile written;
    written.ZoomFactor = 12.5;
    written.ZoomPanSpeed = 0.3;
    written.TopSpeed = 99.9;
    written.Shininess = 7;
    written.FogRange = 3;
    SceneProfileFile::write(path, written);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    QVERIFY(!content.contains(','));
    QVERIFY(content.startsWith("12.5\r\n1\r\n0.3\r\n99.9\r\n"));
    QVERIFY(content.endsWith("\r\n"));
    SceneProfile read;
    read.ZoomFactor = 0;
    QCOMPARE(SceneProfileFile::read(path, read), ReadResult::success());
    // Restored before the final comparison, so a mismatch there does not leave the German default
    // in place for later tests.
    QLocale::setDefault(saved);
    QCOMPARE(read, written);
}

void tst_SceneProfile::missingFileFails()
{
    QTemporaryDir dir;
    SceneProfile p;
    const SceneProfile before = p;
    QCOMPARE(SceneProfileFile::read(dir.filePath(QStringLiteral("none.pro")), p), ReadResult::notOpened());
    QCOMPARE(p, before);
    // Reading a missing file returns notOpened and leaves the profile untouched, while a failed
    // write throws.
    QVERIFY_THROWS_EXCEPTION(std::exception, SceneProfileFile::write(dir.filePath(QStringLiteral("no/x.pro")), p));
}

QTEST_GUILESS_MAIN(tst_SceneProfile)
#include "tst_sceneprofile.moc"
