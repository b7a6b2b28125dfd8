/*
 * Checks the 3dtemp.dat format that carries seven settings to the engine. toLines and write turn a
 * ProjectDocument and a screen size into width, height, screen mode, camera flag, transition
 * speed, scene and texture count, one per CRLF line. read turns such lines back into
 * EngineParameters and adds a message to the problems list for each line it cannot use. Round
 * trips go through a temporary folder, while the parse helper feeds lines from memory so that bad
 * content needs no file.
 */
#include "project/engineparameterfile.h"

#include "base/linefile.h"
#include "project/projectdocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// Encodes the lines with encodeLines and reads them back from memory through a LineReader.
EngineParameters parse(const QStringList& lines, QStringList& problems)
{
    LineReader reader = LineReader::fromBytes(encodeLines(lines));
    return EngineParameterFile::read(reader, problems);
}

} // namespace

// "3dtemp.dat": what the texture export writes, the engine reads back with
// the same code.
class tst_EngineParameterFile : public QObject {
    Q_OBJECT
private slots:
    void writesTheSevenLines();
    void writtenFileReadsBack_data();
    void writtenFileReadsBack();
    void readsTheSevenLines();
    void badLinesKeepDefaults_data();
    void badLinesKeepDefaults();
    void missingFileIsOneProblem();
    void speedTakesACommaForThePoint_data();
    void speedTakesACommaForThePoint();
};

// The speed is written as typed, so "030" keeps its leading zero; the camera becomes 1 or 0, and
// the last line is the number of Textures entries, 2 here.
void tst_EngineParameterFile::writesTheSevenLines()
{
    ProjectDocument document = ProjectDocument::atProgramStart();
    document.Textures = {QStringLiteral("/a.jpg"), QStringLiteral("/b.jpg")};
    document.ScreenModeIndex = 28;
    document.CameraOnSpacebar = false;
    document.TransitionSpeed = QStringLiteral("030");
    document.SceneIndex = 16;
    QCOMPARE(EngineParameterFile::toLines(document, QSize(1920, 1080)),
             (QStringList{"1920", "1080", "28", "0", "030", "16", "2"}));
    document.CameraOnSpacebar = true;
    document.TransitionSpeed = QStringLiteral("30");
    document.SceneIndex = 0;
    document.ScreenModeIndex = 0;
    QCOMPARE(EngineParameterFile::toLines(document, QSize(1280, 1024)),
             (QStringList{"1280", "1024", "0", "1", "30", "0", "2"}));
}

void tst_EngineParameterFile::writtenFileReadsBack_data()
{
    QTest::addColumn<int>("textures");
    QTest::addColumn<int>("screenMode");
    QTest::addColumn<bool>("camera");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("scene");
    QTest::addColumn<double>("speedRead");
    // speedRead is the value read back: text with a comma or a leading zero still reads as the
    // plain number.
    QTest::newRow("editor start values, one texture") << 1 << 0 << true << "30" << 0 << 30.0;
    QTest::newRow("last screen mode, custom scene") << 3 << 28 << false << "45.5" << 16 << 45.5;
    QTest::newRow("speed typed with a comma") << 2 << 5 << true << "2,5" << 10 << 2.5;
    QTest::newRow("speed with a leading zero") << 2 << 1 << false << "030" << 11 << 30.0;
    QTest::newRow("no textures") << 0 << 0 << false << "0" << 3 << 0.0;
}

