// glimmerdeck-tool's file commands on hand-made files, as a script would run them.
#include "common/toolrun.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using gd::test::ToolRun;
using gd::test::runTool;

QString fixture(const char* name)
{
    // Fixtures live under $GD_TEST_DATA/tools. With the variable unset, the path starts at /tools
    // and the rows find no files.
    return qEnvironmentVariable("GD_TEST_DATA") + QStringLiteral("/tools/") + QLatin1String(name);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // An unreadable file gives an empty array, which then fails the byte comparison instead of
    // stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compact JSON of one value, so that rows can spell expectations as text.
QString jsonText(const QJsonValue& value)
{
    // QJsonDocument holds only an object or an array, so the value is wrapped as {"v": value}
    // first.
    const QJsonDocument document(QJsonObject{{"v", value}});
    QByteArray text = document.toJson(QJsonDocument::Compact);
    // Compact output is {"v":VALUE}, and mid(5, size - 6) drops the five characters {"v": and the
    // closing brace. For true, the text {"v":true} has 10 bytes and mid(5, 4) leaves true.
    return QString::fromUtf8(text.mid(5, text.size() - 6));
}

} // namespace

class tst_DocumentCommands : public QObject {
    Q_OBJECT
private slots:
    void dumpsFields_data();
    void dumpsFields();
    void projectDumpHasExactlyTheDocumentKeys();
    void resaveWritesCanonicalFiles_data();
    void resaveWritesCanonicalFiles();
    void wrongUsageExitsWithTwo_data();
    void wrongUsageExitsWithTwo();
};

