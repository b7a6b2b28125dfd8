/*
 * Checks two pure path splits. ExecutableFolders::fromExecutablePath keeps the full path, takes
 * ProgramFolder as the text before the last '/', and takes DataFolder as the whole path cut at its
 * last '.'. So a dot in a folder name counts when the file name has none, and each part is empty
 * when its separator is missing. fileNamePart keeps whatever follows the last '/' or '\\',
 * whichever comes later.
 */
#include "base/folders.h"

#include <QTest>

using namespace gd;

class tst_Folders : public QObject {
    Q_OBJECT
private slots:
    void derivesFolders_data();
    void derivesFolders();
    void takesTheFileNamePart_data();
    void takesTheFileNamePart();
};

void tst_Folders::derivesFolders_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("dataFolder");
    QTest::newRow("installed saver")
        << "/home/ann/.local/share/glimmerdeck/screensavers/My Saver.scr"
        << "/home/ann/.local/share/glimmerdeck/screensavers"
        << "/home/ann/.local/share/glimmerdeck/screensavers/My Saver";
    // The extension is cut by position rather than by matching a suffix, so ".SCR" goes too and
    // the case of the rest is kept.
    QTest::newRow("case is kept") << "/Opt/GD/Glimmerdeck.SCR" << "/Opt/GD" << "/Opt/GD/Glimmerdeck";
    QTest::newRow("no separator") << "saver.scr" << "" << "saver";
    QTest::newRow("no dot") << "/usr/bin/glimmerdeck" << "/usr/bin" << "";
    // The file name has no dot, so DataFolder is cut at the folder's dot, giving "/opt/gd".
    QTest::newRow("last dot of the whole path counts")
        << "/opt/gd.1/glimmerdeck" << "/opt/gd.1" << "/opt/gd";
    QTest::newRow("two dots in the name") << "/s/a.b.scr" << "/s" << "/s/a.b";
    // The last '/' is at position 0, so ProgramFolder is empty rather than "/".
    QTest::newRow("at the root") << "/x.scr" << "" << "/x";
    QTest::newRow("empty") << "" << "" << "";
}

void tst_Folders::derivesFolders()
{
    QFETCH(QString, executable);
    QFETCH(QString, programFolder);
    QFETCH(QString, dataFolder);
    const ExecutableFolders folders = ExecutableFolders::fromExecutablePath(executable);
    QCOMPARE(folders.ExecutablePath, executable);
    QCOMPARE(folders.ProgramFolder, programFolder);
    QCOMPARE(folders.DataFolder, dataFolder);
    // A missing DataFolder still gives a path, as the readers join it blindly.
    QCOMPARE(joinPath(folders.DataFolder, QStringLiteral("info2.dat")),
             dataFolder + QStringLiteral("/info2.dat"));
}

void tst_Folders::takesTheFileNamePart_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("unix path") << "/home/a/b.jpg" << "b.jpg";
    // Stored names may hold Windows paths; a backslash ends the folder part just as a slash does.
    QTest::newRow("windows path") << "c:\\work\\holiday.gld" << "holiday.gld";
    QTest::newRow("mixed, backslash last") << "/a/b\\c.mp3" << "c.mp3";
    QTest::newRow("mixed, slash last") << "c:\\a/c.mp3" << "c.mp3";
    QTest::newRow("bare name") << "song.mid" << "song.mid";
    // A trailing separator leaves an empty name, not the name of the folder.
    QTest::newRow("trailing separator") << "c:\\dir\\" << "";
    QTest::newRow("empty") << "" << "";
}

void tst_Folders::takesTheFileNamePart()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QCOMPARE(fileNamePart(stored), name);
}

QTEST_GUILESS_MAIN(tst_Folders)
#include "tst_folders.moc"
