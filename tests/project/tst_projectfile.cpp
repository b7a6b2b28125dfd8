/*
 * Checks the project file format. ProjectFile::toLines turns a ProjectDocument into text lines,
 * encodeLines packs them into CRLF bytes, and ProjectFile::read parses them back into an existing
 * document, either from a LineReader or from a path. Most tests start from sampleDocument, whose
 * 26 lines have fixed positions, swap one line with withLine and read the bytes through readBytes.
 * A read fills fields in file order and stops at the first line it cannot take, reporting that
 * line's number. Fields before that line hold the file's values and fields after it keep what the
 * document already had. Further tests cover start values, the new-project reset, relative-path
 * resolution and list-position clamping.
 */
#include "base/linefile.h"
#include "project/transitiontable.h"
#include "project/choicelists.h"
#include "project/projectfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// A small project with one entry in every list; its line numbers are used by
// the tests below.
ProjectDocument sampleDocument()
{
    // Starting from atProgramStart means any field not set below keeps its start value. The
    // trailing numbers are the 1-based file lines each field is written to. Each list takes a
    // count line followed by one line per entry, which is why one-entry lists span two lines.
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {QStringLiteral("/pics/one.jpg")};                          // lines 1-2
    d.SlideOrder = 0;                                                       // 3
    d.StretchToScreen = false;                                              // 4
    d.SlideInterval = QStringLiteral("700");                               // 5
    d.EffectDuration = QStringLiteral("2000");                             // 6
    d.EffectSpeed = QStringLiteral("800");                                 // 7
    d.EffectSize = QStringLiteral("16");                                   // 8
    d.SelectedEffects = {4};                                                // 9-10
    d.MusicFiles = {QStringLiteral("/music/a.mp3")};                       // 11-12
    d.RestartMusic = false;                                                 // 13
    d.BackgroundColour = QStringLiteral("clNavy");                         // 14
    d.Textures = {QStringLiteral("/tex/t.png")};                           // 15-16
    d.CameraOnSpacebar = false;                                             // 17
    d.ScreenModeIndex = 3;                                                  // 18
    d.TransitionSpeed = QStringLiteral("45");                              // 19
    d.SceneIndex = 5;                                                       // 20
    d.FlashMovie = QStringLiteral("/m/movie.swf");                         // 21
    d.FlashLoop = false;                                                    // 22
    d.FlashMenu = false;                                                    // 23
    d.FlashQualityIndex = 1;                                                // 24
    d.VideoFile = QStringLiteral("/v/clip.avi");                           // 25
    d.VideoLoop = false;                                                    // 26
    return d;
}

// lineNumber is 1-based and must lie inside lines. Only the copy is changed, so the caller's list
// can be reused for other rows.
QByteArray withLine(const QStringList& lines, int lineNumber, const QString& text)
{
    QStringList changed = lines;
    changed[lineNumber - 1] = text;
    return encodeLines(changed);
}

// Goes through the LineReader overload of ProjectFile::read, so parsing is tested from memory
// without touching the disk. The document is filled in place and the result reports success or the
// failing line.
ReadResult readBytes(const QByteArray& bytes, ProjectDocument& document)
{
    LineReader reader = LineReader::fromBytes(bytes);
    return ProjectFile::read(reader, document);
}

} // namespace

class tst_ProjectFile : public QObject {
    Q_OBJECT
private slots:
    void startValues();
    void writesTheDocumentedLines();
    void emptyProjectIsTwentyTwoLines();
    void roundTripsThroughTheDisk();
    void acceptsEachFieldsForms_data();
    void acceptsEachFieldsForms();
    void stopsAtTheFirstBadLine_data();
    void stopsAtTheFirstBadLine();
    void readingPastTheEnd();
    void effectSelectionIsReplacedAndOutOfRangePositionsSkipped();
    void listsAreReplacedNotAppended();
    void forgedCountDoesNotRunAway();
    void keepsNonAsciiPaths();
    void newResetsOnlyTheMediaAndFlashAndVideoSettings();
    void relativeMediaResolveAgainstTheProjectFolder();
    void listPositionsClampLikeListControls_data();
    void listPositionsClampLikeListControls();
};