void tst_DocumentCommands::dumpsFields_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The row tag joins file, key and expected text so that each row reads distinctly in the log.
    // kind picks the tool's subcommand.
    auto row = [](const char* kind, const char* file, const char* key, const char* expected) {
        QTest::addRow("%s %s %s", file, key, expected)
            << QString::fromLatin1(kind) << fixture(file) << QString::fromLatin1(key) << QString::fromUtf8(expected);
    };
    // QJsonObject keeps its keys sorted, so the read object is always spelled with failedAtLine
    // before ok.
    row("project", "complete.gld", "read", R"({"failedAtLine":null,"ok":true})");
    // Raw strings keep the JSON escapes, so each doubled backslash stands for one backslash in the
    // dumped path.
    row("project", "complete.gld", "Slides", R"(["C:\\My Pictures\\beach day.jpg","/home/ann/Bilder/été.png"])");
    row("project", "complete.gld", "SlideOrder", "1");
    row("project", "complete.gld", "StretchToScreen", "false");
    // Some fields dump as JSON strings and others as numbers or booleans, so the quotes in an
    // expectation are part of what is checked.
    row("project", "complete.gld", "EffectDuration", R"("2500")");
    row("project", "complete.gld", "SelectedEffects", "[2,37,133]");
    row("project", "complete.gld", "MusicFiles", R"(["C:\\Music\\song.mid"])");
    row("project", "complete.gld", "RestartMusic", "false");
    row("project", "complete.gld", "BackgroundColour", R"("$00FF00")");
    row("project", "complete.gld", "Textures", R"(["/tex/a.jpg","/tex/b.bmp"])");
    row("project", "complete.gld", "CameraOnSpacebar", "false");
    row("project", "complete.gld", "ScreenModeIndex", "14");
    row("project", "complete.gld", "SceneIndex", "16");
    row("project", "complete.gld", "FlashMovie", R"("C:\\Movies\\intro.swf")");
    row("project", "complete.gld", "FlashMenu", "true");
    row("project", "complete.gld", "FlashQualityIndex", "1");
    row("project", "complete.gld", "VideoLoop", "false");

    // A file that stops partway reports ok false and the line where reading failed, yet its fields
    // still appear in the dump.
    row("project", "ends-after-transitionspeed.gld", "read", R"({"failedAtLine":17,"ok":false})");
    row("project", "ends-after-transitionspeed.gld", "StretchToScreen", "true");
    row("project", "ends-after-transitionspeed.gld", "TransitionSpeed", R"("30")");
    row("project", "ends-after-transitionspeed.gld", "SelectedEffects", "[]");
    row("project", "ends-after-transitionspeed.gld", "FlashLoop", "true");

    row("project", "restartmusic-true.gld", "read", R"({"failedAtLine":10,"ok":false})");
    row("project", "restartmusic-true.gld", "BackgroundColour", R"("clBlack")");
    row("project", "restartmusic-true.gld", "Slides", "[]");

    row("project", "windows-ansi-lf.gld", "read", R"({"failedAtLine":null,"ok":true})");
    // The dumped path is Unicode text. The resave row below writes the same path back as UTF-8
    // bytes.
    row("project", "windows-ansi-lf.gld", "Slides", R"(["C:\\Fotos\\Café €.jpg"])");
    row("project", "windows-ansi-lf.gld", "SlideOrder", "-1");
    row("project", "windows-ansi-lf.gld", "SelectedEffects", "[]");
    row("project", "windows-ansi-lf.gld", "ScreenModeIndex", "0");
    row("project", "windows-ansi-lf.gld", "SceneIndex", "-1");
    row("project", "windows-ansi-lf.gld", "FlashQualityIndex", "1");
    row("project", "windows-ansi-lf.gld", "FlashLoop", "false");

    row("settings", "staged-info2.dat", "Kind", R"("1")");
    row("settings", "staged-info2.dat", "Title", R"("Sunny Beach")");
    row("settings", "staged-info2.dat", "WebSite", R"("www.example.org")");
    row("settings", "staged-info2.dat", "MusicEnabled", "true");
    row("settings", "staged-info2.dat", "read", R"({"failedAtLine":null,"ok":true})");
    row("settings", "odd-info2.dat", "Kind", R"("9")");
    row("settings", "odd-info2.dat", "ExitOnMouse", "false");
    row("settings", "odd-info2.dat", "MusicEnabled", "false");
    // An empty field dumps as an empty string, not as null.
    row("settings", "odd-info2.dat", "EMail", R"("")");

    row("profile", "clamped.pro", "read", R"({"failedAtLine":null,"ok":true})");
    // Profile values are dumped after clamping, the same values the resave row writes.
    row("profile", "clamped.pro", "ZoomFactor", "12.5");
    row("profile", "clamped.pro", "Brightness", "1000");
    row("profile", "clamped.pro", "Spheres", "0");
    row("profile", "clamped.pro", "Shininess", "12");
    row("profile", "clamped.pro", "EntityTexture", R"("ball.bmp")");
    row("profile", "clamped.pro", "FogMode", R"("Linear fog")");
    row("profile", "clamped.pro", "FogBlue", "255");
    row("profile", "clamped.pro", "FogRange", "10");
    row("profile", "clamped.pro", "TextureFlag", R"("Spherical Reflection")");
    row("profile", "twenty-lines.pro", "read", R"({"failedAtLine":21,"ok":false})");
    row("profile", "twenty-lines.pro", "FogMode", R"("No fog")");
    row("profile", "twenty-lines.pro", "MaxBlocks", "40");
    row("profile", "comma-decimal.pro", "read", R"({"failedAtLine":1,"ok":false})");
}

void tst_DocumentCommands::dumpsFields()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The arguments are the kind, then dump, then the file. Standard output must be a single JSON
    // object.
    const ToolRun run = runTool({kind, QStringLiteral("dump"), file});
    QCOMPARE(run.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    // A parse error here means the tool wrote something other than JSON to standard output.
    QCOMPARE(error.error, QJsonParseError::NoError);
    // Presence is checked apart from the value so that a missing key is reported by its name.
    QVERIFY2(document.object().contains(key), qPrintable(key));
    QCOMPARE(jsonText(document.object().value(key)), expected);
}

