#include "fakeprogramfolder.h"

#include "base/linefile.h"
#include "distribution/packagebuilder.h"

#include <QSignalSpy>
#include <unistd.h>
#include <QTest>

using namespace gd;
using namespace gd::test;

namespace {

// Holds the source media outside the program folder; the directory is removed together with the
// Media object, so the returned paths stay valid only while it lives.
struct Media {
    QTemporaryDir dir;
    // Creates any missing parent folders, writes the content ("data" unless given) and returns the
    // absolute path, so a call can go straight into a document list.
    QString make(const QString& relative, const QByteArray& content = "data")
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
};

// Leaves the web site and e-mail empty; the default title is what yields the Beach_setup.exe and
// ./Beach names the tests expect.
DistributionRequest request(const FakeProgramFolder& folder, const QString& title = QStringLiteral("Beach"))
{
    return {QStringLiteral("Ann"), QString(), QString(), title, folder.output()};
}

// When the file cannot be opened the reader is empty and the loop never runs, so a missing file
// compares as an empty list instead of aborting the test here.
QStringList readLines(const QString& path)
{
    QStringList lines;
    auto reader = LineReader::open(path);
    while (reader && !reader->atEnd())
        lines << reader->next();
    return lines;
}

// Runs one build to its end; the short clock keeps the test quick.
struct Run {
    PackageBuilder builder;
    QList<int> progress;
    QString installer;
    QStringList failure;
    // Set by whichever end signal comes first; go polls it.
    bool ended = false;

    explicit Run(int tickLimit = PackageBuilder::CompilerTickLimit)
    {
        // Ticks are 20 ms apart and tickLimit caps how many the compiler may take, so a limit of 5
        // gives up on a hanging compiler after about 100 ms.
        builder.setTiming(20, tickLimit);
        QObject::connect(&builder, &PackageBuilder::progressChanged, [this](int v) { progress << v; });
        QObject::connect(&builder, &PackageBuilder::succeeded, [this](const QString& p) { installer = p; ended = true; });
        // The failure arrives as message lines; tests match a summary on the first line and
        // details further down.
        QObject::connect(&builder, &PackageBuilder::failed, [this](const QStringList& m) { failure = m; ended = true; });
    }
    // Returns false if neither end signal arrives within 20 s, which the callers' QVERIFY turns
    // into a test failure; the signals are already connected by the constructor, so no early
    // emission is lost.
    bool go(const StagingPlan& plan, const ProjectDocument& document)
    {
        builder.start(plan, document);
        return QTest::qWaitFor([this] { return ended; }, 20000);
    }
};

} // namespace

class tst_PackageBuilder : public QObject {
    Q_OBJECT
private slots:
    void slideShowPackageHasSevenFiles();
    void copiesNeverOverwriteAndPassOverMissingFiles();
    void mediaAreLinkedNotWrittenAgain();
    void leftoversAreClearedFirst();
    void compilerFailuresAreReported_data();
    void compilerFailuresAreReported();
    void unwritableProgramFolderWritesNothing();
    void scene3DExportsTexturesFirst();
};

// Three slides in two folders and two music files are flattened into one Beach folder beside
// info.dat and info2.dat, which makes seven packaged files.
void tst_PackageBuilder::slideShowPackageHasSevenFiles()
{
    FakeProgramFolder folder;
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {media.make("a/one.jpg"), media.make("a/two.jpg"), media.make("b/three.jpg")};
    d.MusicFiles = {media.make("m/x.mp3"), media.make("m/y.mid")};
    const QString project = media.make("beach.gld", "project");
    Run run;
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, project, request(folder), folder.path(), folder.saver()), d));
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure.join('\n')));
    QCOMPARE(run.installer, folder.output() + "/Beach_setup.exe");
    // Progress starts with 20 and 40, passes 80 and ends at 100.
    QCOMPARE(run.progress.mid(0, 2), (QList<int>{20, 40}));
    QVERIFY(run.progress.contains(80));
    QCOMPARE(run.progress.last(), 100);

    // What the compiler saw: the staged executable, the script, and seven files in the package.
    QCOMPARE(readLines(folder.output() + "/package.txt"),
             (QStringList{".", "./Beach", "./Beach.scr", "./Beach/info.dat", "./Beach/info2.dat", "./Beach/one.jpg",
                          "./Beach/three.jpg", "./Beach/two.jpg", "./Beach/x.mp3", "./Beach/y.mid", "./setup.iss"}));
    // Index 1 is the directive right after [Setup], so this also checks where the output name sits
    // in the script.
    QCOMPARE(readLines(folder.output() + "/setup.iss.copy").value(1), "OutputBaseFilename=Beach_setup");
    // The note has six fixed lines (indices 0 to 5), so index 6 is the first author line.
    QCOMPARE(readLines(folder.filePath("showafterinst.txt")).value(6), "Publisher: Ann");
    // The package is gone afterwards; the note stays.
    QVERIFY(!QFileInfo::exists(folder.filePath("temp")));
    QVERIFY(QFileInfo::exists(folder.filePath("showafterinst.txt")));
}

