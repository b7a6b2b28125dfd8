/*
 * Tests how a screensaver build is planned and checked before anything is copied. planStaging
 * turns a kind, a document, the project path, a DistributionRequest and two install paths into a
 * StagingPlan holding folders, package copies, removals, settings and script and note lines. The
 * check functions each return warning lines, and an empty list means the check passed.
 * saveForBuild writes the project through ProjectCommands before a build. The helpers build a
 * request, a document with media of every kind, and a host that answers no dialog, and each slot
 * builds its own data so no state carries between tests.
 */
#include "distribution/distributionchecks.h"
#include "distribution/stagingplan.h"
#include "project/projectcommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

// The fields are author, web site, e-mail, title and output folder, in the order that
// createChecksInOrder also passes them. The output folder "/out" becomes the folder of
// InstallerPath.
DistributionRequest request(const QString& title = QStringLiteral("Beach"))
{
    return {QStringLiteral("Ann"), QString(), QStringLiteral("a@b.c"), title, QStringLiteral("/out")};
}

// Every media field is filled so that each SaverKind has something to stage. The third slide uses
// backslashes, and packageContentPerKind still expects "three.bmp", so file names must be split on
// either separator.
ProjectDocument fullDocument()
{
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = {"/p/one.jpg", "/p/two.png", "C:\\pics\\three.bmp"};
    d.MusicFiles = {"/m/a.mp3", "/m/b.mid"};
    d.Textures = {"/t/x.jpg"};
    d.FlashMovie = "/f/movie.swf";
    d.VideoFile = "/v/clip.avi";
    return d;
}

// Strips the package folder and its separator from each target. For example,
// "/opt/gd/temp/Beach/info.dat" with an 18-character PackageFolder gives mid(19) = "info.dat".
// This only works for targets placed directly in the package folder.
QStringList targets(const StagingPlan& plan)
{
    QStringList names;
    for (const FileCopy& copy : plan.packageCopies)
        names << copy.target.mid(plan.PackageFolder.size() + 1);
    return names;
}

// Every question returns an empty string, so any dialog acts like a cancel. saveAsks lets a test
// prove that no save name was asked for.
class NoDialogsHost : public ProjectCommandsHost {
public:
    QString askProjectToOpen() override { return {}; }
    QString askProjectSaveName() override { ++saveAsks; return {}; }
    void suspendSlideShow() override {}
    void resumeSlideShow() override {}
    void documentReplaced() override {}
    void setWindowTitle(const QString&) override {}
    void reportSaveFailure(const QString&, const QString&) override {}
    int saveAsks = 0;
};

} // namespace

class tst_StagingPlan : public QObject {
    Q_OBJECT
private slots:
    void foldersAndFiles();
    void packageContentPerKind_data();
    void packageContentPerKind();
    void settingsFileLines();
    void missingContentWarnings_data();
    void missingContentWarnings();
    void createChecksInOrder_data();
    void createChecksInOrder();
    void titleRefusals_data();
    void titleRefusals();
    void sameFileNames();
    void mediaNamedLikeThePackagesOwnFiles_data();
    void mediaNamedLikeThePackagesOwnFiles();
    void missingMedia();
    void listingQuestionListsAtMostTen();
    void saveForBuildEmptiesSlidesAndNamesUnsavedProject();
};

// The staging folder is "temp" under the install folder given as the fifth argument, and the
// package folder inside it is named after the title. The executable is staged as title plus
// ".scr". The compiler and the note are found under the install folder, and the installer is
// written to the request's output folder as title plus "_setup.exe".
void tst_StagingPlan::foldersAndFiles()
{
    const StagingPlan plan =
        planStaging(SaverKind::SlideShow, fullDocument(), "/home/ann/beach.gld", request(), "/opt/gd", "/opt/gd/glimmerdeck");
    QCOMPARE(plan.StagingFolder, "/opt/gd/temp");
    QCOMPARE(plan.PackageFolder, "/opt/gd/temp/Beach");
    QCOMPARE(plan.StagedExecutable, "/opt/gd/temp/Beach.scr");
    QCOMPARE(plan.SaverExecutable, "/opt/gd/glimmerdeck");
    QCOMPARE(plan.ScriptPath, "/opt/gd/temp/setup.iss");
    QCOMPARE(plan.NotePath, "/opt/gd/showafterinst.txt");
    QCOMPARE(plan.CompilerPath, "/opt/gd/InnoSetup/ISCC.exe");
    QCOMPARE(plan.InstallerPath, "/out/Beach_setup.exe");
    // The project file is always the first copy, and it is renamed info.dat inside the package.
    QCOMPARE(plan.packageCopies.first(), (FileCopy{"/home/ann/beach.gld", "/opt/gd/temp/Beach/info.dat"}));
    QVERIFY(!plan.exportTextures);
    QCOMPARE(plan.scriptLines.first(), "[Setup]");
    QCOMPARE(plan.noteLines.first(), "Installation results:");
}