void tst_ProjectFile::startValues()
{
    // A fresh program starts with the 43-position default effect selection, fixed text values,
    // every flag on, every index at 0 and no media.
    const ProjectDocument d = ProjectDocument::atProgramStart();
    QCOMPARE(d.SelectedEffects, DefaultEffects());
    QCOMPARE(d.SelectedEffects.size(), 43);
    QCOMPARE(d.SlideInterval, QStringLiteral("600"));
    QCOMPARE(d.EffectDuration, QStringLiteral("1500"));
    QCOMPARE(d.EffectSpeed, QStringLiteral("800"));
    QCOMPARE(d.EffectSize, QStringLiteral("8"));
    QCOMPARE(d.BackgroundColour, QStringLiteral("clBlack"));
    QCOMPARE(d.TransitionSpeed, QStringLiteral("30"));
    QVERIFY(d.StretchToScreen && d.RestartMusic && d.CameraOnSpacebar);
    QVERIFY(d.FlashLoop && d.FlashMenu && d.VideoLoop);
    QCOMPARE(d.SlideOrder, 0);
    QCOMPARE(d.ScreenModeIndex, 0);
    QCOMPARE(d.SceneIndex, 0);
    QCOMPARE(d.FlashQualityIndex, 0);
    QVERIFY(d.Slides.isEmpty() && d.MusicFiles.isEmpty() && d.Textures.isEmpty());
    QVERIFY(d.FlashMovie.isEmpty() && d.VideoFile.isEmpty());
}

void tst_ProjectFile::writesTheDocumentedLines()
{
    // The flags are written in two forms: StretchToScreen as FALSE/TRUE, the other five as 0/1.
    // Every line ends in CRLF, the last one included.
    const QByteArray expected =
        "1\r\n/pics/one.jpg\r\n0\r\nFALSE\r\n700\r\n2000\r\n800\r\n16\r\n"
        "1\r\n4\r\n1\r\n/music/a.mp3\r\n0\r\nclNavy\r\n1\r\n/tex/t.png\r\n0\r\n3\r\n45\r\n5\r\n"
        "/m/movie.swf\r\n0\r\n0\r\n1\r\n/v/clip.avi\r\n0\r\n";
    QCOMPARE(encodeLines(ProjectFile::toLines(sampleDocument())), expected);

    ProjectDocument on = sampleDocument();
    on.StretchToScreen = on.RestartMusic = on.CameraOnSpacebar = true;
    on.FlashLoop = on.FlashMenu = on.VideoLoop = true;
    const QStringList lines = ProjectFile::toLines(on);
    QCOMPARE(lines[3], QStringLiteral("TRUE"));
    for (int line : {13, 17, 22, 23, 26})
        QCOMPARE(lines[line - 1], QStringLiteral("1"));
}

void tst_ProjectFile::emptyProjectIsTwentyTwoLines()
{
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.SelectedEffects.clear();
    const QStringList lines = ProjectFile::toLines(d);
    QCOMPARE(lines.size(), 22);
    for (int countLine : {1, 8, 9, 12})
        QCOMPARE(lines[countLine - 1], QStringLiteral("0"));
    QCOMPARE(lines[16], QString()); // FlashMovie
    QCOMPARE(lines[20], QString()); // VideoFile

    // With the default selection: 22 + 43 lines, positions ascending.
    const QStringList withDefaults = ProjectFile::toLines(ProjectDocument::atProgramStart());
    QCOMPARE(withDefaults.size(), 22 + 43);
    QCOMPARE(withDefaults[7], QStringLiteral("43"));
    QCOMPARE(withDefaults[8], QStringLiteral("0"));
    QCOMPARE(withDefaults[50], QStringLiteral("123"));
}

void tst_ProjectFile::roundTripsThroughTheDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.gld"));
    const ProjectDocument written = sampleDocument();
    // A written file read into a start-value document must reproduce every field exactly.
    ProjectFile::write(path, written);
    ProjectDocument read = ProjectDocument::atProgramStart();
    QCOMPARE(ProjectFile::read(path, read), ReadResult::success());
    QCOMPARE(read, written);

    // A path that can't be opened returns notOpened and leaves every field of the document as it
    // was.
    ProjectDocument untouched = sampleDocument();
    QCOMPARE(ProjectFile::read(dir.filePath(QStringLiteral("missing.gld")), untouched),
             ReadResult::notOpened());
    QCOMPARE(untouched, sampleDocument());
}

