// The installer made by ISCC.exe, run as a user would run it without a
// window, in a throw-away HOME and XDG_DATA_HOME.

#include "installer/installation.h"
#include "installer/xscreensaverlist.h"
#include "iscc/payload.h"
#include "installertestutils.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;
using gd::test::readAll;
using gd::test::writeFile;
using gd::test::PayloadEntry;
using gd::test::makeInstaller;
using gd::test::stubBytes;

namespace {

// Outcome of one child process run by TestInstaller::run(). exitCode stays -1 when the process did
// not finish within the wait, and it is -2 when the process ended abnormally, for example by
// crashing. out and err hold its output decoded as UTF-8.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};


// Everything below folder (files and folders), relative, sorted.
QStringList contentOf(const QString& folder)
{
    // Hidden and system entries are included so that dot-files left behind in HOME also count.
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // Sorting makes comparisons independent of directory iteration order. An empty result means
    // nothing is left below folder.
    found.sort();
    return found;
}

} // namespace

// Runs installers and uninstallers as separate processes with HOME and XDG_DATA_HOME pointing into
// a fresh temporary folder, then inspects what they left there.
class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void init();
    void compiledScriptInstallsAndUninstallsSilently();
    void reinstallReplacesTheInstalledCopy();
    void installedUninstallerRemovesEverything();
    void manyFilesInManyFolders();
    void hostilePayloadsAreRefused_data();
    void hostilePayloadsAreRefused();
    void damagedBytesAreRefused_data();
    void damagedBytesAreRefused();
    void linksInTheTargetFoldersAreNotFollowed();
    void linksAnywhereOnTheWayAreNotFollowed_data();
    void linksAnywhereOnTheWayAreNotFollowed();
    void temporaryNamesNeverMeetPayloadNames_data();
    void temporaryNamesNeverMeetPayloadNames();
    void saverThatCannotStartIsRefused_data();
    void saverThatCannotStartIsRefused();
    void payloadLibrariesAreCheckedByTheirFinalNames_data();
    void payloadLibrariesAreCheckedByTheirFinalNames();
    void earlierInstallationDoesNotStandIn();
    void desktopThatLacksAPartIsRefused_data();
    void desktopThatLacksAPartIsRefused();
    void xscreensaverListKeepsTheUsersFile();
    void xscreensaverListEdits();
    void xscreensaverSelectionFollowsItsSaver();
    void menuEntryQuoting();
    void helpExplainsEachOption_data();
    void helpExplainsEachOption();

private:
    Run run(const QString& program, const QStringList& arguments, const QString& path = {});
    QList<PayloadEntry> goodEntries(const QString& title) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_data;
};

// QtTest calls init() before each test function. Replacing m_dir drops the previous QTemporaryDir
// with its content, so each test starts with an empty home and data folder.
void TestInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_home = m_dir->path() + "/home";
    m_data = m_dir->path() + "/data";
    QDir().mkpath(m_home);
    QDir().mkpath(m_data);
}

