// The distribution dialog and the progress window as a user drives them, from
// the build command to the question after a finished installer.
#include "fakeprogramfolder.h"

#include "app/mainwindow.h"
#include "app/programwindows.h"
#include "common/scripteddialogs.h"
#include "distribution/buildprogresswindow.h"
#include "distribution/distributiondialog.h"
#include "editors/slidelistview.h"
#include "editors/slideshowpage.h"
#include "project/projectfile.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace gd;
using namespace gd::test;

namespace {

void type(QWidget* dialog, const char* field, const QString& text)
{
    // Looks for the edit by object name anywhere under dialog. A failed QVERIFY here records the
    // failure and returns from this helper only.
    auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
    QVERIFY(edit);
    edit->setText(text);
}

void press(QWidget* dialog, const char* button)
{
    // click() emits the button's signals synchronously, so whatever they open, a modal loop
    // included, runs before press returns.
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
    QVERIFY(b);
    b->click();
}

// Runs steps inside the modal loops, one after the other, as soon as each one's
// condition holds.
class Steps : public QObject {
public:
    // ready is polled until it is true, and act then runs once.
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    // Polling starts at construction, so the steps are armed before the test calls the command
    // that opens the first modal window.
    explicit Steps(QList<Step> steps) : m_steps(std::move(steps)) { poll(); }
    // Becomes true once every step has acted, and tests check it after the command returns.
    bool done() const { return m_steps.isEmpty(); }

private:
    // A fresh single-shot timer for every poll: a step's action may open a
    // modal window, and a timer does not fire again while its own slot runs.
    void poll()
    {
        // With no steps left, no new timer is scheduled and polling stops.
        if (m_steps.isEmpty())
            return;
        QTimer::singleShot(10, this, [this] {
            // The next poll is scheduled before act runs, so that when act blocks in a nested
            // modal loop, the pending timer keeps later steps firing inside it.
            poll();
            // Only the first step is tried on each tick. Taking it off the list before act means a
            // nested poll moves on to the next step instead of running this one again.
            if (!m_steps.isEmpty() && m_steps.first().ready()) {
                const Step step = m_steps.takeFirst();
                step.act();
            }
        });
    }

    // The pending steps in order, one fewer each time a step acts.
    QList<Step> m_steps;
};

// The user's two steps of a build: type the required fields and press
// " Create!"; once the installer is done, press " OK".
template <typename F>
QList<Steps::Step> buildSteps(F& f, const QString& title, std::function<void()> beforeOk = {})
{
    // title is captured by value because the caller's string may be a temporary gone before the
    // step runs. f is captured by reference and must outlive the Steps. The template keyword
    // before findChild is needed because f's type is a template parameter. beforeOk runs while the
    // progress window is still open.
    return {
        {[&f] { return f.dialog().isVisible(); },
         [&f, title] {
             type(&f.dialog(), "author", "Ann");
             type(&f.dialog(), "title", title);
             press(&f.dialog(), "abcPicBtn6");
         }},
        {[&f] { return f.progress().template findChild<QPushButton*>("abcPicBtn3vv")->isEnabled(); },
         [&f, beforeOk] {
             if (beforeOk)
                 beforeOk();
             press(&f.progress(), "abcPicBtn3vv");
         }},
    };
}

// Members are built in declaration order, so dialogs, shell and folder exist before
// ProgramWindows. Tests read what was shown from dialogs.messages and what was opened from
// shell.calls.
struct Fixture {
    ScriptedDialogs dialogs;
    RecordingShell shell;
    FakeProgramFolder folder;
    QTemporaryDir media;
    ProgramWindows windows{QStringList{}};