// Each row gives the target names in staging order, whether textures are exported separately, and
// the Kind line of the settings file.
void tst_StagingPlan::packageContentPerKind_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("exportTextures");
    QTest::addColumn<QString>("settingsKind");
    QTest::newRow("slide show: project, three slides, two music files")
        << SaverKind::SlideShow << QStringList{"info.dat", "one.jpg", "two.png", "three.bmp", "a.mp3", "b.mid"}
        << false << "1";
    // A 3D saver copies neither slides nor textures into the package; its textures are handled
    // through exportTextures instead.
    QTest::newRow("3D: no slide, no texture") << SaverKind::Scene3D << QStringList{"info.dat", "a.mp3", "b.mid"}
                                              << true << "2";
    QTest::newRow("flash: the movie") << SaverKind::FlashMovie
                                      << QStringList{"info.dat", "a.mp3", "b.mid", "movie.swf"} << false << "3";
    QTest::newRow("video: the clip") << SaverKind::VideoMovie
                                     << QStringList{"info.dat", "a.mp3", "b.mid", "clip.avi"} << false << "4";
}

void tst_StagingPlan::packageContentPerKind()
{
    QFETCH(SaverKind, kind);
    QFETCH(QStringList, files);
    QFETCH(bool, exportTextures);
    QFETCH(QString, settingsKind);
    const StagingPlan plan = planStaging(kind, fullDocument(), "/p/x.gld", request(), "/opt/gd", "/opt/gd/g");
    // Order matters in this comparison: project file first, then slides, then music, then the
    // movie or clip.
    QCOMPARE(targets(plan), files);
    QCOMPARE(plan.exportTextures, exportTextures);
    QCOMPARE(plan.settings.Kind, settingsKind);
    // Removal covers every staged name plus the settings file.
    for (const QString& name : files)
        QVERIFY(plan.packageRemovals.contains(name));
    QVERIFY(plan.packageRemovals.contains("info2.dat"));
}

// The first five lines are the kind followed by the request fields in order; the empty web site
// still takes its own line.
void tst_StagingPlan::settingsFileLines()
{
    const StagingPlan plan = planStaging(SaverKind::VideoMovie, fullDocument(), "/p/x.gld", request(), "/opt/gd", "/g");
    QCOMPARE(SaverSettingsFile::toLines(plan.settings),
             (QStringList{"4", "Ann", "", "a@b.c", "Beach", "1", "1", "1"}));
}

void tst_StagingPlan::missingContentWarnings_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QString>("firstLine");
    QTest::newRow("slide show") << SaverKind::SlideShow << "You have no slides in your project.";
    QTest::newRow("3D") << SaverKind::Scene3D << "You have no textures in your project.";
    QTest::newRow("flash") << SaverKind::FlashMovie << "You have no shockwave file (swf) in your project.";
    QTest::newRow("video") << SaverKind::VideoMovie << "You have no video file (avi) in your project.";
}

void tst_StagingPlan::missingContentWarnings()
{
    QFETCH(SaverKind, kind);
    QFETCH(QString, firstLine);
    ProjectDocument empty = ProjectDocument::atProgramStart();
    const QStringList warning = missingContentWarning(kind, empty);
    // Each warning is two lines, and only the first line differs between kinds.
    QCOMPARE(warning.size(), 2);
    QCOMPARE(warning.first(), firstLine);
    // With content of every kind present, no kind warns.
    QVERIFY(missingContentWarning(kind, fullDocument()).isEmpty());
    // A movie that no longer exists still passes: only the field's text counts.
    ProjectDocument gone = empty;
    gone.FlashMovie = "/nowhere/gone.swf";
    QVERIFY(missingContentWarning(SaverKind::FlashMovie, gone).isEmpty());
}