// Runs program with HOME and XDG_DATA_HOME set to the test's folders. A non-empty path is put in
// front of PATH so that a test can supply its own xscreensaver program.
Run TestInstaller::run(const QString& program, const QStringList& arguments, const QString& path)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_home);
    environment.insert("XDG_DATA_HOME", m_data);
    if (!path.isEmpty())
        environment.insert("PATH", path + ":" + environment.value("PATH"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // The wait is 120000 ms, two minutes. A process still running after that leaves exitCode at -1
    // and out and err empty.
    if (!process.waitForFinished(120000))
        return result;
    // A process that ended abnormally reports -2 instead of an exit code that means nothing.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// The smallest payload the installer accepts: the saver as sys/<title>.scr, marked executable, and
// one data file in sys/<title>/, which the tests find under screensavers/<title>/.
QList<PayloadEntry> TestInstaller::goodEntries(const QString& title) const
{
    // The stub itself is a real program whose libraries are all present.
    return {{"sys/" + title + ".scr", stubBytes(), true}, {"sys/" + title + "/info.dat", "project", false}};
}

// Builds a ProgramFolder, fills in the setup-3d.iss template, compiles it with the program named
// by GD_ISCC, then installs and uninstalls silently. Everything is checked against the real
// output.
void TestInstaller::compiledScriptInstallsAndUninstallsSilently()
{
    // A ProgramFolder with a staged 3D package, and the script the builder writes for it.
    const QString progdir = m_dir->path() + "/program";
    writeFile(progdir + "/temp/My Saver.scr", stubBytes());
    // The permissions are set explicitly so the staged saver is executable before compiling. The
    // installed copy is checked for the same later in this test.
    QFile::setPermissions(progdir + "/temp/My Saver.scr", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(progdir + "/temp/My Saver/info.dat", "project");
    // The CRLF ending is compared byte for byte after installation, so neither compiler nor
    // installer may change line endings.
    writeFile(progdir + "/temp/My Saver/info2.dat", "2\r\n");
    writeFile(progdir + "/temp_photos/1.jpg", "jpeg");
    writeFile(progdir + "/Profiles/scene.pro", "profile");
    writeFile(progdir + "/textures/wall.jpg", "wall");
    writeFile(progdir + "/3dtemp.dat", "engine");
    writeFile(progdir + "/vantor.exe", "engine program");
    writeFile(progdir + "/showafterinst.txt", "Installation results:\r\nPublisher: Glimmer Works\r\n\r\n");
    // The template holds @PROGDIR@ and @OUTDIR@ placeholders, which are replaced with this test's
    // paths. An empty read means the template was not found, and the test stops there.
    QByteArray script = readAll(qEnvironmentVariable("GD_TEST_DATA") + "/iscc/setup-3d.iss");
    QVERIFY(!script.isEmpty());
    script.replace("@PROGDIR@", progdir.toUtf8()).replace("@OUTDIR@", (m_dir->path() + "/out").toUtf8());
    writeFile(progdir + "/temp/setup.iss", script);

    Run compiled = run(qEnvironmentVariable("GD_ISCC"), {progdir + "/temp/setup.iss"});
    QCOMPARE(compiled.exitCode, 0);
    // The compiler writes the installer as "<title>_setup.exe" in the output folder.
    const QString installer = m_dir->path() + "/out/My Saver_setup.exe";
    QVERIFY(QFileInfo(installer).isExecutable());

    Run installed = run(installer, {"--silent"});
    QCOMPARE(installed.exitCode, 0);
    const QString saver = m_data + "/glimmerdeck/screensavers/My Saver.scr";
    // A silent installation prints the installed saver's path on standard output.
    QCOMPARE(installed.out.trimmed(), saver);
    QVERIFY(QFileInfo(saver).isExecutable());
    const QString dataFolder = m_data + "/glimmerdeck/screensavers/My Saver";
    // The data folder receives the files from temp/My Saver flattened into it, together with the
    // ProgramFolder's other content. showafterinst.txt, the script and the staged .scr do not
    // appear there.
    QCOMPARE(contentOf(dataFolder), (QStringList{"3dtemp.dat", "Profiles", "Profiles/scene.pro", "info.dat", "info2.dat",
                                                 "temp_photos", "temp_photos/1.jpg", "textures", "textures/wall.jpg", "vantor.exe"}));
    QCOMPARE(readAll(dataFolder + "/info2.dat"), "2\r\n");
    // Only the saver and its DataFolder go into the screensaver folder.
    QCOMPARE(QDir(m_data + "/glimmerdeck/screensavers").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"My Saver", "My Saver.scr"}));
    // An uninstaller copy goes to apps/<title>/uninstall.
    QVERIFY(QFileInfo(m_data + "/glimmerdeck/apps/My Saver/uninstall").isExecutable());
    const QStringList menu = QDir(m_data + "/applications").entryList(QDir::Files);
    // Exactly one menu file is written, named after the title.
    QCOMPARE(menu.size(), 1);
    const QByteArray entry = readAll(m_data + "/applications/" + menu[0]);
    QVERIFY(entry.contains("\nName=Uninstall My Saver\n"));
    // The menu entry quotes the uninstaller path and passes --uninstall after it.
    QVERIFY(entry.contains("/glimmerdeck/apps/My Saver/uninstall\" --uninstall"));

    Run removed = run(installer, {"--silent", "--uninstall"});
    QCOMPARE(removed.exitCode, 0);
    // Both folders must end empty, so the uninstall removed the saver, data folder, uninstaller
    // and menu entry, and left no stray files.
    QCOMPARE(contentOf(m_data), QStringList{});
    QCOMPARE(contentOf(m_home), QStringList{});
}

void TestInstaller::reinstallReplacesTheInstalledCopy()
{
    // The first payload has old.jpg, which the second lacks, and the two payloads give kept.jpg
    // different content.
    const QString first = makeInstaller(m_dir->path() + "/first.exe", "T",
                                        goodEntries("T") + QList<PayloadEntry>{{"sys/T/old.jpg", "old"}, {"sys/T/kept.jpg", "v1"}});
    const QString second = makeInstaller(m_dir->path() + "/second.exe", "T",
                                         goodEntries("T") + QList<PayloadEntry>{{"sys/T/kept.jpg", "v2"}, {"sys/T/new/n.jpg", "new"}});
    QCOMPARE(run(first, {"--silent"}).exitCode, 0);
    QCOMPARE(run(second, {"--silent"}).exitCode, 0);
    const QString dataFolder = m_data + "/glimmerdeck/screensavers/T";
    // The result is exactly the second payload and not a merge: old.jpg is gone and new/n.jpg has
    // arrived.
    QCOMPARE(contentOf(dataFolder), (QStringList{"info.dat", "kept.jpg", "new", "new/n.jpg"}));
    QCOMPARE(readAll(dataFolder + "/kept.jpg"), "v2");
    QCOMPARE(run(second, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
    // Nothing left to remove is a clear refusal, not a success.
    const Run again = run(second, {"--silent", "--uninstall"});
    // With nothing installed, uninstalling exits with 1 and names the reason on standard error.
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains("no installed screensaver"));
}

void TestInstaller::installedUninstallerRemovesEverything()
{
    // A title with non-ASCII letters, an ampersand and double quotes exercises path handling and
    // menu quoting together.
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "Ünïcode & \"quotes\"", goodEntries("Ünïcode & \"quotes\""));
    const Run installed = run(installer, {"--silent"});
    QCOMPARE(installed.exitCode, 0);
    const QString uninstaller = m_data + "/glimmerdeck/apps/Ünïcode & \"quotes\"/uninstall";
    QVERIFY(QFileInfo(uninstaller).isExecutable());
    // The uninstaller has no payload of its own.
    QVERIFY(QFileInfo(uninstaller).size() < QFileInfo(installer).size());
    // The installed uninstaller is run directly here, not the installer that made it.
    QCOMPARE(run(uninstaller, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::manyFilesInManyFolders()
{
    // More folders than the installer keeps open at once, as a bundled
    // runtime brings them: each file still lands in its own folder.
    QList<PayloadEntry> files = goodEntries("T");
    // 150 file pairs in folders lib/<i % 10>/sub<i>, so ten parent folders hold fifteen subfolders
    // each.
    for (int i = 0; i < 150; ++i) {
        const QString folder = QString("sys/T/lib/%1/sub%2").arg(i % 10).arg(i);
        files.append({folder + "/a.so", QByteArray::number(i)});
        // The negated number keeps b.so's content apart from a.so's, for example "3" and "-3".
        // Only at i = 0 are both "0".
        files.append({folder + "/deeper/b.so", QByteArray::number(-i)});
    }
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", files);
    const Run result = run(installer, {"--silent"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString lib = m_data + "/glimmerdeck/screensavers/T/lib/";
    for (int i = 0; i < 150; ++i) {
        const QString folder = lib + QString("%1/sub%2").arg(i % 10).arg(i);
        QCOMPARE(readAll(folder + "/a.so"), QByteArray::number(i));
        QCOMPARE(readAll(folder + "/deeper/b.so"), QByteArray::number(-i));
    }
    // 10 parent folders plus, for each i, sub<i>, a.so, deeper and b.so: 10 + 150 × 4 = 610
    // entries.
    QCOMPARE(contentOf(lib).size(), 10 + 150 * 4);
    QCOMPARE(run(installer, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::hostilePayloadsAreRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");
    // Each row must be refused as a whole. The rows cover paths that leave the target folder,
    // malformed paths, a missing or second saver, names that collide, and titles that are not a
    // single plain name.
    QTest::newRow("dot-dot in a path") << "T" << QStringList{"sys/T.scr", "sys/T/../../../../evil"};
    QTest::newRow("absolute path") << "T" << QStringList{"sys/T.scr", "/tmp/evil"};
    QTest::newRow("empty component") << "T" << QStringList{"sys/T.scr", "sys/T//evil"};
    QTest::newRow("another saver in the system folder") << "T" << QStringList{"sys/T.scr", "sys/Other.scr"};
    QTest::newRow("outside the system folder") << "T" << QStringList{"sys/T.scr", "pf/T/evil"};
    QTest::newRow("backslash path") << "T" << QStringList{"sys/T.scr", "sys/T\\..\\..\\evil"};
    QTest::newRow("no saver") << "T" << QStringList{"sys/T/info.dat"};
    QTest::newRow("same file twice") << "T" << QStringList{"sys/T.scr", "sys/T/a", "sys/T/a"};
    QTest::newRow("file and folder of one name") << "T" << QStringList{"sys/T.scr", "sys/T/a", "sys/T/a/b"};
    // A title with a slash would turn the saver path itself into one that climbs out of sys/.
    QTest::newRow("title with a slash") << "../T" << QStringList{"sys/../T.scr"};
    // The title ".." makes the saver name "sys/...scr".
    QTest::newRow("title dot-dot") << ".." << QStringList{"sys/...scr"};
    QTest::newRow("title with a line break") << "T\nX" << QStringList{"sys/T\nX.scr"};
}

void TestInstaller::hostilePayloadsAreRefused()
{
    QFETCH(QString, title);
    QFETCH(QStringList, paths);
    QList<PayloadEntry> entries;
    for (const QString& path : paths)
        entries.append({path, path.endsWith(".scr") ? stubBytes() : QByteArray("evil"), true});
    const QString installer = makeInstaller(m_dir->path() + "/hostile.exe", title, entries);
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("damaged"), qPrintable(result.err));
    // Nothing may appear in the data folder or home folder, not even a partial install.
    QCOMPARE(contentOf(m_data), QStringList{});
    QCOMPARE(contentOf(m_dir->path() + "/home"), QStringList{});
    // No "evil" file may land in the temporary root, where a path climbing out of the data folder
    // could reach.
    QVERIFY(!QFile::exists(m_dir->path() + "/evil"));
}

void TestInstaller::damagedBytesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    // Each row changes one thing about an otherwise valid installer: a byte in the payload, a byte
    // near the end, the length, the trailer, or the payload removed entirely.
    QTest::newRow("byte changed in the data") << "flip-data";
    QTest::newRow("byte changed in the last file") << "flip-last";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("trailer lengths changed") << "trailer";
    QTest::newRow("bare program without payload") << "stub";
}

void TestInstaller::damagedBytesAreRefused()
{
    QFETCH(QString, damage);
    // 100000 bytes of 'z' make the payload long enough that an offset 5000 bytes past the stub
    // still lies inside it.
    const QString path = makeInstaller(m_dir->path() + "/damaged.exe", "T",
                                       goodEntries("T") + QList<PayloadEntry>{{"sys/T/z.dat", QByteArray(100000, 'z')}});
    QByteArray bytes = readAll(path);
    // makeInstaller writes the stub first, so the payload starts at the stub's size.
    const qsizetype stubSize = stubBytes().size();
    if (damage == "flip-data")
        bytes[stubSize + 5000] = char(bytes[stubSize + 5000] ^ 0x55);
    else if (damage == "flip-last")
        bytes[bytes.size() - 200] = char(bytes[bytes.size() - 200] ^ 0x01);
    else if (damage == "truncate")
        bytes.chop(1000);
    else if (damage == "trailer")
        bytes[bytes.size() - 9] = char(bytes[bytes.size() - 9] + 1);
    else
        bytes = stubBytes();
    // The damaged bytes replace the file's content in place.
    writeFile(path, bytes);
    // The owner permissions, including execute, are set explicitly so that every damaged copy can
    // still be started.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Run result = run(path, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("damaged"), qPrintable(result.err));
    // A damaged installer must leave no trace in the data folder.
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::linksInTheTargetFoldersAreNotFollowed()
{
    const QString outside = m_dir->path() + "/outside";
    QDir().mkpath(outside);
    QDir().mkpath(m_data + "/glimmerdeck/screensavers");
    // A symbolic link to an outside folder sits where the data folder would go before any
    // installation.
    QVERIFY(QFile::link(outside, m_data + "/glimmerdeck/screensavers/T"));
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", goodEntries("T"));
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("symbolic link"), qPrintable(result.err));
    // The outside folder stays empty, so nothing was written through the link.
    QCOMPARE(contentOf(outside), QStringList{});
    // What this run made is gone again; the user's link stays.
    QCOMPARE(contentOf(m_data + "/glimmerdeck/screensavers"), QStringList{"T"});

    // A link where the saver itself goes is replaced, never written through.
    QFile::remove(m_data + "/glimmerdeck/screensavers/T");
    writeFile(outside + "/victim", "keep");
    // The saver's own path is a link to a file outside the data folder.
    QVERIFY(QFile::link(outside + "/victim", m_data + "/glimmerdeck/screensavers/T.scr"));
    QCOMPARE(run(installer, {"--silent"}).exitCode, 0);
    QCOMPARE(readAll(outside + "/victim"), "keep");
    // The link was replaced by a regular file, and the target it pointed to kept its content.
    QVERIFY(!QFileInfo(m_data + "/glimmerdeck/screensavers/T.scr").isSymLink());
}

void TestInstaller::linksAnywhereOnTheWayAreNotFollowed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("exitCode");
    // link: where a link to the outside folder is planted after a first
    // installation; then: what runs next.
    QTest::newRow("record, reinstall") << "record" << "reinstall" << 0;
    QTest::newRow("data folder, uninstall") << "data folder" << "uninstall" << 0;
    QTest::newRow("folder of a recorded file, reinstall") << "recorded subfolder" << "reinstall" << 0;
    QTest::newRow("folder of a recorded file, uninstall") << "recorded subfolder" << "uninstall" << 0;
    QTest::newRow("uninstaller's folder, reinstall") << "app folder" << "reinstall" << 1;
}

void TestInstaller::linksAnywhereOnTheWayAreNotFollowed()
{
    QFETCH(QString, link);
    QFETCH(QString, then);
    QFETCH(int, exitCode);
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", goodEntries("T"));
    // The first installation has to succeed so there is something to tamper with.
    QCOMPARE(run(installer, {"--silent"}).exitCode, 0);

    // The outside folder holds files of the names the installation knows.
    const QString outside = m_dir->path() + "/outside";
    const QString savers = m_data + "/glimmerdeck/screensavers";
    const QString app = m_data + "/glimmerdeck/apps/T";
    // The outside files have the names the installation writes or deletes, so any write or removal
    // through a link would change one of them.
    writeFile(outside + "/info.dat", "outside");
    writeFile(outside + "/victim.txt", "outside");
    writeFile(outside + "/install.json", "outside");
    writeFile(outside + "/uninstall", "outside");
    const QMap<QString, QByteArray> before = {{"info.dat", "outside"}, {"victim.txt", "outside"},
                                              {"install.json", "outside"}, {"uninstall", "outside"}};
    if (link == "record") {
        // The install record is replaced by a link to an outside file of the same name.
        QVERIFY(QFile::remove(app + "/install.json"));
        QVERIFY(QFile::link(outside + "/install.json", app + "/install.json"));
    } else if (link == "data folder") {
        // The whole data folder is replaced by a link to the outside folder.
        QVERIFY(QDir(savers + "/T").removeRecursively());
        QVERIFY(QFile::link(outside, savers + "/T"));
    } else if (link == "recorded subfolder") {
        // A link inside the data folder, plus a record entry for a file reached through it, so
        // removing recorded files would delete victim.txt if links were followed.
        QVERIFY(QFile::link(outside, savers + "/T/sub"));
        std::optional<installer::InstallRecord> record = installer::InstallRecord::parse(readAll(app + "/install.json"));
        QVERIFY(record);
        record->files << "glimmerdeck/screensavers/T/sub/victim.txt";
        writeFile(app + "/install.json", record->toJson());
    } else if (link == "app folder") {
        // The uninstaller's folder is replaced by a link to the outside folder.
        QVERIFY(QDir(app).removeRecursively());
        QVERIFY(QFile::link(outside, app));
    }

    const Run result = run(installer, then == "uninstall" ? QStringList{"--silent", "--uninstall"} : QStringList{"--silent"});
    QVERIFY2(result.exitCode == exitCode, qPrintable(result.err));
    // The "symbolic link" message is checked only in rows that expect a refusal.
    if (exitCode != 0)
        QVERIFY2(result.err.contains("symbolic link"), qPrintable(result.err));
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(readAll(outside + '/' + it.key()) == it.value(), qPrintable(it.key()));
    // The same number of entries as before proves that nothing was added to or removed from the
    // outside folder.
    QCOMPARE(contentOf(outside).size(), before.size());
    if (link == "record")
        QVERIFY(!QFileInfo(app + "/install.json").isSymLink());
}

void TestInstaller::temporaryNamesNeverMeetPayloadNames_data()
{
    QTest::addColumn<bool>("partNameFirst");
    QTest::newRow("the name with the old suffix first") << true;
    QTest::newRow("the name with the old suffix last") << false;
}

void TestInstaller::temporaryNamesNeverMeetPayloadNames()
{
    QFETCH(bool, partNameFirst);
    // The payload holds a file and the same name with an extra suffix. Both orders are tried so
    // that neither file can overwrite the other while it is being staged.
    QList<PayloadEntry> files = {{"sys/T/x.txt.gd-part", "suffixed"}, {"sys/T/x.txt", "plain"}};
    if (!partNameFirst)
        std::swap(files[0], files[1]);
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", goodEntries("T") + files);
    const Run result = run(installer, {"--silent"});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    const QString dataFolder = m_data + "/glimmerdeck/screensavers/T";
    // Each file keeps its own content in both orders.
    QCOMPARE(contentOf(dataFolder), (QStringList{"info.dat", "x.txt", "x.txt.gd-part"}));
    QCOMPARE(readAll(dataFolder + "/x.txt"), "plain");
    QCOMPARE(readAll(dataFolder + "/x.txt.gd-part"), "suffixed");
}

void TestInstaller::saverThatCannotStartIsRefused_data()
{
    QTest::addColumn<QByteArray>("saver");
    QTest::addColumn<QString>("message");
    // A program that needs a library no machine has.
    QByteArray missing = stubBytes();
    // The check makes sure the library name is really present, so the replacement does change the
    // program.
    QVERIFY(missing.contains(QByteArray("libc.so.6\0", 10)));
    // The replacement has the same ten bytes, including the NUL, so nothing else in the binary
    // moves. Only the required library name changes.
    missing.replace(QByteArray("libc.so.6\0", 10), QByteArray("libq.so.6\0", 10));
    QTest::newRow("missing library") << missing << "libq.so.6";
    // An executable shell script counts as not a program.
    QTest::newRow("not a program") << QByteArray("#!/bin/sh\necho hi\n") << "not a program";
}

void TestInstaller::saverThatCannotStartIsRefused()
{
    QFETCH(QByteArray, saver);
    QFETCH(QString, message);
    // The entries are listed here instead of taken from goodEntries so the saver bytes can vary
    // per row.
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", {{"sys/T.scr", saver, true}, {"sys/T/info.dat", "x"}});
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::payloadLibrariesAreCheckedByTheirFinalNames_data()
{
    // Before anything is moved into place the staged files have temporary
    // names; the check must see them by the names they will have.
    QTest::addColumn<QString>("saver");
    QTest::addColumn<QString>("programLibrary");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("installs");
    const QString runpathSaver = qEnvironmentVariable("GD_RUNPATH_SAVER");
    const QString program = qEnvironmentVariable("GD_RUNPATH_PROGRAM");
    const QString stub = qEnvironmentVariable("GD_INSTALLER_STUB");
    // The saver's RUNPATH is $ORIGIN/T/lib, so its library belongs in sys/T/lib.
    QTest::newRow("saver with its library") << runpathSaver << QString() << "sys/T/lib/libgdrunpath.so" << true;
    QTest::newRow("saver without its library") << runpathSaver << QString() << QString() << false;
    // The program library is placed in runtime/lib with RUNPATH $ORIGIN, so its library must sit
    // beside it there.
    QTest::newRow("program library with its library") << stub << program << "sys/T/runtime/lib/libgdrunpath.so" << true;
    QTest::newRow("program library without its library") << stub << program << QString() << false;
    // One folder up from where RUNPATH looks is not good enough.
    QTest::newRow("library in another folder") << stub << program << "sys/T/runtime/libgdrunpath.so" << false;
}

void TestInstaller::payloadLibrariesAreCheckedByTheirFinalNames()
{
    QFETCH(QString, saver);
    QFETCH(QString, programLibrary);
    QFETCH(QString, library);
    QFETCH(bool, installs);
    QList<PayloadEntry> entries{{"sys/T.scr", readAll(saver), true}, {"sys/T/info.dat", "project"}};
    if (!programLibrary.isEmpty())
        entries.append({"sys/T/runtime/lib/libglimmerdeck.so", readAll(programLibrary)});
    if (!library.isEmpty())
        entries.append({library, readAll(qEnvironmentVariable("GD_RUNPATH_LIBRARY"))});
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", entries);
    const Run result = run(installer, {"--silent"});
    if (installs) {
        QVERIFY2(result.exitCode == 0, qPrintable(result.err));
        QVERIFY(QFileInfo::exists(m_data + "/glimmerdeck/screensavers/T.scr"));
    } else {
        QCOMPARE(result.exitCode, 1);
        // The error names the missing library, and nothing is installed.
        QVERIFY2(result.err.contains("libgdrunpath.so"), qPrintable(result.err));
        QCOMPARE(contentOf(m_data), QStringList{});
    }
}

void TestInstaller::earlierInstallationDoesNotStandIn()
{
    // The library of an earlier installation goes when this one replaces it,
    // so it cannot count for a saver that lacks it.
    const QByteArray saver = readAll(qEnvironmentVariable("GD_RUNPATH_SAVER"));
    // The first payload carries the library and the second does not, although both savers need it.
    const QByteArray library = readAll(qEnvironmentVariable("GD_RUNPATH_LIBRARY"));
    const QString first = makeInstaller(m_dir->path() + "/first.exe", "T",
                                        {{"sys/T.scr", saver, true}, {"sys/T/info.dat", "project"}, {"sys/T/lib/libgdrunpath.so", library}});
    QCOMPARE(run(first, {"--silent"}).exitCode, 0);
    // A snapshot of the first installation, compared after the failed second one.
    const QStringList installed = contentOf(m_data);
    const QString second = makeInstaller(m_dir->path() + "/second.exe", "T",
                                         {{"sys/T.scr", saver, true}, {"sys/T/info.dat", "changed project"}});
    const Run result = run(second, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("libgdrunpath.so"), qPrintable(result.err));
    // The first installation stays as it was, and its saver still starts.
    QCOMPARE(contentOf(m_data), installed);
    // The first installation's data is not replaced by the failed payload's "changed project".
    QCOMPARE(readAll(m_data + "/glimmerdeck/screensavers/T/info.dat"), QByteArray("project"));
    // saver.c exits with 0 only when its library returns 7, so exit code 0 proves the installed
    // library still loads.
    QCOMPARE(QProcess::execute(m_data + "/glimmerdeck/screensavers/T.scr", {}), 0);
}

void TestInstaller::desktopThatLacksAPartIsRefused_data()
{
    // The runtime's lists of desktop libraries: the kind's needs.txt and one
    // per extra pack (MIDI music). Every list counts; a library named in
    // several is named once.
    QTest::addColumn<QByteArray>("needs");
    QTest::addColumn<QByteArray>("midiNeeds");
    QTest::addColumn<QString>("message");
    // Each line of a needs list is a library name, a tab, then a readable name for the part.
    const QByteArray present = "libc.so.6\tglibc\n";
    const QByteArray absent = "libgd-no-such-part.so.3\tThe Missing Part\n";
    QTest::newRow("kind's list") << present + absent << QByteArray() << "The Missing Part (libgd-no-such-part.so.3)";
    QTest::newRow("MIDI list") << present << absent << "The Missing Part (libgd-no-such-part.so.3)";
    // The same missing library appears in both lists. The error still names it once, as the count
    // check in the test confirms.
    QTest::newRow("both lists") << absent << present + absent << "The Missing Part (libgd-no-such-part.so.3),";
    // Two different missing parts are joined by ", " in the order their lists are read.
    QTest::newRow("two parts") << absent << QByteArray("libgd-no-such-part.so.4\tAnother Part\n")
                               << "The Missing Part (libgd-no-such-part.so.3), Another Part (libgd-no-such-part.so.4)";
}

void TestInstaller::desktopThatLacksAPartIsRefused()
{
    QFETCH(QByteArray, needs);
    QFETCH(QByteArray, midiNeeds);
    QFETCH(QString, message);
    QList<PayloadEntry> entries = goodEntries("T");
    entries.append({"sys/T/runtime/needs.txt", needs});
    // The MIDI list is added only when the row has one.
    if (!midiNeeds.isEmpty())
        entries.append({"sys/T/runtime/needs-midi.txt", midiNeeds});
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", entries);
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(result.err.count("libgd-no-such-part.so.3"), 1);
    // Besides naming the missing parts, the refusal says nothing was installed, and the data
    // folder stays empty.
    QVERIFY2(result.err.contains("Nothing was installed"), qPrintable(result.err));
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::xscreensaverListKeepsTheUsersFile()
{
    const QString bin = m_dir->path() + "/bin";
    writeFile(bin + "/xscreensaver", "#!/bin/sh\n");
    QFile::setPermissions(bin + "/xscreensaver", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The user's file uses tabs and continuation lines, selects entry 1 and has settings after the
    // programs list. Every byte of it must come back on uninstall.
    const QByteArray original = "timeout:\t0:10:00\nselected:\t1\nprograms:\t\t\t\t      \\\n\t\tmaze -root\t\t\\n\\\n"
                                "  GL: \t\tsuperquadrics -root\t\\n\n\nlock:\tFalse\n";
    writeFile(m_home + "/.xscreensaver", original);
    // The apostrophe in the title tests how the saver path is quoted in the entry.
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "It's T", goodEntries("It's T"));
    QCOMPARE(run(installer, {"--silent", "--xscreensaver"}, bin).exitCode, 0);
    const QByteArray changed = readAll(m_home + "/.xscreensaver");
    QVERIFY2(changed.contains("\"It's T\" '" + m_data.toUtf8() + "/glimmerdeck/screensavers/It'\\\\''s T.scr' /s \\n\n"), changed.constData());
    // The user's chosen saver stays the chosen one.
    const QStringList lines = QString::fromUtf8(changed).split('\n');
    // The selected index still points at the user's choice, so the new entry did not shift it.
    QCOMPARE(gd::installer::xscreensaverPrograms(lines).value(gd::installer::xscreensaverSelected(lines)),
             "GL: \t\tsuperquadrics -root");
    // The untouched original is kept as a backup beside the list.
    QCOMPARE(readAll(m_home + "/.xscreensaver.glimmerdeck-backup"), original);
    QCOMPARE(run(installer, {"--silent", "--uninstall"}).exitCode, 0);
    // Uninstalling restores the user's file byte for byte.
    QCOMPARE(readAll(m_home + "/.xscreensaver"), original);

    // Without a list of the user's own, the one made for the saver goes with it.
    QFile::remove(m_home + "/.xscreensaver");
    QFile::remove(m_home + "/.xscreensaver.glimmerdeck-backup");
    QCOMPARE(run(installer, {"--silent", "--xscreensaver"}, bin).exitCode, 0);
    QVERIFY(readAll(m_home + "/.xscreensaver").contains("It'\\\\''s T.scr' /s \\n\n"));
    QCOMPARE(run(installer, {"--silent", "--uninstall"}).exitCode, 0);
    // With no list of the user's own, uninstalling removes both the made list and any backup, and
    // HOME ends empty.
    QCOMPARE(contentOf(m_home), QStringList{});

    // A list kept elsewhere behind a link is not written through.
    const QString elsewhere = m_dir->path() + "/dotfiles/xscreensaver";
    writeFile(elsewhere, original);
    QVERIFY(QFile::link(elsewhere, m_home + "/.xscreensaver"));
    // The list is a link to a file elsewhere. The installer refuses with exit code 1, and the
    // error also carries the entry line.
    const Run linked = run(installer, {"--silent", "--xscreensaver"}, bin);
    QCOMPARE(linked.exitCode, 1);
    QVERIFY2(linked.err.contains("symbolic link") && linked.err.contains("It'\\\\''s T.scr' /s"), qPrintable(linked.err));
    QCOMPARE(readAll(elsewhere), original);
    QVERIFY(QFileInfo(m_home + "/.xscreensaver").isSymLink());
}

void TestInstaller::xscreensaverListEdits()
{
    using namespace gd::installer;
    // Both entries are for saver T, with the saver at different paths. older stands for an entry
    // from an earlier installation.
    const QString entry = "\"T\" '/x/T.scr' /s";
    const QString older = "\"T\" '/old/T.scr' /s";
    struct Case { const char* name; QStringList before; QStringList added; };
    const QList<Case> cases = {
        {"no file", {}, {"programs:\t\\", "\t\t" + entry + " \\n"}},
        {"empty list", {"a: 1", "programs:"}, {"a: 1", "programs:\t\\", "\t\t" + entry + " \\n"}},
        {"one entry on the key's line", {"programs: maze -root \\n"}, {"programs: maze -root \\n\\", "\t\t" + entry + " \\n"}},
        {"list continues below", {"programs:   \\", "  maze \\n", "lock: False"},
         {"programs:   \\", "  maze \\n\\", "\t\t" + entry + " \\n", "lock: False"}},
        {"last entry over two lines", {"programs: \\", "  xanalogtv -cols 3 \\", "  -no-stdin \\n", "selected: 0"},
         {"programs: \\", "  xanalogtv -cols 3 \\", "  -no-stdin \\n\\", "\t\t" + entry + " \\n", "selected: 0"}},
        {"last entry without its \\n", {"programs: maze"}, {"programs: maze \\n\\", "\t\t" + entry + " \\n"}},
        {"an older entry of the saver is replaced in its place",
         {"programs: \\", "\t\t" + older + " \\n\\", "  maze \\n", "selected: 1"},
         {"programs: \\", "\t\t" + entry + " \\n\\", "  maze \\n", "selected: 1"}},
    };
    for (const Case& c : cases) {
        // Each case checks adding, then adding again, then removing, against the same list.
        const QStringList added = addXScreenSaverEntry(c.before, entry, older);
        QVERIFY2(added == c.added, qPrintable(QString(c.name) + ": " + added.join("|")));
        // Adding twice changes nothing more.
        QVERIFY2(addXScreenSaverEntry(added, entry, older) == added, c.name);
        const QStringList removed = removeXScreenSaverEntry(added, entry);
        QVERIFY2(!removed.join('\n').contains("T.scr"), c.name);
        // Removal takes out exactly one program.
        QCOMPARE(xscreensaverPrograms(removed).size(), xscreensaverPrograms(added).size() - 1);
        // Removal gives back an equivalent list (the key's own line may be tidied).
        if (!QByteArray(c.name).startsWith("an older"))
            QCOMPARE(xscreensaverPrograms(removed), xscreensaverPrograms(c.before));
        // No continuation backslash is left dangling at the end of the list.
        QVERIFY2(!removed.join('\n').trimmed().endsWith('\\'), c.name);
    }
}

void TestInstaller::xscreensaverSelectionFollowsItsSaver()
{
    using namespace gd::installer;
    const QString entry = "\"T\" '/x/T.scr' /s";
    // Index 1 is the GL entry; the maze entry is 0.
    const QStringList users = {"selected:\t\t1", "programs: \\", "  maze -root \\n\\", "  GL: superquadrics -root \\n\\",
                               "- qix -root \\n"};
    const QStringList added = addXScreenSaverEntry(users, entry);
    QCOMPARE(xscreensaverPrograms(added).value(xscreensaverSelected(added)), "GL: superquadrics -root");
    // Adding and then removing gives back the user's lines exactly.
    QCOMPARE(removeXScreenSaverEntry(added, entry), users);

    // An entry of ours in front of the chosen one, as older installers put it.
    const QStringList ours = {"programs: \\", "\t\t" + entry + " \\n\\", "  maze \\n\\", "  qix \\n", "selected: 2"};
    // Removing the entry at index 0 moves the choice from qix at 2 to qix at 1.
    QCOMPARE(removeXScreenSaverEntry(ours, entry), (QStringList{"programs: \\", "  maze \\n\\", "  qix \\n", "selected: 1"}));
    // Ours chosen: once it is gone, none is.
    QStringList chosen = ours;
    chosen.last() = "selected: 0";
    // When the chosen entry itself is removed, the selection becomes -1.
    QCOMPARE(removeXScreenSaverEntry(chosen, entry).last(), "selected: -1");
}

void TestInstaller::menuEntryQuoting()
{
    using gd::installer::desktopExec;
    // A path with a space is wrapped in double quotes.
    QCOMPARE(desktopExec("/a b/uninstall"), "\"/a b/uninstall\" --uninstall");
    // Inside the quotes, ", $ and ` get a backslash, and each backslash is then doubled once more.
    // In the C++ literal this shows as four backslashes before each character.
    QCOMPARE(desktopExec("/a\"b/$x`y`/u"), "\"/a\\\\\"b/\\\\$x\\\\`y\\\\`/u\" --uninstall");
    // A backslash in the path becomes four in the result, because both escaping steps double it.
    QCOMPARE(desktopExec("/a\\b/u"), "\"/a\\\\\\\\b/u\" --uninstall");
    // A percent sign is doubled.
    QCOMPARE(desktopExec("/100%/u"), "\"/100%%/u\" --uninstall");
    // Titles that differ only by "/" and "_" still get different file names, and no name contains
    // a slash.
    QVERIFY(gd::installer::desktopFileName("Uninstall A/B") != gd::installer::desktopFileName("Uninstall A_B"));
    QVERIFY(!gd::installer::desktopFileName("Uninstall ../x").contains('/'));
}

void TestInstaller::helpExplainsEachOption_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("--help") << "--help" << 0;
    QTest::newRow("-h") << "-h" << 0;
    QTest::newRow("unknown option") << "--frobnicate" << 1;
}

void TestInstaller::helpExplainsEachOption()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", goodEntries("T"));
    // --silent is passed along so that nothing waits for input.
    const Run result = run(installer, {"--silent", argument});
    QCOMPARE(result.exitCode, exitCode);
    // Help exits with 0 and prints to standard output. An unknown option exits with 1 and prints
    // the same text to standard error.
    const QStringList lines = (exitCode == 0 ? result.out : result.err).split('\n');
    // The usage line names the program as setup.exe.
    QVERIFY(lines.value(0).startsWith("Usage: setup.exe "));
    // The trailing space in each option stops one option from matching a longer one that starts
    // with it. --help may also appear as "-h, --help".
    for (const QString option : {"--silent ", "--xscreensaver ", "--uninstall ", "--help "}) {
        const auto explained = std::count_if(lines.begin(), lines.end(), [&](const QString& line) {
            return line.trimmed().startsWith(option) || line.trimmed().startsWith("-h, " + option);
        });
        QVERIFY2(explained == 1, qPrintable(option));
    }
    // Asking for help installs nothing.
    QCOMPARE(contentOf(m_data), QStringList{});
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
