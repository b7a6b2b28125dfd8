// The installer script language as ISCC.exe reads it, and what the compiler
// makes of a script's [Files] entries.

#include "iscc/compiler.h"
#include "iscc/script.h"
#include "installertestutils.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gd::iscc;
using gd::test::writeFile;

namespace {

// Joins the lines with CRLF and adds one after the last, so every line ends in "\r\n"; for example
// {"[Setup]", "AppName=T"} gives "[Setup]\r\nAppName=T\r\n". The result is UTF-8 bytes, which is
// the form parseScript takes.
QByteArray scriptOf(const QStringList& lines)
{
    return (lines.join("\r\n") + "\r\n").toUtf8();
}

// The minimal head every script below shares (lines 1-3).
QStringList head(const QString& title = "T")
{
    return {"[Setup]", "AppName=" + title, "DefaultDirName={pf}\\" + title};
}

} // namespace

// Each slot with a matching _data slot is data driven: QTest runs the plain slot once per row its
// _data slot adds.
class TestInstallerScript : public QObject {
    Q_OBJECT
private slots:
    void parameterQuoting_data();
    void parameterQuoting();
    void constants_data();
    void constants();
    void targets_data();
    void targets();
    void badScriptsNameTheLine_data();
    void badScriptsNameTheLine();
    void setupValuesAndDefaults();
    void fixtureScriptParses();
    void hostileTitleStaysOneValue();
    void wildcardsAndSubfolders();
    void sourcesThatMatchNothing();
    void compilerCommandLine();
};

// Quoting rules: inside quotes a doubled quote is one quote, and a semicolon there does not split.
// Unquoted values are trimmed, while quoted ones keep their blanks. A trailing semicolon adds no
// empty parameter.
void TestInstallerScript::parameterQuoting_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("quoted values") << R"(Source: "a b"; DestDir: "{sys}")" << QStringList{"a b", "{sys}"};
    QTest::newRow("doubled quote is one quote") << R"(Source: "say ""hi"""; DestDir: x)" << QStringList{R"(say "hi")", "x"};
    // The four quotes are read as an opening quote, a doubled quote (one literal quote) and a
    // closing quote.
    QTest::newRow("four quotes are one quote") << R"(Source: """"; DestDir: x)" << QStringList{R"(")", "x"};
    QTest::newRow("semicolon inside quotes") << R"(Source: "a;b"; DestDir: x)" << QStringList{"a;b", "x"};
    QTest::newRow("unquoted value is trimmed") << "Source:   a b  ; DestDir:x" << QStringList{"a b", "x"};
    QTest::newRow("blanks kept inside quotes") << R"(Source: "  a  ")" << QStringList{"  a  "};
    QTest::newRow("trailing semicolon") << R"(Flags: ignoreversion;)" << QStringList{"ignoreversion"};
    QTest::newRow("empty quoted value") << R"(Source: "")" << QStringList{""};
}

void TestInstallerScript::parameterQuoting()
{
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QStringList got;
    // Only the values are compared; the parameter names are not checked here.
    for (const Parameter& p : splitParameters(line, 1))
        got << p.value;
    QCOMPARE(got, values);
}

// For expandText, "{{" gives "{" and a lone "}" stays literal. {cm:UninstallProgram,arg} becomes
// "Uninstall " + arg, with everything after the first comma taken as the argument. Inside that
// argument %7b, %7d, %2c and %25 decode to "{", "}", "," and "%", and a "%" without two hex digits
// stays as it is.
void TestInstallerScript::constants_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expanded");
    QTest::newRow("doubled brace is a brace") << "a{{b}" << "a{b}";
    QTest::newRow("closing brace alone is literal") << "a}b" << "a}b";
    QTest::newRow("uninstall message") << "{cm:UninstallProgram,My Saver}" << "Uninstall My Saver";
    QTest::newRow("message argument with a comma") << "{cm:UninstallProgram,Me, Myself}" << "Uninstall Me, Myself";
    QTest::newRow("message argument with a brace") << "{cm:UninstallProgram,a{{b}" << "Uninstall a{b";
    QTest::newRow("percent-encoded closing brace") << "{cm:UninstallProgram,a%7db}" << "Uninstall a}b";
    // Traced: a%7bb%7d%2c 5%25 becomes a{b}, 5% after decoding, so the whole value is "Uninstall
    // a{b}, 5%".
    QTest::newRow("percent-encoded braces, comma and percent") << "{cm:UninstallProgram,a%7bb%7d%2c 5%25}" << "Uninstall a{b}, 5%";
    QTest::newRow("percent sign without hex stays") << "{cm:UninstallProgram,100% Fun}" << "Uninstall 100% Fun";
    QTest::newRow("non-ASCII text") << "Écran «été»" << "Écran «été»";
    // The C++ literal is a\b{\}c. The plain backslash stays, and {\} yields one more backslash,
    // giving a\b\c.
    QTest::newRow("backslash in text stays") << "a\\b{\\}c" << "a\\b\\c";
}

