// The installed saver's settings box: the main window started with "/c",
// reading and writing "info2.dat" in its DataFolder.
#include "app/application.h"
#include "app/linklabel.h"
#include "app/mainwindow.h"
#include "app/settingsbox.h"
#include "common/scripteddialogs.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

const QByteArray kStaged = "1\r\nAnn Example\r\nwww.example.org\r\nann@example.org\r\nSunny Beach\r\n1\r\n1\r\n1\r\n";

// An installed saver "Sunny Beach.scr" whose DataFolder is "Sunny Beach".
struct InstalledSaver {
    // Declared first, so the temporary folder exists before the constructor body uses it and is
    // removed with the struct.
    QTemporaryDir dir;
    ExecutableFolders folders;
    QString settingsPath;

    // A null `settings` leaves `info2.dat` unwritten, for the missing-file case.
    explicit InstalledSaver(const QByteArray* settings)
    {
        folders = ExecutableFolders::fromExecutablePath(dir.filePath(QStringLiteral("Sunny Beach.scr")));
        // The DataFolder is derived from the executable path and must exist before the file can be
        // opened for writing.
        QDir().mkpath(folders.DataFolder);
        settingsPath = folders.DataFolder + QStringLiteral("/info2.dat");
        if (settings) {
            QFile file(settingsPath);
            file.open(QIODevice::WriteOnly);
            file.write(*settings);
        }
    }