    Fixture()
    {
        // Folders are derived from the saver script's path, so builds use this folder's compiler
        // script and write into its Output.
        ExecutableFolders folders = ExecutableFolders::fromExecutablePath(folder.saver());
        windows.distributionDialog().setProgramFolders(folders);
        windows.distributionDialog().setOutputFolder(folder.output());
        windows.buildProgress().packageBuilder().setTiming(20, 300);
    }
    QString make(const QString& name)
    {
        // Creates a one-byte file and returns its path. A name with a subfolder needs that
        // subfolder made first.
        QFile file(media.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        return file.fileName();
    }
    TForm9& dialog() { return windows.distributionDialog(); }
    TForm10& progress() { return windows.buildProgress(); }
    TForm1& main() { return windows.mainWindow(); }
};

} // namespace

class tst_DistributionDialog : public QObject {
    Q_OBJECT
private slots:
    void buildCommandChecksTheOpenKind();
    void defaultOutputFolderAndCaptions();
    void emptyFieldsKeepTheDialogOpen();
    void slideShowBuildToTheInstallQuestion_data();
    void slideShowBuildToTheInstallQuestion();
    void sameFileNamesAnsweredNoGoesBack();
    void outputFolderIsNamedWhenItCannotBeOpened();
    void scene3DProjectIsSavedWithoutSlides();
    void missingMediaAreListedBeforeTheBuild_data();
    void missingMediaAreListedBeforeTheBuild();
    void anyStagingFailureEndsTheBuild_data();
    void anyStagingFailureEndsTheBuild();
    void runningBuildCanBeCancelled();
    void failedCompileCanBeClosed();
};

void tst_DistributionDialog::buildCommandChecksTheOpenKind()
{
    // The Music page gives one message. The Flash page, with no movie in the document, gives the
    // two-line swf message. Neither opens the dialog.
    Fixture f;
    f.main().selectPage(EditorPage::Music);
    f.main().buildCommand();
    f.main().selectPage(EditorPage::FlashMovie);
    f.main().buildCommand();
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.at(0).lines, QStringList{"Select screensaver mode at first"});
    QCOMPARE(f.dialogs.messages.at(1).lines,
             (QStringList{"You have no shockwave file (swf) in your project.",
                          "Please open Flash Shockwave File to make screensaver"}));
    QVERIFY(!f.dialog().isVisible());
}

void tst_DistributionDialog::defaultOutputFolderAndCaptions()
{
    // Without a Fixture, the output folder defaults to Output under the running program's own
    // folder.
    ProgramWindows windows{QStringList{}};
    QCOMPARE(windows.distributionDialog().request().OutputFolder,
             ExecutableFolders::ofRunningProgram().ProgramFolder + "/Output");
    QCOMPARE(windows.distributionDialog().windowTitle(), " Distribute screensaver");
    QCOMPARE(windows.buildProgress().windowTitle(), "Making installer...");
    // abcPicBtn3vv starts disabled before any build.
    QVERIFY(!windows.buildProgress().findChild<QPushButton*>("abcPicBtn3vv")->isEnabled());
}

void tst_DistributionDialog::emptyFieldsKeepTheDialogOpen()
{
    Fixture f;
    f.main().document().Slides = {f.make("one.jpg")};
    f.main().selectPage(EditorPage::SlideShow);
    // The title is left empty, so abcPicBtn6 shows one message and keeps the dialog open. The
    // second step, ready at once, then presses abcPicBtn1 to leave.
    Steps steps({
        {[&] { return f.dialog().isVisible(); },
         [&] {
             type(&f.dialog(), "author", "Ann");
             press(&f.dialog(), "abcPicBtn6");
         }},
        {[] { return true; },
         [&] {
             QVERIFY(f.dialog().isVisible());
             press(&f.dialog(), "abcPicBtn1");
         }},
    });
    f.main().buildCommand();
    QVERIFY(steps.done());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().lines, QStringList{"Please fill all fields marked *."});
    // No build ran, so nothing was written to the program folder.
    QVERIFY(!QFileInfo::exists(f.folder.filePath("showafterinst.txt")));
    // What was typed is still there next time.
    QCOMPARE(f.dialog().request().Author, "Ann");
}

void tst_DistributionDialog::slideShowBuildToTheInstallQuestion_data()
{
    QTest::addColumn<bool>("install");
    QTest::newRow("yes runs the installer") << true;
    QTest::newRow("no opens the output folder") << false;
}