void tst_StagingPlan::createChecksInOrder_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("webSite");
    QTest::addColumn<bool>("withPictures");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("firstLine");
    // Rows list field problems before picture problems. The "fields before pictures" row lacks
    // both an author and pictures, yet it stays in the dialog with the fill message.
    const QString fill = "Please fill all fields marked *.";
    // A passing check has no warning, so the expected first line is empty.
    QTest::newRow("all filled") << "A" << "T" << "/o" << "" << true << int(CreateCheck::Proceed) << "";
    QTest::newRow("empty title") << "A" << "" << "/o" << "" << true << int(CreateCheck::StayInDialog) << fill;
    QTest::newRow("empty author") << "" << "T" << "/o" << "" << true << int(CreateCheck::StayInDialog) << fill;
    QTest::newRow("empty output") << "A" << "T" << "" << "" << true << int(CreateCheck::StayInDialog) << fill;
    QTest::newRow("fields before pictures") << "" << "T" << "/o" << "" << false << int(CreateCheck::StayInDialog) << fill;
    // Missing pictures close the dialog instead of keeping it open.
    QTest::newRow("no pictures closes") << "A" << "T" << "/o" << "" << false << int(CreateCheck::CloseDialog)
                                        << "You have no pictures in your project. Please add.";
    QTest::newRow("title with slash") << "A" << "a/b" << "/o" << "" << true << int(CreateCheck::StayInDialog)
                                      << "\"a/b\" cannot be the screensaver's title:";
    // Control characters in the free-text fields are refused, just as missing fields are.
    QTest::newRow("line break in web-site") << "A" << "T" << "/o" << "w\nx" << true << int(CreateCheck::StayInDialog)
                                            << "The author/company, web-site and e-mail cannot hold line breaks or "
                                               "other control characters.";
}

void tst_StagingPlan::createChecksInOrder()
{
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QString, output);
    QFETCH(QString, webSite);
    QFETCH(bool, withPictures);
    QFETCH(int, outcome);
    QFETCH(QString, firstLine);
    ProjectDocument d = ProjectDocument::atProgramStart();
    // The chained assignment fills both lists, so the slide show and the 3D saver both find a
    // picture.
    if (withPictures)
        d.Slides = d.Textures = {"/p/1.jpg"};
    // Both picture-based kinds must reach the same outcome from the same input.
    for (SaverKind kind : {SaverKind::SlideShow, SaverKind::Scene3D}) {
        const CreateCheck check = checkCreate(kind, d, {author, webSite, "", title, output});
        QCOMPARE(int(check.outcome), outcome);
        // value(0) yields an empty string for an empty warning, which matches the "" of the
        // Proceed row.
        QCOMPARE(check.warning.value(0), firstLine);
    }
    // Flash and video need no pictures.
    if (!withPictures && outcome == int(CreateCheck::CloseDialog))
        QCOMPARE(int(checkCreate(SaverKind::FlashMovie, d, {author, webSite, "", title, output}).outcome),
                 int(CreateCheck::Proceed));
}

// A 100-character title passes and 101 is refused. The 80-character row is refused even though it
// is shorter, so character count alone does not decide. Blanks or dots inside a title are
// accepted, but a title of only blanks or dots is not.
void tst_StagingPlan::titleRefusals_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("refused");
    QTest::newRow("blank inside") << "My Saver" << false;
    QTest::newRow("quotes and braces") << "\"{Saver}\"; x" << false;
    QTest::newRow("non-ascii letters") << QString::fromUtf8("Été à Zürich") << false;
    QTest::newRow("blanks at the ends") << " Padded " << false;
    QTest::newRow("dots inside") << "a..b" << false;
    QTest::newRow("only blanks") << "   " << true;
    QTest::newRow("dot") << "." << true;
    QTest::newRow("dot dot") << ".." << true;
    QTest::newRow("slash") << "a/b" << true;
    QTest::newRow("backslash") << "a\\b" << true;
    QTest::newRow("line break") << "a\nb" << true;
    QTest::newRow("tab") << "a\tb" << true;
    // U+2028 counts as a line break here, like "\n".
    QTest::newRow("unicode line separator") << QString("a") + QChar(0x2028) + "b" << true;
    QTest::newRow("wildcard star") << "a*" << true;
    QTest::newRow("wildcard question") << "a?" << true;
    QTest::newRow("100 characters") << QString(100, 'x') << false;
    QTest::newRow("101 characters") << QString(101, 'x') << true;
    QTest::newRow("too many bytes") << QString(80, QChar(0x2600)) << true;
}

