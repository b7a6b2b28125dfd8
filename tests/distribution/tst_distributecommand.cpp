// glimmerdeck-tool distribute, run as a script would: a copy of the tool in a
// ProgramFolder of its own, beside a stand-in compiler.
#include "common/toolrun.h"
#include "fakeprogramfolder.h"

#include "base/linefile.h"
#include "project/projectfile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace gd;
using namespace gd::test;

namespace {

// Copies the tool named by GD_TOOL into the program folder, so that it runs beside that folder's
// saver and compiler scripts. It then writes a project with two slides, one music file and one
// video, each a real file in the work folder.
struct ToolFixture {
    FakeProgramFolder folder;
    QTemporaryDir work;
    QString tool;
    QString project;

    ToolFixture()
    {
        tool = folder.filePath("glimmerdeck-tool");
        QFile::copy(qEnvironmentVariable("GD_TOOL"), tool);
        ProjectDocument d = ProjectDocument::atProgramStart();
        d.Slides = {media("one.jpg"), media("two.jpg")};
        d.MusicFiles = {media("song.mp3")};
        d.VideoFile = media("clip.avi");
        project = work.filePath("show.gld");
        ProjectFile::write(project, d);
    }
    QString media(const QString& name)
    {
        // The file holds its own name as content and is closed when QFile leaves scope, before the
        // project that names it is written.
        QFile file(work.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(name.toUtf8());
        return file.fileName();
    }
    ToolRun run(const QStringList& arguments)
    {
        // Runs from the work folder so relative paths resolve there. If the run takes longer than
        // 30 seconds, the result keeps exitCode -1 and empty output.
        QProcess process;
        process.setWorkingDirectory(work.path());
        process.start(tool, QStringList{"distribute"} + arguments);
        ToolRun result;
        if (!process.waitForFinished(30000))
            return result;
        result.exitCode = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    QByteArray projectBytes() const
    {
        QFile file(project);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};

} // namespace

class tst_DistributeCommand : public QObject {
    Q_OBJECT
private slots:
    void buildsTheInstaller_data();
    void buildsTheInstaller();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void usageErrors_data();
    void usageErrors();
};

void tst_DistributeCommand::buildsTheInstaller_data()
{
    // kindLine is the first line expected in info2.dat, 1 for the slide row and 4 for --kind
    // video. mediaFile is a path that must then appear in the staged listing under Show.
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("kindLine");
    QTest::addColumn<QString>("mediaFile");
    QTest::newRow("kind implied by the slides") << QStringList{} << "1" << "./Show/one.jpg";
    QTest::newRow("video asked for") << QStringList{"--kind", "video"} << "4" << "./Show/clip.avi";
}

void tst_DistributeCommand::buildsTheInstaller()
{
    QFETCH(QStringList, extra);
    QFETCH(QString, kindLine);
    QFETCH(QString, mediaFile);
    ToolFixture f;
    const QString out = f.work.filePath("out");
    // The stand-in compiler keeps the settings file it was given.
    FakeProgramFolder::writeExecutable(
        f.folder.compiler(),
        "#!/bin/sh\nout=$(sed -n 's/^OutputDir=//p' \"$1\" | tr -d '\\r')\n"
        "(cd \"$(dirname \"$1\")\" && find . | LC_ALL=C sort) > \"$out/package.txt\"\n"
        "cp \"$(dirname \"$1\")/Show/info2.dat\" \"$out/info2.copy\"\nprintf x > \"$out/Show_setup.exe\"\n");
    // The replaced compiler always writes Show_setup.exe, so the title must be Show for the path
    // in the tool's JSON installer field to match.
    const ToolRun run = f.run(QStringList{f.project, "--title", "Show", "--author", "Ann", "--email", "a@b.c", "--out",
                                          out} + extra);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(run.out).object().value("installer").toString(), out + "/Show_setup.exe");
    QVERIFY(QFileInfo::exists(out + "/Show_setup.exe"));
    auto settings = LineReader::open(out + "/info2.copy");
    QVERIFY(settings);
    // info2.dat is read line by line in order: the kind code first, then the author.
    QCOMPARE(settings->next(), kindLine);
    QCOMPARE(settings->next(), "Ann");
    // find . prints the starting folder itself as "." before anything else, so this shows a
    // listing of the staging folder was written.
    QVERIFY(LineReader::open(out + "/package.txt")->next() == ".");
    QFile listing(out + "/package.txt");
    listing.open(QIODevice::ReadOnly);
    QVERIFY(listing.readAll().contains(mediaFile.toUtf8()));
    // The staged executable is the saver program beside the tool.
    QVERIFY(!QFileInfo::exists(f.folder.filePath("temp")));
}

void tst_DistributeCommand::refusalsWriteNothing_data()
{
    // Each row is a request the tool rejects before building: a slash in the title, a control
    // character in the author, an empty author, or --kind 3d with a project that has no textures.
    // message must match one whole line of stderr.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("title with a slash") << QStringList{"--title", "a/b", "--author", "Ann"}
                                        << "\"a/b\" cannot be the screensaver's title:";
    QTest::newRow("line break in the author") << QStringList{"--title", "T", "--author", "A\nB"}
                                              << "The author/company, web-site and e-mail cannot hold line breaks or "
                                                 "other control characters.";
    QTest::newRow("empty author") << QStringList{"--title", "T", "--author", ""} << "Please fill all fields marked *.";
    QTest::newRow("3D without textures") << QStringList{"--title", "T", "--author", "A", "--kind", "3d"}
                                         << "You have no textures in your project.";
}

void tst_DistributeCommand::refusalsWriteNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    ToolFixture f;
    const QByteArray before = f.projectBytes();
    const ToolRun run = f.run(QStringList{f.project, "--out", f.work.filePath("out")} + arguments);
    // Exit code 1 marks a refused request, as opposed to 2 for the usage errors below.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(QString::fromUtf8(run.err).split('\n').contains(message), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // The project stays byte-identical, and neither showafterinst.txt, the temp staging folder nor
    // the output folder may appear.
    QCOMPARE(f.projectBytes(), before);
    QVERIFY(!QFileInfo::exists(f.folder.filePath("showafterinst.txt")));
    QVERIFY(!QFileInfo::exists(f.folder.filePath("temp")));
    QVERIFY(!QFileInfo::exists(f.work.filePath("out")));
}

void tst_DistributeCommand::usageErrors_data()
{
    // Rows cover a missing --out, a missing project argument, an unknown --kind value, a trailing
    // option with no value, and a project path that does not exist.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no --out") << QStringList{"PROJECT", "--title", "T", "--author", "A"};
    QTest::newRow("no project") << QStringList{"--title", "T", "--author", "A", "--out", "o"};
    QTest::newRow("unknown kind") << QStringList{"PROJECT", "--title", "T", "--author", "A", "--out", "o", "--kind", "gif"};
    QTest::newRow("value missing") << QStringList{"PROJECT", "--out", "o", "--author", "A", "--title"};
    QTest::newRow("project missing") << QStringList{"nowhere.gld", "--title", "T", "--author", "A", "--out", "o"};
}

void tst_DistributeCommand::usageErrors()
{
    QFETCH(QStringList, arguments);
    ToolFixture f;
    // PROJECT is replaced here because the data function runs before any fixture, and its real
    // path, exists.
    arguments.replaceInStrings("PROJECT", f.project);
    const ToolRun run = f.run(arguments);
    // Every usage error must end with exit code 2, and the output is not checked.
    QCOMPARE(run.exitCode, 2);
}

QTEST_GUILESS_MAIN(tst_DistributeCommand)
#include "tst_distributecommand.moc"