void tst_DistributionDialog::slideShowBuildToTheInstallQuestion()
{
    QFETCH(bool, install);
    Fixture f;
    // true runs the installer through the shell, false opens the output folder.
    f.dialogs.questionAnswer = install;
    f.main().document().Slides = {f.make("one.jpg")};
    f.main().selectPage(EditorPage::SlideShow);
    const QString previous = QDir::currentPath();
    // The working folder is switched so that the unsaved project's save lands in a temporary
    // folder, and it is restored right after the command.
    QDir::setCurrent(f.media.path());
    int progressWhenDone = -1;
    QString captionWhenDone;
    // The progress and caption are read after the build finishes but before abcPicBtn3vv closes
    // the window.
    Steps steps(buildSteps(f, "My Saver", [&] {
        progressWhenDone = f.progress().progress();
        captionWhenDone = f.progress().windowTitle();
    }));
    f.main().buildCommand();
    QDir::setCurrent(previous);
    QVERIFY(steps.done());
    QCOMPARE(progressWhenDone, 100);
    QCOMPARE(captionWhenDone, " Successfully done.");
    // Never saved: saved as the title in the working folder, without a dialog.
    QVERIFY(QFileInfo::exists(f.media.filePath("My Saver.gld")));
    QVERIFY(f.dialogs.saveRequests.isEmpty());
    QCOMPARE(f.dialogs.messages.last().lines,
             (QStringList{"Screensaver successfully distributed.", "Do you want install to your computer?"}));
    // Exactly one shell call either way: open on the installer with the output folder as working
    // folder, or explore on the output folder.
    QCOMPARE(f.shell.calls.size(), 1);
    const RecordingShell::Call call = f.shell.calls.first();
    if (install) {
        QCOMPARE(call.verb, "open");
        QCOMPARE(call.target, f.folder.output() + "/My Saver_setup.exe");
        QCOMPARE(call.workingFolder, f.folder.output());
    } else {
        QCOMPARE(call.verb, "explore");
        QCOMPARE(call.target, f.folder.output());
    }
    QVERIFY(!f.dialog().isVisible() && !f.progress().isVisible());
    QCOMPARE(f.dialogs.messages.last().kind, "question"); // the shell took it: nothing more to say
    // After closing, the progress window is back at 0 with its first caption, while the dialog
    // keeps the title typed before.
    QCOMPARE(f.progress().progress(), 0);
    QCOMPARE(f.progress().windowTitle(), "Making installer...");
    QCOMPARE(f.dialog().request().Title, "My Saver");
}

void tst_DistributionDialog::outputFolderIsNamedWhenItCannotBeOpened()
{
    Fixture f;
    f.dialogs.questionAnswer = false; // do not install: the folder is to be shown
    f.shell.handsOver = false;        // no file manager
    f.main().document().Slides = {f.make("one.jpg")};
    f.main().selectPage(EditorPage::SlideShow);
    f.main().projectCommands().setProjectPath(f.media.filePath("s.gld"));
    QString shownInProgress;
    // The message label is read while the progress window is still open, and it must name the
    // output folder.
    Steps steps(buildSteps(f, "Shown", [&] { shownInProgress = f.progress().findChild<QLabel*>("message")->text(); }));
    f.main().buildCommand();
    QVERIFY(steps.done());
    QVERIFY2(shownInProgress.contains(f.folder.output()), qPrintable(shownInProgress));
    // When the shell does not take the folder, an information message names it instead.
    QCOMPARE(f.dialogs.messages.last().kind, "information");
    QCOMPARE(f.dialogs.messages.last().lines, (QStringList{"The installer is in the folder:", f.folder.output()}));
}

void tst_DistributionDialog::sameFileNamesAnsweredNoGoesBack()
{
    Fixture f;
    f.dialogs.questionAnswer = false;
    QDir(f.media.path()).mkpath("b");
    // Two slides named one.jpg in different folders, so a question is asked, and answering no
    // returns to the dialog.
    f.main().document().Slides = {f.make("one.jpg"), f.make("b/one.jpg")};
    f.main().selectPage(EditorPage::SlideShow);
    bool stillOpen = false;
    Steps steps({
        {[&] { return f.dialog().isVisible(); },
         [&] {
             type(&f.dialog(), "author", "Ann");
             type(&f.dialog(), "title", "Twice");
             press(&f.dialog(), "abcPicBtn6");
             // Read right after the press, when the question has already been answered no inside
             // it.
             stillOpen = f.dialog().isVisible();
             press(&f.dialog(), "abcPicBtn1");
         }},
    });
    f.main().buildCommand();
    QVERIFY(stillOpen);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.first().kind, "question");
    QCOMPARE(f.dialogs.messages.first().lines,
             (QStringList{QStringLiteral("%1 and %2 have the same file name; the installed screensaver shows the "
                                         "first for both.")
                              .arg(f.media.filePath("one.jpg"), f.media.filePath("b/one.jpg")),
                          "Build anyway?"}));
    // Declining the question means no build starts.
    QVERIFY(!QFileInfo::exists(f.folder.filePath("showafterinst.txt")));
}