void tst_StagingPlan::titleRefusals()
{
    QFETCH(QString, title);
    QFETCH(bool, refused);
    // A refusal comes back as non-empty text; an empty result means the title is accepted.
    QCOMPARE(!titleRefusal(title).isEmpty(), refused);
}

void tst_StagingPlan::sameFileNames()
{
    ProjectDocument d = ProjectDocument::atProgramStart();
    // "/a/x.jpg" appears twice, yet only one x.jpg warning is expected, so an identical path is
    // not reported against itself. Slide "/c/y.jpg" and music "/m/y.jpg" clash across lists.
    d.Slides = {"/a/x.jpg", "/b/x.jpg", "/a/x.jpg", "/c/y.jpg"};
    d.MusicFiles = {"/m/y.jpg", "/m/s.mp3"};
    QCOMPARE(sameFileNameWarnings(SaverKind::SlideShow, d),
             (QStringList{"/a/x.jpg and /b/x.jpg have the same file name; the installed screensaver shows the first "
                          "for both.",
                          "/c/y.jpg and /m/y.jpg have the same file name; the installed screensaver shows the first "
                          "for both."}));
    // Slides are not staged for the other kinds.
    QVERIFY(sameFileNameWarnings(SaverKind::VideoMovie, d).isEmpty());
    // The backslash path and "/m/s.mp3" share the name s.mp3. A 3D saver stages no slides, so this
    // is its only clash.
    d.MusicFiles << "C:\\music\\s.mp3";
    QCOMPARE(sameFileNameWarnings(SaverKind::Scene3D, d).size(), 1);
}

void tst_StagingPlan::mediaNamedLikeThePackagesOwnFiles_data()
{
    QTest::addColumn<SaverKind>("kind");
    QTest::addColumn<QStringList>("slides");
    QTest::addColumn<QStringList>("music");
    QTest::addColumn<QStringList>("named"); // the paths warned about
    // The package's own names are info.dat and info2.dat for every kind, matched in any case;
    // vantor.exe is reserved only for the 3D kind.
    const SaverKind slideShow = SaverKind::SlideShow, scene = SaverKind::Scene3D;
    QTest::newRow("slide info.dat") << slideShow << QStringList{"/a/info.dat", "/a/ok.jpg"} << QStringList{}
                                    << QStringList{"/a/info.dat"};
    QTest::newRow("music info2.dat") << scene << QStringList{} << QStringList{"/m/info2.dat"}
                                     << QStringList{"/m/info2.dat"};
    QTest::newRow("any case") << slideShow << QStringList{"/a/INFO.DAT"} << QStringList{} << QStringList{"/a/INFO.DAT"};
    QTest::newRow("3D engine's file") << scene << QStringList{} << QStringList{"/m/vantor.exe"}
                                      << QStringList{"/m/vantor.exe"};
    QTest::newRow("engine's file in a slide show") << slideShow << QStringList{} << QStringList{"/m/vantor.exe"}
                                                   << QStringList{};
    QTest::newRow("slides of a 3D saver are not staged") << scene << QStringList{"/a/info.dat"} << QStringList{}
                                                         << QStringList{};
}

