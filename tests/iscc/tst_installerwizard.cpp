// The installer's pages, driven as a user clicks through them.

#include "installer/installerwizard.h"
#include "installertestutils.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class TestInstallerWizard : public QObject {
    Q_OBJECT
private slots:
    void clickingThroughInstalls_data();
    void clickingThroughInstalls();
};

void TestInstallerWizard::clickingThroughInstalls_data()
{
    QTest::addColumn<bool>("xscreensaverInstalled");
    QTest::newRow("with XScreenSaver") << true;
    QTest::newRow("without XScreenSaver") << false;
}

void TestInstallerWizard::clickingThroughInstalls()
{
    QFETCH(bool, xscreensaverInstalled);
    QTemporaryDir dir;
    const QString home = dir.path() + "/home";
    const QString bin = dir.path() + "/bin";
    QDir().mkpath(home);
    QDir().mkpath(bin);
    if (xscreensaverInstalled) {
        test::writeFile(bin + "/xscreensaver", "#!/bin/sh\n");
        QFile::setPermissions(bin + "/xscreensaver", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
    qputenv("PATH", bin.toUtf8());

    const QString path = test::makeInstaller(dir.path() + "/setup.exe", "T",
                                             {{"sys/T.scr", test::stubBytes(), true}, {"sys/T/info.dat", "project"}});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const iscc::PayloadReader reader(file);
    installer::InstallerWizard wizard(reader, file, installer::InstallFolders::fromEnvironment());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.windowTitle(), "Setup - T");
    QCOMPARE(wizard.button(QWizard::CommitButton)->text(), "&Install");

    // Install runs on the progress page and moves on to the note by itself;
    // there is no going back to the pages before it.
    wizard.button(QWizard::CommitButton)->click();
    QVERIFY(!wizard.button(QWizard::BackButton)->isEnabled());
    QTRY_VERIFY(wizard.installed());
    QTRY_VERIFY(wizard.currentPage()->findChild<QPlainTextEdit*>());
    QCOMPARE(wizard.currentPage()->findChild<QPlainTextEdit*>()->toPlainText(), "Installation results:");
    QVERIFY(!wizard.button(QWizard::BackButton)->isVisible() || !wizard.button(QWizard::BackButton)->isEnabled());
    QVERIFY(QFileInfo(dir.path() + "/data/glimmerdeck/screensavers/T.scr").isExecutable());

    wizard.button(QWizard::NextButton)->click();
    QCheckBox* offer = wizard.currentPage()->findChild<QCheckBox*>();
    QCOMPARE(offer != nullptr, xscreensaverInstalled);
    wizard.button(QWizard::FinishButton)->click();
    QVERIFY(!wizard.isVisible());
    QCOMPARE(test::readAll(home + "/.xscreensaver").contains("T.scr' /s"), xscreensaverInstalled);
}

QTEST_MAIN(TestInstallerWizard)
#include "tst_installerwizard.moc"
