/*
 * Tests how the program reads its command line. It checks which help or version text is printed,
 * which launch switch and run mode the first argument selects, what the screensaver host does with
 * the arguments, and how window ids are parsed. Each `_data` slot fills a table, and the slot of
 * the same name without `_data` runs once per row, fetching the columns with `QFETCH` and
 * comparing the results. Nothing here needs widgets or a display.
 */
#include "app/runmode.h"
#include "platform/saverhost.h"

#include <QTest>

using namespace gd;

// Registering both enums as metatypes is what lets `QTest::addColumn<RunMode>` and
// `QTest::addColumn<HostAction>` hold them as table columns.
Q_DECLARE_METATYPE(gd::RunMode)
Q_DECLARE_METATYPE(gd::HostAction)

class tst_RunMode : public QObject {
    Q_OBJECT
private slots:
    void choosesTheRunMode_data();
    void choosesTheRunMode();
    void hostClassifiesTheArguments_data();
    void hostClassifiesTheArguments();
    void parsesWindowIds_data();
    void parsesWindowIds();
    void helpAndVersionArePrinted_data();
    void helpAndVersionArePrinted();
};

void tst_RunMode::helpAndVersionArePrinted_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Only a prefix is expected, and the program name passed to `commandLineInformation` ("My
    // Saver.scr") reappears after "Usage: ".
    QTest::addColumn<QString>("starts"); // empty: no text, the run modes apply
    QTest::newRow("--help") << QStringList{"--help"} << "Usage: My Saver.scr [PROJECT.gld | /s | /p WINDOW-ID | /c]";
    QTest::newRow("-h") << QStringList{"-h"} << "Usage: My Saver.scr";
    QTest::newRow("--version") << QStringList{"--version"} << "Glimmerdeck ";
    // Only the first argument is looked at: "/s" comes first, so the later "--help" prints
    // nothing.
    QTest::newRow("only first") << QStringList{"/s", "--help"} << "";
    // The help switch is case-sensitive: "-h" prints the usage text but "-H" is left to the run
    // modes.
    QTest::newRow("-H is a switch") << QStringList{"-H"} << "";
    QTest::newRow("/s") << QStringList{"/s"} << "";
    QTest::newRow("none") << QStringList{} << "";
}

void tst_RunMode::helpAndVersionArePrinted()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, starts);
    const std::optional<QString> text = commandLineInformation(arguments, "My Saver.scr");
    // A non-empty `starts` column means text is expected, and an empty one means `std::nullopt`.
    QCOMPARE(text.has_value(), !starts.isEmpty());
    if (!text)
        return;
    QVERIFY2(text->startsWith(starts), qPrintable(*text));
    QVERIFY(text->endsWith('\n'));
    // Every row that yields text has at least one argument, so `first()` is safe here. The help
    // rows must also name each switch and the version line, while the version row is checked only
    // for its prefix and trailing newline.
    if (arguments.first() != "--version") {
        for (const char* option : {"/s", "/p WINDOW-ID", "/c", "--version", "Glimmerdeck "})
            QVERIFY2(text->contains(QLatin1String(option)), option);
    }
}

void tst_RunMode::choosesTheRunMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("launchSwitch");
    QTest::addColumn<RunMode>("mode");

    QTest::newRow("no argument") << QStringList{} << "" << RunMode::Editor;
    // The switch comes back lower-cased ("/S" gives "/s"). The mode is taken from the second
    // character, so "xs" is a saver, while a lone "s" is too short and opens the editor.
    QTest::newRow("/s") << QStringList{"/s"} << "/s" << RunMode::Saver;
    QTest::newRow("/S upper case") << QStringList{"/S"} << "/s" << RunMode::Saver;
    QTest::newRow("-s") << QStringList{"-s"} << "-s" << RunMode::Saver;
    QTest::newRow("xs: first character is free") << QStringList{"xs"} << "xs" << RunMode::Saver;
    QTest::newRow("/scr") << QStringList{"/scr"} << "/scr" << RunMode::Saver;
    QTest::newRow("s alone is one character") << QStringList{"s"} << "s" << RunMode::Editor;
    QTest::newRow("/c") << QStringList{"/c"} << "/c" << RunMode::Settings;
    QTest::newRow("/C") << QStringList{"/C"} << "/c" << RunMode::Settings;
    QTest::newRow("/c:1234") << QStringList{"/c:1234"} << "/c:1234" << RunMode::Settings;
    QTest::newRow("/p with id") << QStringList{"/p", "12345"} << "/p" << RunMode::Preview;
    QTest::newRow("/p without id") << QStringList{"/p"} << "/p" << RunMode::Preview;
    // "/a" counts as the editor's mode here, even though the host classifies it as a password
    // change.
    QTest::newRow("/a with id") << QStringList{"/a", "77"} << "/a" << RunMode::Editor;
    QTest::newRow("/x") << QStringList{"/x"} << "/x" << RunMode::Editor;
    QTest::newRow("only the first argument counts") << QStringList{"/x", "/s"} << "/x" << RunMode::Editor;
    QTest::newRow("empty argument") << QStringList{""} << "" << RunMode::Editor;
}