void TestInstallerScript::constants()
{
    QFETCH(QString, value);
    QFETCH(QString, expanded);
    QCOMPARE(expandText(value, 1), expanded);
}

// expandTarget splits a value into the leading constant (root) and the rest (relative). In the
// rest, backslashes become "/", a trailing separator is dropped, and constants are expanded.
void TestInstallerScript::targets_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("relative");
    QTest::newRow("system folder") << "{sys}" << int(Root::Sys) << "";
    // Traced: {sys} becomes Root::Sys, and "\My Saver\temp_photos\" becomes "My Saver/temp_photos"
    // once the leading and trailing separators are gone.
    QTest::newRow("backslashes separate") << "{sys}\\My Saver\\temp_photos\\" << int(Root::Sys) << "My Saver/temp_photos";
    QTest::newRow("program files") << "{pf}\\My Saver" << int(Root::Pf) << "My Saver";
    QTest::newRow("menu entry") << "{group}\\{cm:UninstallProgram,T}" << int(Root::Group) << "Uninstall T";
    // "{{" gives "{" and the "}" that follows is literal, so "a{{b}" becomes "a{b}".
    QTest::newRow("brace in a folder name") << "{sys}\\a{{b}" << int(Root::Sys) << "a{b}";
}

void TestInstallerScript::targets()
{
    QFETCH(QString, value);
    QFETCH(int, root);
    QFETCH(QString, relative);
    const TargetPath target = expandTarget(value, 1);
    // Root is compared as an int, which is how the data column carries it.
    QCOMPARE(int(target.root), root);
    QCOMPARE(target.relative, relative);
}

// Each row is a script that parseScript must reject. The row gives the line the ScriptError must
// name and a piece its message must contain.
void TestInstallerScript::badScriptsNameTheLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    const QStringList h = head();
    QTest::newRow("unknown directive") << (h + QStringList{"Colour=red"}) << 4 << "Unrecognized";
    QTest::newRow("unknown section") << (h + QStringList{"[Code]"}) << 4 << "Unsupported section";
    QTest::newRow("text before any section") << QStringList{"AppName=T"} << 1 << "not inside a section";
    QTest::newRow("missing closing quote") << (h + QStringList{"[Files]", R"(Source: "a; DestDir: "{sys}")"}) << 5 << "closing quote";
    QTest::newRow("text after a closing quote") << (h + QStringList{"[Files]", R"(Source: "a" b; DestDir: "{sys}")"}) << 5 << "after the closing quote";
    QTest::newRow("missing DestDir") << (h + QStringList{"[Files]", R"(Source: "a")"}) << 5 << "DestDir";
    QTest::newRow("unknown flag") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{sys}"; Flags: sharedfile)"}) << 5 << "sharedfile";
    QTest::newRow("unknown constant") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{win}")"}) << 5 << "{win}";
    QTest::newRow("unclosed constant") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{sys")"}) << 5 << "closing brace";
    QTest::newRow("dot-dot in a destination") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{sys}\..\x")"}) << 5 << "\"..\"";
    // A [Files] entry aimed at {pf} is refused, and the message points to {sys} instead.
    QTest::newRow("files below the program folder") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{pf}")"}) << 5 << "{sys}";
    QTest::newRow("constant in the middle") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "x\{sys}")"}) << 5 << "must begin";
    QTest::newRow("parameter twice") << (h + QStringList{"[Files]", R"(Source: a; Source: b; DestDir: "{sys}")"}) << 5 << "more than once";
    QTest::newRow("entry in an empty section") << (h + QStringList{"[Run]", R"(Filename: "x")"}) << 5 << "not supported";
    QTest::newRow("bad yes/no value") << (h + QStringList{"DisableDirPage=maybe"}) << 4 << "invalid";
    QTest::newRow("bad compression") << (h + QStringList{"Compression=rar"}) << 4 << "invalid";
    // An [Icons] entry must point at {uninstallexe}; the message names it.
    QTest::newRow("menu entry to another file") << (h + QStringList{"[Icons]", R"(Name: "{group}\x"; Filename: "{sys}\x")"}) << 5 << "uninstallexe";
    QTest::newRow("unknown custom message") << (h + QStringList{"[Icons]", R"(Name: "{group}\{cm:Other,x}"; Filename: "{uninstallexe}")"}) << 5 << "Other";
    QTest::newRow("backslash in a destination name") << (h + QStringList{"[Files]", R"(Source: "a"; DestDir: "{sys}\T\a{\}b")"}) << 5 << "backslash";
    QTest::newRow("preprocessor line") << (QStringList{"#define X"} + h) << 1 << "Preprocessor";
}