void tst_DistributionDialog::scene3DProjectIsSavedWithoutSlides()
{
    Fixture f;
    // The texture export is replaced by one that does nothing, so the 3D build needs no picture
    // work.
    f.progress().packageBuilder().setTextureExport([](const ProjectDocument&, const QString&) {});
    SlideShowPage* slides = f.main().slideShowPage();
    slides->appendSlides({f.make("old.jpg"), f.make("older.jpg")});
    // The second slide is selected, so the page has a current row that would point past an emptied
    // list.
    slides->slideList()->setCurrentRow(1);
    f.main().document().Textures = {f.make("t.jpg")};
    f.main().selectPage(EditorPage::Scene3D);
    const QString project = f.media.filePath("scene.gld");
    f.main().projectCommands().setProjectPath(project);
    Steps steps(buildSteps(f, "Scene"));
    f.main().buildCommand();
    QVERIFY(steps.done());
    ProjectDocument saved = ProjectDocument::atProgramStart();
    QVERIFY(ProjectFile::read(project, saved).ok);
    // A 3D build saves the project with the slides removed and the textures kept.
    QVERIFY(saved.Slides.isEmpty());
    QCOMPARE(saved.Textures.size(), 1);
    // The slide page lists what the document now holds, so its commands
    // cannot reach past the emptied list.
    QCOMPARE(slides->slideList()->count(), 0);
    f.main().selectPage(EditorPage::SlideShow);
    // Each slide command is pressed on the empty list. None may change the document or mark the
    // project modified.
    for (const char* command : {"moveUpButton", "moveDownButton", "editSlideButton", "deleteSlideButton"})
        press(slides, command);
    QVERIFY(f.main().document().Slides.isEmpty());
    QVERIFY(!f.main().projectCommands().isModified());
}

void tst_DistributionDialog::missingMediaAreListedBeforeTheBuild_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("no goes back") << false;
    QTest::newRow("yes builds") << true;
}

void tst_DistributionDialog::missingMediaAreListedBeforeTheBuild()
{
    QFETCH(bool, goOn);
    Fixture f;
    f.dialogs.questionAnswer = goOn;
    const QString gone = f.media.filePath("gone.jpg");
    // gone.jpg is never created, so it is the one file the question lists.
    f.main().document().Slides = {f.make("here.jpg"), gone};
    f.main().selectPage(EditorPage::SlideShow);
    f.main().projectCommands().setProjectPath(f.media.filePath("s.gld"));
    bool stillOpen = false;
    QList<Steps::Step> script{
        {[&] { return f.dialog().isVisible(); },
         [&] {
             type(&f.dialog(), "author", "Ann");
             type(&f.dialog(), "title", "Gone");
             press(&f.dialog(), "abcPicBtn6");
             // With no as the answer, the dialog must still be up with no progress window, and
             // abcPicBtn1 then closes it.
             stillOpen = f.dialog().isVisible() && !f.progress().isVisible();
             if (stillOpen)
                 press(&f.dialog(), "abcPicBtn1");
         }},
    };
    // Only when the build goes on does a second step wait for abcPicBtn3vv and close the progress
    // window.
    if (goOn)
        script << Steps::Step{[&] { return f.progress().findChild<QPushButton*>("abcPicBtn3vv")->isEnabled(); },
                              [&] { press(&f.progress(), "abcPicBtn3vv"); }};
    Steps steps(script);
    f.main().buildCommand();
    QVERIFY(steps.done());
    QCOMPARE(f.dialogs.messages.first().kind, "question");
    QCOMPARE(f.dialogs.messages.first().lines,
             (QStringList{"These files of the project no longer exist:", gone,
                          "The screensaver will not show them. Build anyway?"}));
    // The installer exists exactly when the question was answered yes.
    QCOMPARE(QFileInfo::exists(f.folder.output() + "/Gone_setup.exe"), goOn);
}

void tst_DistributionDialog::anyStagingFailureEndsTheBuild_data()
{
    // thrown picks what the texture export throws: 0 gives std::bad_alloc, 1 gives
    // std::length_error, and any other value the int 42. reason is the second line the user is
    // then shown.
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QString>("reason");
    QTest::newRow("out of memory") << 0 << "There is not enough memory (a picture may be too large).";
    QTest::newRow("standard exception") << 1 << "vector too long";
    QTest::newRow("anything else") << 2 << "An unexpected error stopped the staging.";
}