void tst_StagingPlan::mediaNamedLikeThePackagesOwnFiles()
{
    QFETCH(SaverKind, kind);
    QFETCH(QStringList, slides);
    QFETCH(QStringList, music);
    QFETCH(QStringList, named);
    ProjectDocument d = ProjectDocument::atProgramStart();
    d.Slides = slides;
    d.MusicFiles = music;
    QStringList expected;
    // Each expected warning names the full path and then its last component, for example
    // "/a/info.dat" followed by "info.dat".
    for (const QString& path : named)
        expected << QStringLiteral("%1 is named like the screensaver's own file %2; the installed screensaver "
                                   "would lose it.")
                        .arg(path, path.section('/', -1));
    QCOMPARE(sameFileNameWarnings(kind, d), expected);
}

void tst_StagingPlan::missingMedia()
{
    QTemporaryDir dir;
    const QString present = dir.filePath("here.jpg");
    QFile file(present);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ProjectDocument d = ProjectDocument::atProgramStart();
    // The duplicate gone.jpg must be reported once. dir.path() exists but is a folder, and it
    // still counts as missing.
    d.Slides = {present, dir.filePath("gone.jpg"), dir.filePath("gone.jpg"), dir.path()};
    d.MusicFiles = {dir.filePath("gone.mp3")};
    d.Textures = {dir.filePath("gone.png"), present};
    d.FlashMovie = dir.filePath("gone.swf");
    // Results follow staging order: the kind's own media first, then music.
    QCOMPARE(missingMediaFiles(SaverKind::SlideShow, d),
             (QStringList{dir.filePath("gone.jpg"), dir.path(), dir.filePath("gone.mp3")}));
    // The 3D kind checks textures, not slides, so present and the folder slide are ignored.
    QCOMPARE(missingMediaFiles(SaverKind::Scene3D, d), (QStringList{dir.filePath("gone.png"), dir.filePath("gone.mp3")}));
    QCOMPARE(missingMediaFiles(SaverKind::FlashMovie, d),
             (QStringList{dir.filePath("gone.swf"), dir.filePath("gone.mp3")}));
    d.MusicFiles.clear();
    QVERIFY(missingMediaFiles(SaverKind::VideoMovie, d).isEmpty()); // no video at all is another check
}

void tst_StagingPlan::listingQuestionListsAtMostTen()
{
    // Twelve items produce 1 head line, 10 items, 1 "and 2 more" line and 1 question, so 13 lines
    // in all.
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QString::number(i);
    const QStringList lines = listingQuestion("Head:", twelve, "Build anyway?");
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.first(), "Head:");
    QCOMPARE(lines.at(10), "10");
    QCOMPARE(lines.at(11), "and 2 more");
    QCOMPARE(lines.last(), "Build anyway?");
    // An empty head adds no line at all.
    QCOMPARE(listingQuestion({}, {"a", "b"}, "Q?"), (QStringList{"a", "b", "Q?"}));
}

void tst_StagingPlan::saveForBuildEmptiesSlidesAndNamesUnsavedProject()
{
    QTemporaryDir dir;
    // Switches the current folder so that a relative project name for the unsaved document lands
    // in the temporary folder; the old folder is restored afterwards.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    ProjectDocument d = fullDocument();
    NoDialogsHost host;
    ProjectCommands commands(d, host);
    // For a 3D build the slides are emptied, and the unsaved project is named title plus ".gld"
    // without asking the host.
    QVERIFY(saveForBuild(SaverKind::Scene3D, d, commands, "Beach"));
    QDir::setCurrent(previous);
    QVERIFY(d.Slides.isEmpty());
    QCOMPARE(commands.projectPath(), "Beach.gld");
    QCOMPARE(host.saveAsks, 0);
    QVERIFY(QFile::exists(dir.filePath("Beach.gld")));
    // A slide show keeps its slides.
    ProjectDocument slides = fullDocument();
    ProjectCommands again(slides, host);
    // A project that already has a path keeps it, and a slide show keeps its three slides.
    again.setProjectPath(dir.filePath("kept.gld"));
    QVERIFY(saveForBuild(SaverKind::SlideShow, slides, again, "Other"));
    QCOMPARE(slides.Slides.size(), 3);
    QCOMPARE(again.projectPath(), dir.filePath("kept.gld"));
}

// No widgets are used, so no GUI application is created.
QTEST_GUILESS_MAIN(tst_StagingPlan)
#include "tst_stagingplan.moc"