void tst_DocumentCommands::projectDumpHasExactlyTheDocumentKeys()
{
    // The exit code is not checked, because a failed run leaves stdout empty, the key list empty
    // and the comparison failing anyway.
    const ToolRun run = runTool({"project", "dump", fixture("complete.gld")});
    QStringList keys = QJsonDocument::fromJson(run.out).object().keys();
    keys.sort();
    // These are the 22 document fields plus read. A field added to or dropped from the dump must
    // be added or dropped here too.
    QStringList expected{"Slides", "SlideOrder", "StretchToScreen", "SlideInterval", "EffectDuration",
                         "EffectSpeed", "EffectSize", "SelectedEffects", "MusicFiles", "RestartMusic",
                         "BackgroundColour", "Textures", "CameraOnSpacebar", "ScreenModeIndex",
                         "TransitionSpeed", "SceneIndex", "FlashMovie", "FlashLoop", "FlashMenu",
                         "FlashQualityIndex", "VideoFile", "VideoLoop", "read"};
    // Both lists are sorted, so the comparison ignores the order in which they were written.
    expected.sort();
    QCOMPARE(keys, expected);
}

void tst_DocumentCommands::resaveWritesCanonicalFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QByteArray>("expected");

    // The canonical file is its own expected output, so resave must reproduce it byte for byte.
    QTest::newRow("canonical project is written back unchanged")
        << "project" << fixture("complete.gld") << fileBytes(fixture("complete.gld"));
    // Every line ends in CRLF, values absent from the input take the ones shown, and the accented
    // path is written as UTF-8 bytes.
    QTest::newRow("windows project becomes UTF-8 with CRLF and held values")
        << "project" << fixture("windows-ansi-lf.gld")
        << QByteArray("1\r\nC:\\Fotos\\Caf\xC3\xA9 \xE2\x82\xAC.jpg\r\n-1\r\nTRUE\r\n600\r\n1500\r\n800\r\n8\r\n0\r\n"
                      "0\r\n1\r\nclWhite\r\n0\r\n1\r\n0\r\n30\r\n-1\r\n\r\n0\r\n0\r\n1\r\n\r\n0\r\n");
    // There are 21 CRLF-ended lines, and the whole file is compared, so any change in line order
    // or number format fails.
    QTest::newRow("profile written with fixed lines and clamped values")
        << "profile" << fixture("clamped.pro")
        << QByteArray("12.5\r\n1\r\n0.3\r\n7\r\n1000\r\n0\r\n30\r\n0.12\r\nball.bmp\r\nmytexture.jpg\r\n1\r\n"
                      "10\r\n20\r\n255\r\n0.1\r\n64\r\n1\r\n1\r\n40\r\n2000\r\n50\r\n");
}

void tst_DocumentCommands::resaveWritesCanonicalFiles()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    // The output name has no extension, so resave is expected to write to the path exactly as
    // given.
    const QString output = dir.filePath(QStringLiteral("out"));
    // resave takes the input and then the output. The temporary folder removes the output
    // afterwards.
    const ToolRun run = runTool({kind, QStringLiteral("resave"), input, output});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(fileBytes(output), expected);
}

void tst_DocumentCommands::wrongUsageExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("project without verb") << QStringList{"project"};
    QTest::newRow("dump without file") << QStringList{"project", "dump"};
    // A missing or non-regular input file counts as wrong usage, exit 2, not as a failed read.
    QTest::newRow("missing file") << QStringList{"project", "dump", "/no/such/file.gld"};
    // /tmp is taken to exist as a folder.
    QTest::newRow("folder instead of file") << QStringList{"settings", "dump", "/tmp"};
    // An output path whose folder does not exist is wrong usage too.
    QTest::newRow("resave to a missing folder")
        << QStringList{"profile", "resave", fixture("clamped.pro"), "/no/such/dir/x.pro"};
    // dump takes exactly one file, so a further argument is refused.
    QTest::newRow("extra argument") << QStringList{"settings", "dump", fixture("staged-info2.dat"), "x"};
}

void tst_DocumentCommands::wrongUsageExitsWithTwo()
{
    QFETCH(QStringList, arguments);
    const ToolRun run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    // Usage errors write nothing on stdout, so a script never parses a partial result. The message
    // on stderr names the program or says usage.
    QVERIFY(run.out.isEmpty());
    QVERIFY(run.err.contains("glimmerdeck-tool") || run.err.contains("usage"));
}

// Only a QCoreApplication is created.
QTEST_GUILESS_MAIN(tst_DocumentCommands)
#include "tst_documentcommands.moc"