void tst_RunMode::choosesTheRunMode()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, launchSwitch);
    QFETCH(RunMode, mode);
    // The chain under test runs from arguments to switch to mode, and `isEditorSwitch` must agree
    // with the mode being `Editor`.
    QCOMPARE(launchSwitchFrom(arguments), launchSwitch);
    QCOMPARE(runModeFrom(launchSwitch), mode);
    QCOMPARE(isEditorSwitch(launchSwitch), mode == RunMode::Editor);
}

void tst_RunMode::hostClassifiesTheArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<HostAction>("action");
    QTest::addColumn<quint64>("parent");

    QTest::newRow("none") << QStringList{} << HostAction::None << quint64(0);
    // Every "/c" form leaves the host idle, whether the parent is given as a second argument or
    // after a colon.
    QTest::newRow("/c") << QStringList{"/c"} << HostAction::None << quint64(0);
    QTest::newRow("/c with two arguments") << QStringList{"/c", "5"} << HostAction::None << quint64(0);
    QTest::newRow("/c:5") << QStringList{"/c:5"} << HostAction::None << quint64(0);
    QTest::newRow("/s") << QStringList{"/s"} << HostAction::Run << quint64(0);
    QTest::newRow("/x one argument still runs") << QStringList{"/x"} << HostAction::Run << quint64(0);
    QTest::newRow("s alone runs") << QStringList{"s"} << HostAction::Run << quint64(0);
    // "/p" needs a second argument to become a preview; without one it runs like any other switch.
    QTest::newRow("/p alone runs") << QStringList{"/p"} << HostAction::Run << quint64(0);
    QTest::newRow("/p decimal id") << QStringList{"/p", "4194311"} << HostAction::Preview << quint64(4194311);
    QTest::newRow("/P upper case") << QStringList{"/P", "42"} << HostAction::Preview << quint64(42);
    QTest::newRow("/p hexadecimal id") << QStringList{"/p", "0x400007"} << HostAction::Preview << quint64(0x400007);
    // A preview id that does not parse still gives `Preview`, but with parent 0.
    QTest::newRow("/p not a number is 0") << QStringList{"/p", "window"} << HostAction::Preview << quint64(0);
    QTest::newRow("/a with handle") << QStringList{"/a", "77"} << HostAction::ChangePassword << quint64(0);
    QTest::newRow("/x with two arguments runs") << QStringList{"/x", "1"} << HostAction::Run << quint64(0);
    QTest::newRow("/s with two arguments runs") << QStringList{"/s", "1"} << HostAction::Run << quint64(0);
}

void tst_RunMode::hostClassifiesTheArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(HostAction, action);
    QFETCH(quint64, parent);
    // `previewParent` is non-zero only in the `Preview` rows whose id parses.
    const HostDecision decision = classifyHostArguments(arguments);
    QCOMPARE(decision.action, action);
    QCOMPARE(decision.previewParent, parent);
}

void tst_RunMode::parsesWindowIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint64>("id");
    // `parseWindowId` accepts only a whole decimal number or a hex number with a "0x"/"0X" prefix,
    // so "0x1a" gives 26. Any other text gives 0, including "12ab", which is not read as 12.
    QTest::newRow("decimal") << "123" << quint64(123);
    QTest::newRow("hex lower") << "0x1a" << quint64(26);
    QTest::newRow("hex upper prefix") << "0X1A" << quint64(26);
    QTest::newRow("empty") << "" << quint64(0);
    QTest::newRow("negative") << "-5" << quint64(0);
    QTest::newRow("garbage after number") << "12ab" << quint64(0);
    QTest::newRow("bad hex") << "0xzz" << quint64(0);
}

void tst_RunMode::parsesWindowIds()
{
    QFETCH(QString, text);
    QFETCH(quint64, id);
    QCOMPARE(parseWindowId(text), id);
}

// The test runs without a GUI application object, since these functions only parse strings.
QTEST_GUILESS_MAIN(tst_RunMode)
#include "tst_runmode.moc"
