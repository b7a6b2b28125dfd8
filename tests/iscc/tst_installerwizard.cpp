// The installer's pages, driven as a user clicks through them.

#include "installer/installerwizard.h"
#include "installertestutils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

// Drives InstallerWizard through its pages as a user would, once per data row.
class TestInstallerWizard : public QObject {
    Q_OBJECT
private slots:
    void clickingThroughInstalls_data();
    void clickingThroughInstalls();
};

// Each row sets whether a fake xscreensaver is on PATH, whether the user keeps the offer to add
// the saver to its list, and text the final note must contain.
void TestInstallerWizard::clickingThroughInstalls_data()
{
    QTest::addColumn<bool>("xscreensaverInstalled");
    QTest::addColumn<bool>("addToList");
    QTest::addColumn<QString>("howToChoose");
    QTest::newRow("added to XScreenSaver") << true << true << "\"Only One Screen Saver\" on the Display Modes tab and select T";
    QTest::newRow("XScreenSaver, not added") << true << false << "T was not added to your XScreenSaver list";
    QTest::newRow("without XScreenSaver") << false << false << "XScreenSaver is not installed here";
}

void TestInstallerWizard::clickingThroughInstalls()
{
    QFETCH(bool, xscreensaverInstalled);
    QFETCH(bool, addToList);
    QFETCH(QString, howToChoose);
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    const QString bin = dir.path() + "/bin";
    QDir().mkpath(home);
    QDir().mkpath(bin);
    // An owner-executable file named xscreensaver in bin, with PATH set to bin alone, is what
    // makes XScreenSaver count as installed.
    if (xscreensaverInstalled) {
        test::writeFile(bin + "/xscreensaver", "#!/bin/sh\n");
        QFile::setPermissions(bin + "/xscreensaver", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // HOME, XDG_DATA_HOME and PATH point into the temporary folder, so the saver and the
    // .xscreensaver file are written there.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("PATH", bin.toUtf8());

    const QString path = test::makeInstaller(dir.path() + "/setup.exe", "T",
                                             {{"sys/T.scr", test::stubBytes(), true}, {"sys/T/info.dat", "project"}});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const iscc::PayloadReader reader(file);
    // The wizard reads its payload from the reader and file, so file must stay open for the
    // wizard's whole life.
    installer::InstallerWizard wizard(reader, file, installer::InstallFolders::fromEnvironment());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.windowTitle(), "Setup - T");
    QCOMPARE(wizard.button(QWizard::CommitButton)->text(), "&Install");
    // The offer comes before the installation, so that the information
    // page can say how to choose the saver.
    QCheckBox* offer = wizard.currentPage()->findChild<QCheckBox*>();
    // The offer checkbox is on the first page only when xscreensaver was found, and it starts
    // checked.
    QCOMPARE(offer != nullptr, xscreensaverInstalled);
    if (offer) {
        QVERIFY(offer->isChecked());
        offer->setChecked(addToList);
    }

    // Install runs on the progress page and moves on to the note by itself;
    // there is no going back to the pages before it.
    wizard.button(QWizard::CommitButton)->click();
    // Once committed, Back is disabled at once, while the install still runs.
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    // QTRY_VERIFY polls while events run, since the install finishes later.
    QTRY_VERIFY(wizard.installed());
    QTRY_VERIFY(wizard.currentPage()->findChild<QPlainTextEdit*>());
    QCOMPARE(wizard.currentPage()->findChild<QPlainTextEdit*>()->toPlainText(), "Installation results:");
    const QString saver = dir.path() + "/data/glimmerdeck/screensavers/T.scr";
    QString usage;
    for (const QLabel* label : wizard.currentPage()->findChildren<QLabel*>())
        if (label->text().startsWith("On this computer:"))
            usage = label->text();
    QVERIFY2(usage.contains(howToChoose), qPrintable(usage));
    QVERIFY2(usage.endsWith("To open its settings box, run:\n'" + saver + "' /c"), qPrintable(usage));
    // The "/s" command to start the saver is shown only when the saver was not added to the
    // XScreenSaver list.
    QCOMPARE(usage.contains("'" + saver + "' /s"), !addToList);
    QVERIFY(!wizard.button(QWizard::BackButton)->isVisible() || !wizard.button(QWizard::BackButton)->isEnabled());
    QVERIFY(QFileInfo(saver).isExecutable());
    // The saver's start line goes into HOME/.xscreensaver exactly when the offer stayed checked.
    QCOMPARE(test::readAll(home + "/.xscreensaver").contains("T.scr' /s"), addToList);

    // Next leads from the note to the last page, where Finish closes the wizard.
    wizard.button(QWizard::NextButton)->click();
    wizard.button(QWizard::FinishButton)->click();
    QVERIFY(!wizard.isVisible());
}

QTEST_MAIN(TestInstallerWizard)
#include "tst_installerwizard.moc"