// QFAIL is reached only if parseScript returns normally. An exception of another type escapes the
// catch and fails the test. The message is matched by a substring and printed in full on failure.
void TestInstallerScript::badScriptsNameTheLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, line);
    QFETCH(QString, message);
    try {
        parseScript(scriptOf(lines));
        QFAIL("the script was accepted");
    } catch (const ScriptError& e) {
        QCOMPARE(e.line(), line);
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

// Section and directive names match whatever their case ("[setup]", "appvername"). Comment and
// blank lines are skipped, and an [INI] section without entries is accepted.
void TestInstallerScript::setupValuesAndDefaults()
{
    const SetupScript script = parseScript(scriptOf({
        "; a comment",
        "[setup]",
        "AppName=  Padded  ",
        R"(AppPublisher="  Quoted ""Co""  ")",
        "appvername=Brace {{1}",
        "DefaultDirName={pf}\\Padded",
        "",
        "[INI]",
        "[Icons]",
        R"(Name: "{group}\{cm:UninstallProgram,Padded}"; Filename: "{uninstallexe}")",
    }));
    QCOMPARE(script.directive("AppName"), "Padded");
    // The quoted value keeps its outer blanks, and its doubled quotes collapse to single ones.
    QCOMPARE(script.directive("AppPublisher"), R"(  Quoted "Co"  )");
    QCOMPARE(script.directive("AppVerName"), "Brace {1}");
    QCOMPARE(script.directiveLine("AppVerName"), 5);
    QCOMPARE(script.defaultDirName.relative, "Padded");
    QCOMPARE(script.icons.size(), 1);
    QCOMPARE(script.icons[0].name.relative, "Uninstall Padded");

    // In paths "\\" separates and {\\} is a backslash of a name.
    const SetupScript paths = parseScript(scriptOf(head() + QStringList{
        R"(OutputDir=C:\out{\}put\)",
        R"(InfoAfterFile=a{\}b\note.txt)",
        "[Files]",
        R"(Source: "\p{\}q\x{\}.scr"; DestDir: "{sys}")",
    }));
    QCOMPARE(paths.directive("OutputDir"), "C:/out\\put/");
    QCOMPARE(paths.directive("InfoAfterFile"), "a\\b/note.txt");
    // The leading backslash also becomes "/", giving an absolute-looking source path.
    QCOMPARE(paths.files[0].source, "/p\\q/x\\.scr");

    for (const QStringList& incomplete : {QStringList{"[Setup]", "DefaultDirName={pf}\\x"}, QStringList{"[Setup]", "AppName=x"}}) {
        try {
            parseScript(scriptOf(incomplete));
            QFAIL("a script without a required directive was accepted");
        } catch (const ScriptError& e) {
            QCOMPARE(e.line(), 0);
        }
    }
}

void TestInstallerScript::fixtureScriptParses()
{
    // GD_TEST_DATA names the folder of test data; the fixture is read from there.
    QFile fixture(qEnvironmentVariable("GD_TEST_DATA") + "/iscc/setup-3d.iss");
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    // The fixture's @PROGDIR@ and @OUTDIR@ placeholders are replaced in the raw bytes before
    // parsing, so its paths start with /p and /o.
    const SetupScript script = parseScript(fixture.readAll().replace("@PROGDIR@", "/p").replace("@OUTDIR@", "/o"));
    QCOMPARE(script.directive("AppName"), "My Saver");
    QCOMPARE(script.directive("OutputBaseFilename"), "My Saver_setup");
    QCOMPARE(script.directive("InfoAfterFile"), "/p/showafterinst.txt");
    QCOMPARE(script.files.size(), 7);
    QCOMPARE(script.files[0].source, "/p/temp/My Saver.scr");
    // The first entry goes straight into {sys}, so its relative part is empty.
    QCOMPARE(script.files[0].destDir.relative, "");
    QCOMPARE(script.files[1].source, "/p/temp_photos/*");
    QCOMPARE(script.files[1].destDir.relative, "My Saver/temp_photos");
    QCOMPARE(script.files[6].destDir.relative, "My Saver");
    QCOMPARE(script.icons[0].name.relative, "Uninstall My Saver");
}

void TestInstallerScript::hostileTitleStaysOneValue()
{
    // Written as the builder writes it: quotes doubled, "{" doubled, and the
    // message argument %-encoded.
    const QString title = R"(Say "Hi" {1}; x, 100%)";
    // Inside quotes "" gives a quote and "{{" a brace, and the semicolon and comma stay part of
    // the value. Only the cm: argument uses %7b, %7d, %2c and %25, because a raw "}" or "," there
    // would end or split it.
    const SetupScript script = parseScript(scriptOf({
        "[Setup]",
        R"(OutputBaseFilename="Say ""Hi"" {{1}; x, 100%_setup")",
        R"(AppName="Say ""Hi"" {{1}; x, 100%")",
        R"(DefaultDirName="{pf}\Say ""Hi"" {{1}; x, 100%")",
        "[Files]",
        R"(Source: "/p/temp/Say ""Hi"" {{1}; x, 100%.scr"; DestDir: "{sys}"; Flags: ignoreversion)",
        R"(Source: "/p/temp/Say ""Hi"" {{1}; x, 100%\*"; DestDir: "{sys}\Say ""Hi"" {{1}; x, 100%"; Flags: ignoreversion)",
        "[Icons]",
        R"(Name: "{group}\{cm:UninstallProgram,Say ""Hi"" %7b1%7d; x%2c 100%25}"; Filename: "{uninstallexe}")",
    }));
    // Every decoded form must equal the title exactly, so none of its quotes, braces, semicolon,
    // comma or percent sign leaks into the syntax.
    QCOMPARE(script.directive("AppName"), title);
    QCOMPARE(script.directive("OutputBaseFilename"), title + "_setup");
    QCOMPARE(script.defaultDirName.relative, title);
    QCOMPARE(script.files.size(), 2);
    QCOMPARE(script.files[0].source, "/p/temp/" + title + ".scr");
    QCOMPARE(script.files[1].destDir.relative, title);
    QCOMPARE(script.icons.size(), 1);
    QCOMPARE(script.icons[0].name.relative, "Uninstall " + title);
}

void TestInstallerScript::wildcardsAndSubfolders()
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/T.scr", "x");
    writeFile(root + "/pics/a.jpg", "a");
    writeFile(root + "/pics/b.png", "b");
    writeFile(root + "/pics/.hidden.jpg", "h");
    writeFile(root + "/pics/sub/c.jpg", "c");
    writeFile(root + "/pics/sub/deeper/d.jpg", "d");
    writeFile(root + "/my [1].dat", "literal brackets");
    // Sources are resolved against root when collectFiles runs, not at parse time.
    const SetupScript script = parseScript(scriptOf(head() + QStringList{
        "[Files]",
        R"(Source: "T.scr"; DestDir: "{sys}")",
        R"(Source: "pics\*.jpg"; DestDir: "{sys}\T\flat")",
        R"(Source: "pics\*.jpg"; DestDir: "{sys}\T\tree"; Flags: recursesubdirs)",
        R"(Source: "pics\?.png"; DestDir: "{sys}\T")",
        R"(Source: "my [1].dat"; DestDir: "{sys}\T")",
        R"(Source: "missing\*"; DestDir: "{sys}\T"; Flags: skipifsourcedoesntexist)",
    }));
    QStringList targets;
    for (const SourceFile& f : collectFiles(script, root))
        targets << f.target;
    // The list must match exactly, order included. A dot file matches "*.jpg". Without
    // recursesubdirs the "flat" copy gets no sub folder. "?.png" takes only the one-letter b.png,
    // brackets in a name are literal, and the missing source with skipifsourcedoesntexist adds
    // nothing and raises no error.
    QCOMPARE(targets, (QStringList{
        "sys/T.scr",
        "sys/T/flat/.hidden.jpg", "sys/T/flat/a.jpg",
        "sys/T/tree/.hidden.jpg", "sys/T/tree/a.jpg", "sys/T/tree/sub/c.jpg", "sys/T/tree/sub/deeper/d.jpg",
        "sys/T/b.png",
        "sys/T/my [1].dat",
    }));

    // "*" matches any run of characters, including dots, and "?" exactly one character. "[1]" is
    // literal text, not a character class.
    QVERIFY(matchesWildcard("photo.jpg", "*"));
    QVERIFY(matchesWildcard("a.b.c", "*.c"));
    QVERIFY(!matchesWildcard("a.jpg", "?.png"));
    QVERIFY(!matchesWildcard("ab.png", "?.png"));
    QVERIFY(matchesWildcard("x[1]", "x[1]"));
}

void TestInstallerScript::sourcesThatMatchNothing()
{
    QTemporaryDir dir;
    writeFile(dir.path() + "/T.scr", "x");
    // On this system a backslash is an ordinary file-name character, but in installed names it
    // separates folders, so such a file is refused.
    writeFile(dir.path() + "/odd/a\\b.jpg", "x");
    struct Case { QString entry; QString message; };
    // Each entry parses but fails in collectFiles. The third and fourth cases show that {sys} may
    // receive only T.scr and the folder T (T being the AppName from head), and that the script
    // must install T.scr itself.
    const QList<Case> cases = {
        {R"(Source: "none\*"; DestDir: "{sys}\T")", "No files found matching"},
        {R"(Source: "none.dat"; DestDir: "{sys}\T")", "does not exist"},
        {R"(Source: "T.scr"; DestDir: "{sys}\Other")", "only T.scr and the folder T"},
        {R"(Source: "T.scr"; DestDir: "{sys}\T")", "installs no T.scr"},
        {R"(Source: "odd\*"; DestDir: "{sys}\T")", "cannot be part of an installed file's name"},
    };
    for (const Case& c : cases) {
        const SetupScript script = parseScript(scriptOf(head() + QStringList{"[Files]", c.entry}));
        try {
            collectFiles(script, dir.path());
            QFAIL(qPrintable("accepted: " + c.entry));
        } catch (const ScriptError& e) {
            QVERIFY2(e.message().contains(c.message), qPrintable(e.message()));
            QVERIFY(e.line() == 5 || c.message.startsWith("installs no"));
        }
    }
}

void TestInstallerScript::compilerCommandLine()
{
    // The compiler is run as a separate program, found through GD_ISCC.
    const QString iscc = qEnvironmentVariable("GD_ISCC");
    QTemporaryDir dir;
    // An absolute script path beginning with "/O" is still the script, not an
    // option; the documented call gives it in double quotes.
    const QString folder = dir.path() + "/Output dir";
    writeFile(folder + "/T.scr", "saver");
    writeFile(folder + "/setup.iss", scriptOf(head() + QStringList{"OutputDir=out", "OutputBaseFilename=T_setup",
                                                                    "[Files]", R"(Source: "T.scr"; DestDir: "{sys}")"}));
    QProcess run;
    // The argument carries literal double quotes around the path, which also holds a space, so the
    // compiler must strip them to find the script.
    run.start(iscc, {"\"" + folder + "/setup.iss\""});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitCode(), 0);
    // OutputDir "out" is taken relative to the script's folder.
    QVERIFY(QFileInfo(folder + "/out/T_setup.exe").isExecutable());
    // Nothing but the installer is left in the output folder.
    QCOMPARE(QDir(folder + "/out").entryList(QDir::Files | QDir::Hidden), QStringList{"T_setup.exe"});

    writeFile(folder + "/bad.iss", scriptOf(head() + QStringList{"OutputDir=bad-out", "[Files]", R"(Source: "gone.scr"; DestDir: "{sys}")"}));
    run.start(iscc, {folder + "/bad.iss"});
    QVERIFY(run.waitForFinished(60000));
    // A script error exits with 2, and the message on stderr names the line and the file; bad-out
    // must be left with no files.
    QCOMPARE(run.exitCode(), 2);
    const QString message = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(message.contains("Error on line 6") && message.contains("gone.scr"), qPrintable(message));
    QCOMPARE(QDir(folder + "/bad-out").entryList(QDir::Files | QDir::Hidden), QStringList{});

    run.start(iscc, {});
    QVERIFY(run.waitForFinished(60000));
    // Running with no arguments exits with 1, apart from the 2 of a script error.
    QCOMPARE(run.exitCode(), 1);
}

// The tests need no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestInstallerScript)
#include "tst_installerscript.moc"