// Both slides are named same.jpg; the one staged first keeps its bytes ("first") and the second is
// not copied over it, while gone.jpg and gone.swf do not exist at all.
void tst_PackageBuilder::copiesNeverOverwriteAndPassOverMissingFiles()
{
    FakeProgramFolder folder;
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {media.make("a/same.jpg", "first"), media.make("b/same.jpg", "second"), media.dir.filePath("gone.jpg")};
    d.FlashMovie = media.dir.filePath("gone.swf");
    const QString project = media.make("p.gld", "project");
    // Watch the package from inside: the stand-in compiler keeps a copy.
    FakeProgramFolder::writeExecutable(folder.compiler(),
                                       "#!/bin/sh\nout=$(sed -n 's/^OutputDir=//p' \"$1\" | tr -d '\\r')\n"
                                       "cp -r \"$(dirname \"$1\")/Beach\" \"$out/kept\"\nprintf x > \"$out/Beach_setup.exe\"\n");
    Run run;
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, project, request(folder), folder.path(), folder.saver()), d));
    QVERIFY(run.failure.isEmpty());
    QFile same(folder.output() + "/kept/same.jpg");
    QVERIFY(same.open(QIODevice::ReadOnly));
    QCOMPARE(same.readAll(), "first");
    // The missing gone.jpg leaves no entry, and the two same.jpg sources leave one.
    QCOMPARE(QDir(folder.output() + "/kept").entryList(QDir::Files),
             (QStringList{"info.dat", "info2.dat", "same.jpg"}));

    // A Flash project whose movie is gone still reaches the compiler.
    FakeProgramFolder flashFolder;
    Run flash;
    // The same document is reused, so the Flash build starts from a FlashMovie path that names no
    // file.
    QVERIFY(flash.go(planStaging(SaverKind::FlashMovie, d, project, request(flashFolder, "Movie"), flashFolder.path(),
                                 flashFolder.saver()),
                     d));
    QVERIFY2(flash.failure.isEmpty(), qPrintable(flash.failure.join('\n')));
}

void tst_PackageBuilder::mediaAreLinkedNotWrittenAgain()
{
    FakeProgramFolder folder;
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    const QString photo = media.make("a/photo.jpg", "photo bytes");
    const QString linked = media.dir.filePath("b/linked.jpg");
    QDir().mkpath(media.dir.filePath("b"));
    // linked is a symbolic link whose target is c/real.jpg.
    QVERIFY(QFile::link(media.make("c/real.jpg", "real bytes"), linked));
    d.Slides = {photo, linked};
    // The stand-in compiler records what it finds: a file of how many names, what kind, which bytes.
    FakeProgramFolder::writeExecutable(folder.compiler(),
                                       "#!/bin/sh\nout=$(sed -n 's/^OutputDir=//p' \"$1\" | tr -d '\\r')\n"
                                       "cd \"$(dirname \"$1\")/Beach\"\n"
                                       "for f in photo.jpg linked.jpg; do stat -c '%n %h %F' $f; cat $f; echo; done"
                                       " > \"$out/seen.txt\"\nprintf x > \"$out/Beach_setup.exe\"\n");
    Run run;
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, media.make("p.gld"), request(folder), folder.path(), folder.saver()), d));
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure.join('\n')));
    // The photo is the same file under a second name; a slide that is a
    // symbolic link arrives as the file it names, never as a link.
    QCOMPARE(readLines(folder.output() + "/seen.txt"),
             (QStringList{"photo.jpg 2 regular file", "photo bytes", "linked.jpg 2 regular file", "real bytes"}));
    // Removing the package leaves the user's files as they were.
    QVERIFY(!QFileInfo::exists(folder.filePath("temp")));
    QFile kept(photo);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), "photo bytes");
    // The link still names its target, so cleanup removed only the staged names.
    QCOMPARE(QFileInfo(linked).symLinkTarget(), media.dir.filePath("c/real.jpg"));
}

// Plants a stale staged folder with a subfolder, a stale saver executable and an old installer
// before building; none of them may reach the compiler.
void tst_PackageBuilder::leftoversAreClearedFirst()
{
    FakeProgramFolder folder;
    Media media;
    QDir(folder.path()).mkpath("temp/Beach/old");
    media.make("x"); // keeps the media folder
    QFile::copy(media.make("stale.jpg"), folder.filePath("temp/Beach/stale.jpg"));
    QFile::copy(media.make("stale.scr", "old executable"), folder.filePath("temp/Beach.scr"));
    QFile::copy(media.make("old_setup.exe", "old installer"), folder.output() + "/Beach_setup.exe");
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {media.make("new.jpg")};
    Run run;
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, media.make("p.gld"), request(folder), folder.path(),
                               folder.saver()),
                   d));
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure.join('\n')));
    const QStringList seen = readLines(folder.output() + "/package.txt");
    QVERIFY(!seen.contains("./Beach/stale.jpg"));
    QVERIFY(!seen.contains("./Beach/old"));
    QFile installer(run.installer);
    QVERIFY(installer.open(QIODevice::ReadOnly));
    QCOMPARE(installer.readAll(), "installer");
    QFile staged(folder.saver());
    QVERIFY(!QFileInfo::exists(folder.filePath("temp")));
}

