// The installer made by ISCC.exe, run as a user would run it without a
// window, in a throw-away HOME and XDG_DATA_HOME.

#include "installer/installation.h"
#include "installer/xscreensaverlist.h"
#include "iscc/payload.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

struct PayloadEntry {
    QString path;
    QByteArray content;
    bool executable = false;
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray stubBytes() { return readAll(qEnvironmentVariable("GD_INSTALLER_STUB")); }

// Everything below folder (files and folders), relative, sorted.
QStringList contentOf(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// An installer written directly through the payload writer, so that tests
// can give it what ISCC.exe would never write.
QString makeInstaller(const QString& path, const QString& title, const QList<PayloadEntry>& entries,
                      const QByteArray& stub = stubBytes())
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(stub);
    iscc::PayloadWriter writer(out, stub.size(), 3);
    for (const PayloadEntry& e : entries) {
        QBuffer source;
        source.setData(e.content);
        source.open(QIODevice::ReadOnly);
        writer.addFile(e.path, source, e.content.size(), e.executable);
    }
    iscc::PayloadInfo info;
    info.appName = title;
    info.appVerName = title;
    info.infoAfter = "Installation results:";
    info.menuEntries = {"Uninstall " + title};
    writer.finish(info);
    out.close();
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace

class TestInstaller : public QObject {
    Q_OBJECT
private slots:
    void init();
    void compiledScriptInstallsAndUninstallsSilently();
    void reinstallReplacesTheInstalledCopy();
    void installedUninstallerRemovesEverything();
    void hostilePayloadsAreRefused_data();
    void hostilePayloadsAreRefused();
    void damagedBytesAreRefused_data();
    void damagedBytesAreRefused();
    void linksInTheTargetFoldersAreNotFollowed();
    void saverThatCannotStartIsRefused_data();
    void saverThatCannotStartIsRefused();
    void xscreensaverListKeepsTheUsersFile();
    void xscreensaverListEdits();
    void menuEntryQuoting();

private:
    Run run(const QString& program, const QStringList& arguments, const QString& path = {});
    QList<PayloadEntry> goodEntries(const QString& title) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_data;
};

void TestInstaller::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_home = m_dir->path() + "/home";
    m_data = m_dir->path() + "/data";
    QDir().mkpath(m_home);
    QDir().mkpath(m_data);
}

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
    if (!process.waitForFinished(120000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QList<PayloadEntry> TestInstaller::goodEntries(const QString& title) const
{
    // The stub itself is a real program whose libraries are all present.
    return {{"sys/" + title + ".scr", stubBytes(), true}, {"sys/" + title + "/info.dat", "project", false}};
}

void TestInstaller::compiledScriptInstallsAndUninstallsSilently()
{
    // A ProgramFolder with a staged 3D package, and the script the builder writes for it.
    const QString progdir = m_dir->path() + "/program";
    writeFile(progdir + "/temp/My Saver.scr", stubBytes());
    QFile::setPermissions(progdir + "/temp/My Saver.scr", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(progdir + "/temp/My Saver/info.dat", "project");
    writeFile(progdir + "/temp/My Saver/info2.dat", "2\r\n");
    writeFile(progdir + "/temp_photos/1.jpg", "jpeg");
    writeFile(progdir + "/Profiles/scene.pro", "profile");
    writeFile(progdir + "/textures/wall.jpg", "wall");
    writeFile(progdir + "/3dtemp.dat", "engine");
    writeFile(progdir + "/vantor.exe", "engine program");
    writeFile(progdir + "/showafterinst.txt", "Installation results:\r\nPublisher: Glimmer Works\r\n\r\n");
    QByteArray script = readAll(qEnvironmentVariable("GD_TEST_DATA") + "/iscc/setup-3d.iss");
    QVERIFY(!script.isEmpty());
    script.replace("@PROGDIR@", progdir.toUtf8()).replace("@OUTDIR@", (m_dir->path() + "/out").toUtf8());
    writeFile(progdir + "/temp/setup.iss", script);

    Run compiled = run(qEnvironmentVariable("GD_ISCC"), {progdir + "/temp/setup.iss"});
    QCOMPARE(compiled.exitCode, 0);
    const QString installer = m_dir->path() + "/out/My Saver_setup.exe";
    QVERIFY(QFileInfo(installer).isExecutable());

    Run installed = run(installer, {"--silent"});
    QCOMPARE(installed.exitCode, 0);
    const QString saver = m_data + "/glimmerdeck/screensavers/My Saver.scr";
    QCOMPARE(installed.out.trimmed(), saver);
    QVERIFY(QFileInfo(saver).isExecutable());
    const QString dataFolder = m_data + "/glimmerdeck/screensavers/My Saver";
    QCOMPARE(contentOf(dataFolder), (QStringList{"3dtemp.dat", "Profiles", "Profiles/scene.pro", "info.dat", "info2.dat",
                                                 "temp_photos", "temp_photos/1.jpg", "textures", "textures/wall.jpg", "vantor.exe"}));
    QCOMPARE(readAll(dataFolder + "/info2.dat"), "2\r\n");
    // Only the saver and its DataFolder go into the screensaver folder.
    QCOMPARE(QDir(m_data + "/glimmerdeck/screensavers").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"My Saver", "My Saver.scr"}));
    QVERIFY(QFileInfo(m_data + "/glimmerdeck/apps/My Saver/uninstall").isExecutable());
    const QStringList menu = QDir(m_data + "/applications").entryList(QDir::Files);
    QCOMPARE(menu.size(), 1);
    const QByteArray entry = readAll(m_data + "/applications/" + menu[0]);
    QVERIFY(entry.contains("\nName=Uninstall My Saver\n"));
    QVERIFY(entry.contains("/glimmerdeck/apps/My Saver/uninstall\" --uninstall"));

    Run removed = run(installer, {"--silent", "--uninstall"});
    QCOMPARE(removed.exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
    QCOMPARE(contentOf(m_home), QStringList{});
}

void TestInstaller::reinstallReplacesTheInstalledCopy()
{
    const QString first = makeInstaller(m_dir->path() + "/first.exe", "T",
                                        goodEntries("T") + QList<PayloadEntry>{{"sys/T/old.jpg", "old"}, {"sys/T/kept.jpg", "v1"}});
    const QString second = makeInstaller(m_dir->path() + "/second.exe", "T",
                                         goodEntries("T") + QList<PayloadEntry>{{"sys/T/kept.jpg", "v2"}, {"sys/T/new/n.jpg", "new"}});
    QCOMPARE(run(first, {"--silent"}).exitCode, 0);
    QCOMPARE(run(second, {"--silent"}).exitCode, 0);
    const QString dataFolder = m_data + "/glimmerdeck/screensavers/T";
    QCOMPARE(contentOf(dataFolder), (QStringList{"info.dat", "kept.jpg", "new", "new/n.jpg"}));
    QCOMPARE(readAll(dataFolder + "/kept.jpg"), "v2");
    QCOMPARE(run(second, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
    // Nothing left to remove is a clear refusal, not a success.
    const Run again = run(second, {"--silent", "--uninstall"});
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains("no installed screensaver"));
}

void TestInstaller::installedUninstallerRemovesEverything()
{
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "Ünïcode & \"quotes\"", goodEntries("Ünïcode & \"quotes\""));
    const Run installed = run(installer, {"--silent"});
    QCOMPARE(installed.exitCode, 0);
    const QString uninstaller = m_data + "/glimmerdeck/apps/Ünïcode & \"quotes\"/uninstall";
    QVERIFY(QFileInfo(uninstaller).isExecutable());
    // The uninstaller has no payload of its own.
    QVERIFY(QFileInfo(uninstaller).size() < QFileInfo(installer).size());
    QCOMPARE(run(uninstaller, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::hostilePayloadsAreRefused_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("dot-dot in a path") << "T" << QStringList{"sys/T.scr", "sys/T/../../../../evil"};
    QTest::newRow("absolute path") << "T" << QStringList{"sys/T.scr", "/tmp/evil"};
    QTest::newRow("empty component") << "T" << QStringList{"sys/T.scr", "sys/T//evil"};
    QTest::newRow("another saver in the system folder") << "T" << QStringList{"sys/T.scr", "sys/Other.scr"};
    QTest::newRow("outside the system folder") << "T" << QStringList{"sys/T.scr", "pf/T/evil"};
    QTest::newRow("backslash path") << "T" << QStringList{"sys/T.scr", "sys/T\\..\\..\\evil"};
    QTest::newRow("no saver") << "T" << QStringList{"sys/T/info.dat"};
    QTest::newRow("same file twice") << "T" << QStringList{"sys/T.scr", "sys/T/a", "sys/T/a"};
    QTest::newRow("file and folder of one name") << "T" << QStringList{"sys/T.scr", "sys/T/a", "sys/T/a/b"};
    QTest::newRow("title with a slash") << "../T" << QStringList{"sys/../T.scr"};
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
    QCOMPARE(contentOf(m_data), QStringList{});
    QCOMPARE(contentOf(m_dir->path() + "/home"), QStringList{});
    QVERIFY(!QFile::exists(m_dir->path() + "/evil"));
}

void TestInstaller::damagedBytesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("byte changed in the data") << "flip-data";
    QTest::newRow("byte changed in the last file") << "flip-last";
    QTest::newRow("cut short") << "truncate";
    QTest::newRow("trailer lengths changed") << "trailer";
    QTest::newRow("bare program without payload") << "stub";
}

void TestInstaller::damagedBytesAreRefused()
{
    QFETCH(QString, damage);
    const QString path = makeInstaller(m_dir->path() + "/damaged.exe", "T",
                                       goodEntries("T") + QList<PayloadEntry>{{"sys/T/z.dat", QByteArray(100000, 'z')}});
    QByteArray bytes = readAll(path);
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
    writeFile(path, bytes);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Run result = run(path, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("damaged"), qPrintable(result.err));
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::linksInTheTargetFoldersAreNotFollowed()
{
    const QString outside = m_dir->path() + "/outside";
    QDir().mkpath(outside);
    QDir().mkpath(m_data + "/glimmerdeck/screensavers");
    QVERIFY(QFile::link(outside, m_data + "/glimmerdeck/screensavers/T"));
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", goodEntries("T"));
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains("symbolic link"), qPrintable(result.err));
    QCOMPARE(contentOf(outside), QStringList{});
    // What this run made is gone again; the user's link stays.
    QCOMPARE(contentOf(m_data + "/glimmerdeck/screensavers"), QStringList{"T"});

    // A link where the saver itself goes is replaced, never written through.
    QFile::remove(m_data + "/glimmerdeck/screensavers/T");
    writeFile(outside + "/victim", "keep");
    QVERIFY(QFile::link(outside + "/victim", m_data + "/glimmerdeck/screensavers/T.scr"));
    QCOMPARE(run(installer, {"--silent"}).exitCode, 0);
    QCOMPARE(readAll(outside + "/victim"), "keep");
    QVERIFY(!QFileInfo(m_data + "/glimmerdeck/screensavers/T.scr").isSymLink());
}

void TestInstaller::saverThatCannotStartIsRefused_data()
{
    QTest::addColumn<QByteArray>("saver");
    QTest::addColumn<QString>("message");
    // A program that needs a library no machine has.
    QByteArray missing = stubBytes();
    QVERIFY(missing.contains(QByteArray("libc.so.6\0", 10)));
    missing.replace(QByteArray("libc.so.6\0", 10), QByteArray("libq.so.6\0", 10));
    QTest::newRow("missing library") << missing << "libq.so.6";
    QTest::newRow("not a program") << QByteArray("#!/bin/sh\necho hi\n") << "not a program";
}

void TestInstaller::saverThatCannotStartIsRefused()
{
    QFETCH(QByteArray, saver);
    QFETCH(QString, message);
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "T", {{"sys/T.scr", saver, true}, {"sys/T/info.dat", "x"}});
    const Run result = run(installer, {"--silent"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(contentOf(m_data), QStringList{});
}

void TestInstaller::xscreensaverListKeepsTheUsersFile()
{
    const QString bin = m_dir->path() + "/bin";
    writeFile(bin + "/xscreensaver", "#!/bin/sh\n");
    QFile::setPermissions(bin + "/xscreensaver", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray original = "timeout:\t0:10:00\nprograms:\t\t\t\t      \\\n\t\tmaze -root\t\t\\n\\\n  GL: \t\tsuperquadrics -root\t\\n\n\nlock:\tFalse\n";
    writeFile(m_home + "/.xscreensaver", original);
    const QString installer = makeInstaller(m_dir->path() + "/setup.exe", "It's T", goodEntries("It's T"));
    QCOMPARE(run(installer, {"--silent", "--xscreensaver"}, bin).exitCode, 0);
    const QByteArray changed = readAll(m_home + "/.xscreensaver");
    QVERIFY2(changed.contains("\"It's T\" '" + m_data.toUtf8() + "/glimmerdeck/screensavers/It'\\\\''s T.scr' /s \\n\\\n"), changed.constData());
    QVERIFY(changed.contains("maze -root"));
    QCOMPARE(readAll(m_home + "/.xscreensaver.glimmerdeck-backup"), original);
    QCOMPARE(run(installer, {"--silent", "--uninstall"}).exitCode, 0);
    QCOMPARE(readAll(m_home + "/.xscreensaver"), original);
}

void TestInstaller::xscreensaverListEdits()
{
    using namespace gd::installer;
    const QString entry = "\"T\" '/x/T.scr' /s";
    struct Case { const char* name; QStringList before; QStringList added; };
    const QList<Case> cases = {
        {"no file", {}, {"programs:\t\\", "\t\t" + entry + " \\n"}},
        {"empty list", {"a: 1", "programs:"}, {"a: 1", "programs:\t\\", "\t\t" + entry + " \\n"}},
        {"one entry on the key's line", {"programs: maze -root \\n"}, {"programs:\t\\", "\t\t" + entry + " \\n\\", "\t\tmaze -root \\n"}},
        {"list continues below", {"programs:   \\", "  maze \\n"}, {"programs:   \\", "\t\t" + entry + " \\n\\", "  maze \\n"}},
    };
    for (const Case& c : cases) {
        const QStringList added = addXScreenSaverEntry(c.before, entry);
        QVERIFY2(added == c.added, c.name);
        const QStringList removed = removeXScreenSaverEntry(added, entry);
        // Removal gives back an equivalent list (the key's own line may be tidied).
        QCOMPARE(removeXScreenSaverEntry(removed, entry), removed);
        QVERIFY2(!removed.join('\n').contains("T.scr"), c.name);
        QVERIFY2(!removed.join('\n').trimmed().endsWith('\\'), c.name);
    }
}

void TestInstaller::menuEntryQuoting()
{
    using gd::installer::desktopExec;
    QCOMPARE(desktopExec("/a b/uninstall"), "\"/a b/uninstall\" --uninstall");
    QCOMPARE(desktopExec("/a\"b/$x`y`/u"), "\"/a\\\\\"b/\\\\$x\\\\`y\\\\`/u\" --uninstall");
    QCOMPARE(desktopExec("/a\\b/u"), "\"/a\\\\\\\\b/u\" --uninstall");
    QCOMPARE(desktopExec("/100%/u"), "\"/100%%/u\" --uninstall");
    QVERIFY(gd::installer::desktopFileName("Uninstall A/B") != gd::installer::desktopFileName("Uninstall A_B"));
    QVERIFY(!gd::installer::desktopFileName("Uninstall ../x").contains('/'));
}

QTEST_GUILESS_MAIN(TestInstaller)
#include "tst_installer.moc"