// Each row replaces one line of the sample file and names the field and the
// value it must read as. Lines are numbered as in sampleDocument().
void tst_ProjectFile::acceptsEachFieldsForms_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Packs one data row; field must name a key of the map built in acceptsEachFieldsForms.
    auto row = [](const char* name, int line, const char* text, const char* field, QVariant value) {
        QTest::newRow(name) << line << QString::fromUtf8(text) << QString::fromLatin1(field) << value;
    };
    row("SlideOrder 0", 3, "0", "SlideOrder", 0);
    row("SlideOrder 1", 3, "1", "SlideOrder", 1);
    row("SlideOrder -1", 3, "-1", "SlideOrder", -1);
    // SlideOrder is held to -1..1: 5 reads as 1 and -7 reads as -1.
    row("SlideOrder above 1 held at 1", 3, "5", "SlideOrder", 1);
    row("SlideOrder below -1 held at -1", 3, "-7", "SlideOrder", -1);
    // StretchToScreen is off only for exactly FALSE; lower case or empty text turns it on.
    row("Stretch FALSE is off", 4, "FALSE", "StretchToScreen", false);
    row("Stretch TRUE is on", 4, "TRUE", "StretchToScreen", true);
    row("Stretch lower-case false is on", 4, "false", "StretchToScreen", true);
    row("Stretch empty is on", 4, "", "StretchToScreen", true);
    // The interval, duration and speed are stored as the text read, so 0600 keeps its leading
    // zero.
    row("SlideInterval kept as text", 5, "0600", "SlideInterval", "0600");
    row("EffectDuration empty ignored by its field", 6, "", "EffectDuration", "");
    row("EffectSpeed any text", 7, "fast", "EffectSpeed", "fast");
    // RestartMusic is on only for the number 1, so 2 reads as off. Non-numeric text stops the read
    // instead; see stopsAtTheFirstBadLine.
    row("RestartMusic 1 on", 13, "1", "RestartMusic", true);
    row("RestartMusic 0 off", 13, "0", "RestartMusic", false);
    row("RestartMusic 2 off", 13, "2", "RestartMusic", false);
    row("BackgroundColour any text", 14, "$0000FF", "BackgroundColour", "$0000FF");
    // CameraOnSpacebar compares its text with 1, so both TRUE and 01 read as off.
    row("Camera exactly 1 on", 17, "1", "CameraOnSpacebar", true);
    row("Camera TRUE off", 17, "TRUE", "CameraOnSpacebar", false);
    row("Camera 01 off", 17, "01", "CameraOnSpacebar", false);
    // ScreenModeList has 29 entries, so 40 becomes 28. SceneList has 17, so 99 becomes 16 and -5
    // becomes 0. -1 stays -1 as no selection.
    row("ScreenMode 28 last", 18, "28", "ScreenModeIndex", 28);
    row("ScreenMode past end is last", 18, "40", "ScreenModeIndex", 28);
    row("ScreenMode -1 none", 18, "-1", "ScreenModeIndex", -1);
    row("Scene 99 is last", 20, "99", "SceneIndex", 16);
    row("Scene -5 is first", 20, "-5", "SceneIndex", 0);
    row("Scene -1 none", 20, "-1", "SceneIndex", -1);
    row("FlashMovie empty", 21, "", "FlashMovie", "");
    // The Flash and video flags are off only for exactly 0; empty, FALSE, 00 and no all turn them
    // on.
    row("FlashLoop exactly 0 off", 22, "0", "FlashLoop", false);
    row("FlashLoop empty on", 22, "", "FlashLoop", true);
    row("FlashLoop FALSE on", 22, "FALSE", "FlashLoop", true);
    row("FlashMenu exactly 0 off", 23, "0", "FlashMenu", false);
    row("FlashMenu 00 on", 23, "00", "FlashMenu", true);
    // FlashQualityList has two entries, so 3 becomes 1 and -2 becomes 0.
    row("FlashQuality past end is last", 24, "3", "FlashQualityIndex", 1);
    row("FlashQuality below -1 is first", 24, "-2", "FlashQualityIndex", 0);
    row("VideoLoop exactly 0 off", 26, "0", "VideoLoop", false);
    row("VideoLoop no on", 26, "no", "VideoLoop", true);
}