void tst_DistributionDialog::anyStagingFailureEndsTheBuild()
{
    QFETCH(int, thrown);
    QFETCH(QString, reason);
    Fixture f;
    // Each kind, including a thrown int, must be caught and reported, and the builder must end up
    // stopped.
    f.progress().packageBuilder().setTextureExport([thrown](const ProjectDocument&, const QString&) {
        if (thrown == 0)
            throw std::bad_alloc();
        if (thrown == 1)
            throw std::length_error("vector too long");
        throw 42;
    });
    f.main().document().Textures = {f.make("huge.jpg")};
    f.main().selectPage(EditorPage::Scene3D);
    f.main().projectCommands().setProjectPath(f.media.filePath("scene.gld"));
    QString caption;
    Steps steps(buildSteps(f, "Huge", [&] { caption = f.progress().windowTitle(); }));
    f.main().buildCommand();
    QVERIFY(steps.done()); // OK worked and the window closed
    QVERIFY(!f.progress().isVisible());
    // The caption was read after the failure, while the window was still open.
    QCOMPARE(caption, " Installer not made");
    QCOMPARE(f.dialogs.messages.last().lines, (QStringList{"The installer cannot be built:", reason}));
    QVERIFY(!f.progress().packageBuilder().isRunning());
}

void tst_DistributionDialog::runningBuildCanBeCancelled()
{
    Fixture f;
    // A compiler that has begun its installer and works on.
    FakeProgramFolder::writeExecutable(
        f.folder.compiler(), "#!/bin/sh\n"
                             "out=$(sed -n 's/^OutputDir=//p' \"$1\" | tr -d '\\r')\n"
                             "printf half > \"$out/.Clip_setup.exe.a1B2c3\"\n"
                             "echo $$ > \"$out/pid\"\n"
                             "exec sleep 60\n");
    f.main().document().VideoFile = f.make("clip.avi");
    f.main().selectPage(EditorPage::VideoMovie);
    f.main().projectCommands().setProjectPath(f.media.filePath("v.gld"));
    // The compiler script writes its process id here after it has started. The cancel step waits
    // for a non-empty file rather than a fixed delay.
    const QString pidFile = f.folder.output() + "/pid";
    Steps steps({
        {[&] { return f.dialog().isVisible(); },
         [&] {
             type(&f.dialog(), "author", "Ann");
             type(&f.dialog(), "title", "Clip");
             press(&f.dialog(), "abcPicBtn6");
         }},
        {[&] { return QFileInfo::exists(pidFile) && QFileInfo(pidFile).size() > 0; },
         [&] {
             // cancelBuild must be enabled while the compiler runs.
             QVERIFY(f.progress().findChild<QPushButton*>("cancelBuild")->isEnabled());
             press(&f.progress(), "cancelBuild");
         }},
    });
    f.main().buildCommand();
    QVERIFY(steps.done());
    QVERIFY(!f.progress().isVisible() && !f.dialog().isVisible());
    QVERIFY(!f.progress().packageBuilder().isRunning());
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const QString process = QString::fromLatin1(pid.readAll().trimmed());
    QVERIFY(!process.isEmpty());
    // No /proc entry for the recorded id means the compiler process was ended and not left
    // sleeping.
    QVERIFY2(!QFileInfo::exists("/proc/" + process), "the compiler still runs");
    // Both the hidden, partly written installer and any final installer must be gone, as must the
    // staging folder under temp.
    QVERIFY(!QFileInfo::exists(f.folder.output() + "/.Clip_setup.exe.a1B2c3"));
    QVERIFY(!QFileInfo::exists(f.folder.output() + "/Clip_setup.exe"));
    QVERIFY(!QFileInfo::exists(f.folder.filePath("temp")));
    // No warning: the user asked for it.
    for (const auto& message : f.dialogs.messages)
        QVERIFY(message.kind != "warning");
}

void tst_DistributionDialog::failedCompileCanBeClosed()
{
    Fixture f;
    // Prints one line to stdout and exits 1, and that line must appear in the warning after the
    // exit status.
    FakeProgramFolder::writeExecutable(f.folder.compiler(), "#!/bin/sh\necho 'line 3: bad entry'\nexit 1\n");
    f.main().document().VideoFile = f.make("clip.avi");
    f.main().selectPage(EditorPage::VideoMovie);
    f.main().projectCommands().setProjectPath(f.media.filePath("v.gld"));
    QString caption;
    Steps steps(buildSteps(f, "Clip", [&] { caption = f.progress().windowTitle(); }));
    f.main().buildCommand();
    QVERIFY(steps.done());
    QCOMPARE(caption, " Installer not made");
    const auto warning = f.dialogs.messages.last();
    QCOMPARE(warning.kind, "warning");
    QCOMPARE(warning.lines, (QStringList{"The installer compiler failed (exit status 1).", "line 3: bad entry"}));
    // No shell call: after a failure, neither the installer nor the folder is opened.
    QVERIFY(f.shell.calls.isEmpty());
    QVERIFY(!QFileInfo::exists(f.folder.filePath("temp")));
}

QTEST_MAIN(tst_DistributionDialog)
#include "tst_distributiondialog.moc"