void tst_PackageBuilder::compilerFailuresAreReported_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("compilerMissing");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<QString>("compilerMessage");
    // The compiler's own message must appear among the reported lines as well as the summary.
    QTest::newRow("script refused") << int(CompilerBehaviour::Fails) << false
                                    << "The installer compiler failed (exit status 2)."
                                    << "setup.iss line 7: unknown directive";
    QTest::newRow("no end within the limit") << int(CompilerBehaviour::Hangs) << false
                                             << "The installer compiler did not finish within 5 minutes." << "";
    QTest::newRow("exits without an installer") << int(CompilerBehaviour::MakesNothing) << false
                                                << "The installer compiler finished without making" << "";
    // Nothing is written at all: not even the note.
    QTest::newRow("compiler missing") << int(CompilerBehaviour::Succeeds) << true << "The installer cannot be built:"
                                      << "";
}

void tst_PackageBuilder::compilerFailuresAreReported()
{
    QFETCH(int, behaviour);
    QFETCH(bool, compilerMissing);
    QFETCH(QString, firstLine);
    QFETCH(QString, compilerMessage);
    // The fake folder's compiler script follows the chosen behaviour; the missing-compiler row
    // removes the script afterwards.
    FakeProgramFolder folder{CompilerBehaviour(behaviour)};
    if (compilerMissing)
        QFile::remove(folder.compiler());
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {media.make("one.jpg")};
    // Only the hanging compiler is meant to reach the limit (5 ticks of
    // 20 ms); the others get 10 s to end, as a shell on a loaded machine
    // can take longer than 100 ms to start and exit.
    Run run(CompilerBehaviour(behaviour) == CompilerBehaviour::Hangs ? 5 : 500);
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, media.make("p.gld"), request(folder), folder.path(),
                               folder.saver()),
                   d));
    QVERIFY(run.installer.isEmpty());
    // value(0) gives an empty string when no failure arrived, so the check fails cleanly instead
    // of indexing past the end.
    QVERIFY2(run.failure.value(0).startsWith(firstLine), qPrintable(run.failure.join('\n')));
    if (!compilerMessage.isEmpty())
        QVERIFY(run.failure.contains(compilerMessage));
    if (compilerMissing)
        QVERIFY(!QFileInfo::exists(folder.filePath("showafterinst.txt")));
    QVERIFY(!QFileInfo::exists(folder.filePath("temp")));
    // Checks that the builder reports it is no longer running once the failure signal has arrived.
    QVERIFY(!run.builder.isRunning());
}

void tst_PackageBuilder::unwritableProgramFolderWritesNothing()
{
    // The superuser can write to a read-only folder, so the check would prove nothing.
    if (::geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    FakeProgramFolder folder;
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {media.make("one.jpg")};
    // Read and execute only: the folder can be listed but nothing can be created in it.
    QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    Run run;
    QVERIFY(run.go(planStaging(SaverKind::SlideShow, d, media.make("p.gld"), request(folder), folder.path(),
                               folder.saver()),
                   d));
    // Write permission is restored before any comparison, so the folder can still be removed even
    // when a check below returns early.
    QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(run.failure.value(1), QStringLiteral("The program folder %1 is not writable.").arg(folder.path()));
    QVERIFY(!QFileInfo::exists(folder.filePath("showafterinst.txt")));
}

void tst_PackageBuilder::scene3DExportsTexturesFirst()
{
    FakeProgramFolder folder;
    Media media;
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Textures = {media.make("t.jpg")};
    d.Slides = {media.make("slide.jpg")};
    Run run;
    QStringList exported;
    // The hook receives the document and the program folder; whatever it writes is what the
    // script's engine entries pick up.
    run.builder.setTextureExport([&](const ProjectDocument& document, const QString& programFolder) {
        exported = document.Textures;
        // Staging has not begun yet.
        QVERIFY(!QFileInfo::exists(programFolder + "/temp"));
        // Writes the 3dtemp.dat file that the Scene3D script lists as a source.
        writeLines(programFolder + "/3dtemp.dat", {"1"});
    });
    QVERIFY(run.go(planStaging(SaverKind::Scene3D, d, media.make("p.gld"), request(folder), folder.path(),
                               folder.saver()),
                   d));
    QVERIFY(run.failure.isEmpty());
    QCOMPARE(exported, d.Textures);
    // A Scene3D package does not stage the slides, only the textures handed to the export.
    QVERIFY(!readLines(folder.output() + "/package.txt").contains("./Beach/slide.jpg"));
    QVERIFY(readLines(folder.output() + "/setup.iss.copy").contains(
        QStringLiteral("Source: \"%1/3dtemp.dat\"; DestDir: \"{sys}\\Beach\"; Flags: ignoreversion").arg(folder.path())));
}

// Runs without a GUI but still with an event loop, which qWaitFor needs for the builder's signals
// to be delivered.
QTEST_GUILESS_MAIN(tst_PackageBuilder)
#include "tst_packagebuilder.moc"