void tst_EngineParameterFile::writtenFileReadsBack()
{
    QFETCH(int, textures);
    QFETCH(int, screenMode);
    QFETCH(bool, camera);
    QFETCH(QString, speed);
    QFETCH(int, scene);
    QFETCH(double, speedRead);

    ProjectDocument document = ProjectDocument::atProgramStart();
    for (int i = 0; i < textures; ++i)
        document.Textures << QStringLiteral("/pictures/%1.png").arg(i);
    document.ScreenModeIndex = screenMode;
    document.CameraOnSpacebar = camera;
    document.TransitionSpeed = speed;
    document.SceneIndex = scene;

    QTemporaryDir folder;
    EngineParameterFile::write(folder.path(), document, QSize(1366, 768));
    const QString path = folder.filePath(QLatin1String(EngineParameterFile::FileName));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must end with the texture count and a CRLF, the same ending the texture export
    // tests look for.
    QVERIFY(file.readAll().endsWith(QByteArray::number(textures) + "\r\n"));

    QStringList problems;
    const EngineParameters read = EngineParameterFile::read(path, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(read, (EngineParameters{1366, 768, screenMode, camera, speedRead, scene, textures}));
}

void tst_EngineParameterFile::readsTheSevenLines()
{
    QStringList problems;
    const EngineParameters s = parse({"1920", "1080", "26", "1", "45.5", "10", "7"}, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(s, (EngineParameters{1920, 1080, 26, true, 45.5, 10, 7}));
}

void tst_EngineParameterFile::badLinesKeepDefaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<EngineParameters>("expected");
    QTest::addColumn<int>("problemCount");
    QTest::addColumn<QString>("problemText");

    // with replaces one 1-based line of the good file, and expect applies one change to the
    // matching parameters.
    const QStringList good{"800", "600", "0", "0", "30", "3", "2"};
    auto with = [&](int line, const QString& text) {
        QStringList lines = good;
        lines[line - 1] = text;
        return lines;
    };
    const EngineParameters base{800, 600, 0, false, 30, 3, 2};
    auto expect = [&](auto change) {
        EngineParameters s = base;
        change(s);
        return s;
    };
    // Out-of-range numbers are clamped: screen mode 40 to 28, scene 17 to 16, texture count -2 to
    // 0 and 99999999 to 1000. An unreadable width gives 0, while unreadable camera and speed lines
    // keep the base values false and 30.
    QTest::newRow("width not a number") << with(1, "wide") << expect([](auto& s) { s.screenWidth = 0; }) << 1
                                        << "line 1 (screen width)";
    QTest::newRow("screen mode past the list") << with(3, "40") << expect([](auto& s) { s.screenMode = 28; }) << 1
                                               << "outside 0 to 28";
    QTest::newRow("camera neither 1 nor 0") << with(4, "yes") << base << 1 << "line 4";
    QTest::newRow("speed with a comma") << with(5, "2,5") << expect([](auto& s) { s.transitionSpeed = 2.5; }) << 0
                                        << "";
    QTest::newRow("speed not a number") << with(5, "fast") << base << 1 << "line 5 (transition speed)";
    QTest::newRow("negative speed") << with(5, "-4") << base << 1 << "line 5";
    QTest::newRow("scene past the list") << with(6, "17") << expect([](auto& s) { s.sceneIndex = 16; }) << 1
                                         << "line 6 (scene) is 17";
    QTest::newRow("negative texture count") << with(7, "-2") << expect([](auto& s) { s.textureCount = 0; }) << 1
                                            << "texture count";
    QTest::newRow("absurd texture count") << with(7, "99999999") << expect([](auto& s) { s.textureCount = 1000; })
                                          << 1 << "using 1000";
    QTest::newRow("file ends after line 5")
        << QStringList{"800", "600", "0", "0", "30"} << expect([](auto& s) { s.sceneIndex = 0, s.textureCount = 0; })
        << 2 << "line 6";
}

void tst_EngineParameterFile::badLinesKeepDefaults()
{
    QFETCH(QStringList, lines);
    QFETCH(EngineParameters, expected);
    QFETCH(int, problemCount);
    QFETCH(QString, problemText);
    QStringList problems;
    QCOMPARE(parse(lines, problems), expected);
    QCOMPARE(problems.size(), problemCount);
    // Only the first problem's text is checked; rows that expect no problem need an empty list.
    if (problemCount)
        QVERIFY2(problems.first().contains(problemText), qPrintable(problems.first()));
}

void tst_EngineParameterFile::missingFileIsOneProblem()
{
    QTemporaryDir dir;
    QStringList problems;
    // A missing file gives default EngineParameters and a single problem rather than one problem
    // per line.
    QCOMPARE(EngineParameterFile::read(dir.filePath("3dtemp.dat"), problems), EngineParameters{});
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().contains("cannot read 3dtemp.dat"));
}

void tst_EngineParameterFile::speedTakesACommaForThePoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");
    QTest::newRow("whole number") << "30" << true << 30.0;
    QTest::newRow("point") << "2.5" << true << 2.5;
    QTest::newRow("comma") << "2,5" << true << 2.5;
    // Only one separator is accepted, so 1,2,5 is rejected; an empty string and a word also give
    // no value.
    QTest::newRow("two separators") << "1,2,5" << false << 0.0;
    QTest::newRow("a word") << "fast" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
}

void tst_EngineParameterFile::speedTakesACommaForThePoint()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> speed = parseTransitionSpeed(text);
    QCOMPARE(speed.has_value(), valid);
    if (valid)
        QCOMPARE(*speed, value);
}

// QTEST_APPLESS_MAIN creates no application object; these tests only build, write and parse lines.
QTEST_APPLESS_MAIN(tst_EngineParameterFile)
#include "tst_engineparameterfile.moc"