void tst_ProjectFile::acceptsEachFieldsForms()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    // Reads the sample with one line swapped into a start-value document, so any field the swapped
    // line didn't reach would show its start value instead of the sample's.
    ProjectDocument d = ProjectDocument::atProgramStart();
    QCOMPARE(readBytes(withLine(ProjectFile::toLines(sampleDocument()), line, text), d),
             ReadResult::success());
    const QMap<QString, QVariant> fields{
        {"SlideOrder", d.SlideOrder},           {"StretchToScreen", d.StretchToScreen},
        {"SlideInterval", d.SlideInterval},     {"EffectDuration", d.EffectDuration},
        {"EffectSpeed", d.EffectSpeed},         {"RestartMusic", d.RestartMusic},
        {"BackgroundColour", d.BackgroundColour}, {"CameraOnSpacebar", d.CameraOnSpacebar},
        {"ScreenModeIndex", d.ScreenModeIndex}, {"SceneIndex", d.SceneIndex},
        {"FlashMovie", d.FlashMovie},           {"FlashLoop", d.FlashLoop},
        {"FlashMenu", d.FlashMenu},             {"FlashQualityIndex", d.FlashQualityIndex},
        {"VideoLoop", d.VideoLoop},
    };
    // Keeps a misspelt field name in a data row from silently comparing against an empty QVariant.
    QVERIFY2(fields.contains(field), qPrintable(field));
    QCOMPARE(fields.value(field), expected);
}

// A bad line stops the reading there: the fields before it are taken, the
// ones after it keep the values the document had.
void tst_ProjectFile::stopsAtTheFirstBadLine_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // Each text here can't be taken by its field. The counts and index fields need a plain integer
    // within int, so a leading space, a lone sign, a decimal or 99999999999 all fail. Interval,
    // duration and size also need a number.
    QTest::newRow("slide count not a number") << 1 << "one";
    QTest::newRow("SlideOrder empty") << 3 << "";
    QTest::newRow("SlideInterval not a number") << 5 << "6 s";
    QTest::newRow("EffectDuration not a number") << 6 << "1.5";
    QTest::newRow("EffectSize not a number") << 8 << "big";
    QTest::newRow("effect count with space") << 9 << " 1";
    QTest::newRow("effect position not a number") << 10 << "four";
    QTest::newRow("music count negative sign only") << 11 << "-";
    // RestartMusic is read as a number, unlike CameraOnSpacebar, so TRUE fails here rather than
    // reading as off.
    QTest::newRow("RestartMusic TRUE") << 13 << "TRUE";
    QTest::newRow("texture count overflow") << 15 << "99999999999";
    QTest::newRow("ScreenModeIndex decimal") << 18 << "2.0";
    QTest::newRow("SceneIndex empty") << 20 << "";
    QTest::newRow("FlashQualityIndex word") << 24 << "High";
}

void tst_ProjectFile::stopsAtTheFirstBadLine()
{
    QFETCH(int, line);
    QFETCH(QString, text);

    const QStringList lines = ProjectFile::toLines(sampleDocument());
    // before carries a slide and a video path the sample lacks, so whether each one was
    // overwritten shows how far the read got.
    ProjectDocument before = ProjectDocument::atProgramStart();
    before.Slides = {QStringLiteral("/old/slide.jpg")};
    before.VideoFile = QStringLiteral("/old/video.avi");
    ProjectDocument d = before;
    // failedAt carries the 1-based number of the swapped line.
    QCOMPARE(readBytes(withLine(lines, line, text), d), ReadResult::failedAt(line));

    // Fields read before the bad line hold the file's values, the last one
    // after it still holds the old value.
    if (line > 2)
        QCOMPARE(d.Slides, sampleDocument().Slides);
    else
        QCOMPARE(d.Slides, before.Slides);
    QCOMPARE(d.VideoFile, before.VideoFile);
    if (line > 14)
        QCOMPARE(d.BackgroundColour, QStringLiteral("clNavy"));
    else
        QCOMPARE(d.BackgroundColour, before.BackgroundColour);
}