    QByteArray settingsBytes() const
    {
        QFile file(settingsPath);
        // A missing file reads as an empty array, so comparisons against the staged content fail.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

QPushButton* okOf(TForm1& window) { return window.settingsBox()->okButton(); }

} // namespace

class tst_SettingsBox : public QObject {
    Q_OBJECT
private slots:
    // The settings box sets the application title to the saver's title. Resetting it after each
    // test keeps the next test's default-title checks valid.
    void cleanup() { Application::setTitle(QStringLiteral("Glimmerdeck")); }
    void turnsTheMainWindowIntoTheBox();
    void stagedFileShowsEverythingChecked();
    void okRewritesOnlyWhatChanged();
    void flagOtherThanOneShowsUncheckedAndWritesZero();
    void emptyAddressesHideTheirCaptions();
    void okKeepsLineOneWhateverItHolds();
    void cancelLeavesTheFileAsItWas();
    void missingFileShowsDesignTextsAndOkDoesNothing();
    void linksAddTheirSchemeOnce_data();
    void linksAddTheirSchemeOnce();
    void clickingALinkOpensItsAddress();
    void keysWorkAsInADialog_data();
    void keysWorkAsInADialog();
    void textsArePlainAndOnlyAnAddressIsALink();
};

void tst_SettingsBox::turnsTheMainWindowIntoTheBox()
{
    InstalledSaver saver(&kStaged);
    // The "/c:1234" form still opens the settings box.
    TForm1 window({QStringLiteral("/c:1234")}, saver.folders);
    QCOMPARE(window.runMode(), RunMode::Settings);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Settings"));
    QVERIFY(!window.findChild<QMenuBar*>());
    QVERIFY(window.settingsBox());
    QCOMPARE(window.size(), SettingsBox::PanelSize);
    window.show();
    // Only the box's own buttons show. The editor's pages stay alive but are moved far off-screen,
    // which the next check confirms.
    for (QPushButton* button : window.findChildren<QPushButton*>())
        QCOMPARE(button->isVisible(), button->parentWidget() == window.settingsBox());
    QVERIFY(window.pageContainer()->x() <= -9000);
    QCOMPARE(window.settingsBox()->titleLabel()->text(), QStringLiteral("Sunny Beach"));
    QCOMPARE(Application::title(), QStringLiteral("Sunny Beach"));
}

void tst_SettingsBox::stagedFileShowsEverythingChecked()
{
    InstalledSaver saver(&kStaged);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    SettingsBox* box = window.settingsBox();
    QCOMPARE(box->publisherText()->text(), QStringLiteral("Ann Example"));
    QCOMPARE(box->webSiteLink()->text(), QStringLiteral("www.example.org"));
    QCOMPARE(box->emailLink()->text(), QStringLiteral("ann@example.org"));
    QVERIFY(box->exitOnMouseBox()->isChecked());
    QVERIFY(box->exitOnKeyBox()->isChecked());
    QVERIFY(box->musicBox()->isChecked());
}

void tst_SettingsBox::okRewritesOnlyWhatChanged()
{
    InstalledSaver saver(&kStaged);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    QSignalSpy closed(&window, &TForm1::closed);
    window.settingsBox()->musicBox()->setChecked(false);
    QTest::mouseClick(okOf(window), Qt::LeftButton);
    // Only the music line flips: the trailing "1\r\n" (three bytes) is chopped and "0\r\n"
    // appended.
    QByteArray expected = kStaged;
    expected.chop(3);
    expected += "0\r\n";
    QCOMPARE(saver.settingsBytes(), expected);
    QCOMPARE(closed.count(), 1);
}

void tst_SettingsBox::flagOtherThanOneShowsUncheckedAndWritesZero()
{
    // "yes" in the exit-on-mouse line is not "1", so the box starts unchecked and OK writes "0"
    // there even though nothing was touched.
    const QByteArray content = "1\r\nAnn\r\nw\r\ne\r\nT\r\nyes\r\n1\r\n1\r\n";
    InstalledSaver saver(&content);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    QVERIFY(!window.settingsBox()->exitOnMouseBox()->isChecked());
    QTest::mouseClick(okOf(window), Qt::LeftButton);
    QCOMPARE(saver.settingsBytes(), QByteArray("1\r\nAnn\r\nw\r\ne\r\nT\r\n0\r\n1\r\n1\r\n"));
}

void tst_SettingsBox::emptyAddressesHideTheirCaptions()
{
    const QByteArray content = "2\r\nAnn\r\n\r\n\r\nT\r\n1\r\n0\r\n1\r\n";
    InstalledSaver saver(&content);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    QVERIFY(window.settingsBox()->webSiteCaption()->isHidden());
    QVERIFY(window.settingsBox()->emailCaption()->isHidden());
    QTest::mouseClick(okOf(window), Qt::LeftButton);
    QCOMPARE(saver.settingsBytes(), content);
}

void tst_SettingsBox::okKeepsLineOneWhateverItHolds()
{
    const QByteArray content = "video?\r\nAnn\r\n\r\n\r\nT\r\n1\r\n1\r\n1\r\n";
    InstalledSaver saver(&content);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    // Line 1 is reread at OK: a change made meanwhile is kept too.
    QFile file(saver.settingsPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("3\r\n");
    file.close();
    QTest::mouseClick(okOf(window), Qt::LeftButton);
    QVERIFY(saver.settingsBytes().startsWith("3\r\nAnn\r\n"));
}

void tst_SettingsBox::cancelLeavesTheFileAsItWas()
{
    InstalledSaver saver(&kStaged);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    QSignalSpy closed(&window, &TForm1::closed);
    window.settingsBox()->exitOnKeyBox()->setChecked(false);
    QTest::mouseClick(window.settingsBox()->cancelButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QCOMPARE(saver.settingsBytes(), kStaged);
}

void tst_SettingsBox::missingFileShowsDesignTextsAndOkDoesNothing()
{
    // Without `info2.dat`, OK neither writes nor closes; only Cancel closes the box.
    InstalledSaver saver(nullptr);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    SettingsBox* box = window.settingsBox();
    QCOMPARE(box->publisherText()->text(), QStringLiteral("Your or your company name"));
    QVERIFY(box->exitOnMouseBox()->isChecked() && box->exitOnKeyBox()->isChecked() && box->musicBox()->isChecked());
    QCOMPARE(Application::title(), QStringLiteral("Glimmerdeck"));
    QSignalSpy closed(&window, &TForm1::closed);
    QTest::mouseClick(okOf(window), Qt::LeftButton);
    QCOMPARE(closed.count(), 0);
    QVERIFY(window.isVisible());
    QVERIFY(!QFile::exists(saver.settingsPath)); // nothing was written
    QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void tst_SettingsBox::linksAddTheirSchemeOnce_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("address");
    QTest::newRow("web without scheme") << "www.example.org" << "http://" << "http://www.example.org";
    QTest::newRow("web with scheme") << "http://example.org" << "http://" << "http://example.org";
    QTest::newRow("web with upper-case scheme") << "HTTP://example.org" << "http://" << "HTTP://example.org";
    QTest::newRow("secure web address kept") << "https://example.org" << "http://" << "https://example.org";
    QTest::newRow("mail without scheme") << "ann@example.org" << "mailto:" << "mailto:ann@example.org";
    QTest::newRow("mail with scheme") << "mailto:ann@example.org" << "mailto:" << "mailto:ann@example.org";
    QTest::newRow("a path becomes a web address") << "/usr/bin/xterm" << "http://" << "http:///usr/bin/xterm";
}

void tst_SettingsBox::linksAddTheirSchemeOnce()
{
    QFETCH(QString, text);
    QFETCH(QString, scheme);
    QFETCH(QString, address);
    QCOMPARE(LinkLabel::addressFor(text, scheme), address);
}

void tst_SettingsBox::clickingALinkOpensItsAddress()
{
    // `shell.calls` collects the target of each open request, so the addresses are checked without
    // opening anything.
    test::RecordingShell shell;
    InstalledSaver saver(&kStaged);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    QTest::mouseClick(window.settingsBox()->webSiteLink(), Qt::LeftButton);
    QTest::mouseClick(window.settingsBox()->emailLink(), Qt::LeftButton);
    QCOMPARE(shell.calls.size(), 2);
    QCOMPARE(shell.calls[0].target, QStringLiteral("http://www.example.org"));
    QCOMPARE(shell.calls[1].target, QStringLiteral("mailto:ann@example.org"));
}

void tst_SettingsBox::keysWorkAsInADialog_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cancelFocused");
    QTest::addColumn<bool>("written");
    // Escape cancels, and Return or keypad Enter accepts from a ticked box. When Cancel has the
    // focus, Return triggers Cancel instead.
    QTest::newRow("Escape is Cancel") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Enter is OK") << int(Qt::Key_Return) << false << true;
    QTest::newRow("keypad Enter is OK") << int(Qt::Key_Enter) << false << true;
    QTest::newRow("Enter on Cancel is Cancel") << int(Qt::Key_Return) << true << false;
}

void tst_SettingsBox::keysWorkAsInADialog()
{
    QFETCH(int, key);
    QFETCH(bool, cancelFocused);
    QFETCH(bool, written);
    InstalledSaver saver(&kStaged);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    // The window must be active for the key to reach the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy closed(&window, &TForm1::closed);
    SettingsBox* box = window.settingsBox();
    // Unchecking music makes acceptance visible: the file differs from `kStaged` only if it was
    // written.
    box->musicBox()->setChecked(false);
    if (cancelFocused)
        box->cancelButton()->setFocus();
    else
        box->exitOnKeyBox()->setFocus(); // the user has just ticked a box
    // The key goes to whichever widget holds the focus, as a real keypress would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(closed.count(), 1);
    QCOMPARE(saver.settingsBytes() != kStaged, written);
}

void tst_SettingsBox::textsArePlainAndOnlyAnAddressIsALink()
{
    test::RecordingShell shell;
    // The markup in the publisher and title lines must appear literally, and the empty web-site
    // line must not be a link.
    const QByteArray marked = "1\r\n<b>Ann</b>\r\n\r\nann@example.org\r\n<i>Beach</i>\r\n1\r\n1\r\n1\r\n";
    InstalledSaver saver(&marked);
    TForm1 window({QStringLiteral("/c")}, saver.folders);
    window.show();
    SettingsBox* box = window.settingsBox();
    QCOMPARE(box->titleLabel()->textFormat(), Qt::PlainText);
    QCOMPARE(box->publisherText()->textFormat(), Qt::PlainText);
    QCOMPARE(box->titleLabel()->text(), QStringLiteral("<i>Beach</i>"));
    // No web-site: its row is no link.
    QTest::mouseClick(box->webSiteLink(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(box->webSiteLink()->cursor().shape(), Qt::ArrowCursor);
    // Beside the e-mail address, in the empty part of its row: nothing.
    LinkLabel* email = box->emailLink();
    QVERIFY(email->width() < 200);
    // The e-mail label is only as wide as its text, so a click 20 pixels past its right edge lands
    // on the parent and must open nothing.
    QTest::mouseClick(email->parentWidget(), Qt::LeftButton, {}, email->geometry().topRight() + QPoint(20, 3));
    QVERIFY(shell.calls.isEmpty());
    QTest::mouseClick(email, Qt::LeftButton);
    QCOMPARE(shell.calls.size(), 1);
    // The publisher's row lines up with the address rows.
    QCOMPARE(email->x(), box->publisherText()->x());
    // The gap from publisher to web site must equal the gap from web site to e-mail.
    const int pitch = box->webSiteLink()->y() - box->publisherText()->y();
    QCOMPARE(email->y() - box->webSiteLink()->y(), pitch);
}

int main(int argc, char* argv[])
{
    // As in the X11 test, the program's `Application` is created before the tests run.
    Application app(argc, argv);
    tst_SettingsBox test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsbox.moc"