void tst_ProjectFile::readingPastTheEnd()
{
    // A file that ends after TransitionSpeed stops at SceneIndex; the Flash
    // and video fields keep their previous values.
    const QStringList lines = ProjectFile::toLines(sampleDocument());
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.FlashMovie = QStringLiteral("/keep.swf");
    QCOMPARE(readBytes(encodeLines(lines.mid(0, 19)), d), ReadResult::failedAt(20));
    QCOMPARE(d.TransitionSpeed, QStringLiteral("45"));
    QCOMPARE(d.SceneIndex, 0);
    QCOMPARE(d.FlashMovie, QStringLiteral("/keep.swf"));

    // A file that ends after FlashQualityIndex: the video path reads empty and
    // VideoLoop reads as on, and the read succeeds.
    ProjectDocument e = sampleDocument();
    QCOMPARE(readBytes(encodeLines(lines.mid(0, 24)), e), ReadResult::success());
    QCOMPARE(e.VideoFile, QString());
    QCOMPARE(e.VideoLoop, true);

    ProjectDocument empty;
    QCOMPARE(readBytes(QByteArray(), empty), ReadResult::failedAt(1));
}

void tst_ProjectFile::effectSelectionIsReplacedAndOutOfRangePositionsSkipped()
{
    QStringList lines = ProjectFile::toLines(sampleDocument());
    // count 5: an unordered list with a duplicate and two positions outside the table.
    lines.replace(8, QStringLiteral("5"));
    // Each insert at index 10 lands before the earlier extras, so the position lines read 133, 7,
    // -1, 7, 134. -1 and 134 lie outside the 134-row table and are skipped, and the duplicate 7 is
    // dropped. The result comes out ascending as {7, 133}.
    lines.replace(9, QStringLiteral("133"));
    for (const char* extra : {"134", "7", "-1", "7"})
        lines.insert(10, QString::fromLatin1(extra));
    ProjectDocument d = ProjectDocument::atProgramStart();
    QCOMPARE(readBytes(encodeLines(lines), d), ReadResult::success());
    QCOMPARE(d.SelectedEffects, (QList<int>{7, 133}));
    QCOMPARE(d.MusicFiles, sampleDocument().MusicFiles); // reading went on past the skipped lines

    // A zero or negative count unchecks everything and reads no position lines.
    for (const char* count : {"0", "-3"}) {
        QStringList none = ProjectFile::toLines(sampleDocument());
        none.replace(8, QString::fromLatin1(count));
        none.removeAt(9);
        ProjectDocument e = ProjectDocument::atProgramStart();
        QCOMPARE(readBytes(encodeLines(none), e), ReadResult::success());
        QVERIFY(e.SelectedEffects.isEmpty());
    }
}

void tst_ProjectFile::listsAreReplacedNotAppended()
{
    // d starts with five textures and two music files. After the read it must hold exactly the
    // file's lists, and a slide count of 0 must empty Slides.
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Textures = {"1", "2", "3", "4", "5"};
    d.MusicFiles = {"m1", "m2"};
    ProjectDocument source = sampleDocument();
    source.Textures = {QStringLiteral("/t/a.png"), QStringLiteral("/t/b.png")};
    source.Slides.clear();
    LineReader reader = LineReader::fromBytes(encodeLines(ProjectFile::toLines(source)));
    QCOMPARE(ProjectFile::read(reader, d), ReadResult::success());
    QCOMPARE(d.Textures, source.Textures);
    QCOMPARE(d.MusicFiles, source.MusicFiles);
    QVERIFY(d.Slides.isEmpty());
}

void tst_ProjectFile::forgedCountDoesNotRunAway()
{
    // A count far beyond the file's end stops at the first missing line.
    ProjectDocument d = ProjectDocument::atProgramStart();
    QCOMPARE(readBytes("2000000000\r\n/a.jpg\r\n/b.jpg\r\n", d), ReadResult::failedAt(4));
    QCOMPARE(d.Slides, (QStringList{"/a.jpg", "/b.jpg"}));
}

void tst_ProjectFile::keepsNonAsciiPaths()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("u.gld"));
    ProjectDocument written = sampleDocument();
    // Accented Latin letters, a backslashed drive path and CJK text must survive a write and read
    // through the disk.
    written.Slides = {QString::fromUtf8("/home/zoë/My Pictures/été à Noël.jpg"),
                      QString::fromUtf8("C:\\Users\\Zoë\\Ünïcode 写真.png")};
    ProjectFile::write(path, written);
    ProjectDocument read = ProjectDocument::atProgramStart();
    QCOMPARE(ProjectFile::read(path, read), ReadResult::success());
    QCOMPARE(read.Slides, written.Slides);

    // A project saved on Windows in its ANSI code page opens too.
    QStringList lines = ProjectFile::toLines(sampleDocument());
    QByteArray bytes = encodeLines(lines);
    // The replacement bytes are not valid UTF-8. The read must still succeed and yield the text
    // given in the QCOMPARE below.
    bytes.replace("/pics/one.jpg", "C:\\Photos\\\xE9t\xE9 \x80.jpg");
    ProjectDocument ansi = ProjectDocument::atProgramStart();
    QCOMPARE(readBytes(bytes, ansi), ReadResult::success());
    QCOMPARE(ansi.Slides, QStringList{QString::fromUtf8("C:\\Photos\\été €.jpg")});
}

void tst_ProjectFile::newResetsOnlyTheMediaAndFlashAndVideoSettings()
{
    ProjectDocument d = sampleDocument();
    // The reset clears the three media lists, the Flash movie and the video path. It turns the
    // Flash and video flags back on and sets FlashQualityIndex to 0. Every other setting keeps the
    // sample's value.
    d.resetForNewProject();
    ProjectDocument expected = sampleDocument();
    expected.Slides.clear();
    expected.Textures.clear();
    expected.MusicFiles.clear();
    expected.FlashMovie.clear();
    expected.VideoFile.clear();
    expected.FlashLoop = expected.FlashMenu = expected.VideoLoop = true;
    expected.FlashQualityIndex = 0;
    QCOMPARE(d, expected);
}

void tst_ProjectFile::relativeMediaResolveAgainstTheProjectFolder()
{
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {"a.jpg", "/abs/b.jpg", "sub/../c.jpg", "C:\\pics\\d.jpg", "\\\\server\\e.jpg"};
    d.MusicFiles = {"music/m.wav"};
    d.Textures = {"t.png"};
    d.FlashMovie = "f.swf";
    d.VideoFile = ""; // none stays none
    // Relative entries are joined to the folder and cleaned, so sub/../c.jpg becomes
    // /home/ann/shows/c.jpg. Unix-absolute, drive-letter and UNC paths stay as given, and an empty
    // path stays empty.
    ProjectFile::resolveRelativePaths(d, "/home/ann/shows");
    QCOMPARE(d.Slides, (QStringList{"/home/ann/shows/a.jpg", "/abs/b.jpg", "/home/ann/shows/c.jpg", "C:\\pics\\d.jpg",
                                    "\\\\server\\e.jpg"}));
    QCOMPARE(d.MusicFiles, QStringList{"/home/ann/shows/music/m.wav"});
    QCOMPARE(d.Textures, QStringList{"/home/ann/shows/t.png"});
    QCOMPARE(d.FlashMovie, "/home/ann/shows/f.swf");
    QCOMPARE(d.VideoFile, QString());
}

void tst_ProjectFile::listPositionsClampLikeListControls_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");
    // -1 stays -1, anything below it becomes 0, and anything at or past count becomes count - 1.
    // An empty list always gives -1. INT_MIN and INT_MAX clamp like any other value.
    QTest::newRow("-1 selects none") << -1 << 17 << -1;
    QTest::newRow("below -1 selects the first") << -5 << 17 << 0;
    QTest::newRow("far below") << INT_MIN << 17 << 0;
    QTest::newRow("inside") << 7 << 17 << 7;
    QTest::newRow("last") << 16 << 17 << 16;
    QTest::newRow("past the end selects the last") << 17 << 17 << 16;
    QTest::newRow("far past") << INT_MAX << 29 << 28;
    QTest::newRow("empty list selects none") << 3 << 0 << -1;
}

void tst_ProjectFile::listPositionsClampLikeListControls()
{
    QFETCH(int, position);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(clampListPosition(position, count), expected);
    // These are the list sizes the project read clamps its indices against: 29 screen modes, 17
    // scenes and 2 Flash qualities.
    QCOMPARE(ScreenModeList().size(), 29);
    QCOMPARE(SceneList().size(), 17);
    QCOMPARE(FlashQualityList().size(), 2);
}

QTEST_GUILESS_MAIN(tst_ProjectFile)
#include "tst_projectfile.moc"
