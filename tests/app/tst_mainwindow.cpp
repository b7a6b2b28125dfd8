// The editor's frame: menus, navigation, and the project commands as a user
// reaches them.
#include "app/application.h"
#include "app/mainwindow.h"
#include "playback/previewdispatcher.h"
#include "app/programwindows.h"
#include "common/filedrag.h"
#include "common/scripteddialogs.h"
#include "base/linefile.h"
#include "editors/effectslistwindow.h"
#include "editors/numberfield.h"
#include "editors/slidelistview.h"
#include "editors/slideshowpage.h"
#include "project/choicelists.h"
#include "project/projectfile.h"
#include "sceneeditor/sceneeditordialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QToolButton>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace gd;

namespace {

// The menu bar as text: one line per entry, "-" for separators, sub-entries
// indented after their entry.
QStringList describeMenu(const QMenu* menu, const QString& indent = {})
{
    // Walks the menu depth first: a separator becomes "-" and each submenu's entries follow their
    // entry indented two more spaces, e.g. "Step1: design screensaver" then "  Slide show
    // screensaver".
    QStringList lines;
    for (QAction* action : menu->actions()) {
        lines << indent + (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->menu())
            lines << describeMenu(action->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

// Follows path from the menu bar down, matching entry text exactly and skipping separators; when
// two entries share a text the last one wins. Returns null if any step has no match.
QAction* findAction(const QWidget* window, const QStringList& path)
{
    // Assumes the window has a menu bar as a child.
    QList<QAction*> actions = window->findChild<QMenuBar*>()->actions();
    QAction* found = nullptr;
    for (const QString& text : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (!action->isSeparator() && action->text() == text)
                found = action;
        if (!found)
            return nullptr;
        // An entry without a submenu leaves an empty list, so any further text in path finds
        // nothing and the result is null.
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>{};
    }
    return found;
}

// QVERIFY2 fails the running test and returns from this helper only, naming the whole path joined
// with " > ".
void trigger(const QWidget* window, const QStringList& path)
{
    QAction* action = findAction(window, path);
    QVERIFY2(action, qPrintable(path.join(" > ")));
    action->trigger();
}

// An unreadable file and an empty one both give an empty result.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds a push button by object name; null when no child has that name.
QPushButton* button(const QWidget* window, const char* name)
{
    return window->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

// Every test builds its own TForm1 or ProgramWindows with no arguments, so the program opens as
// the editor. ScriptedDialogs is given file answers and records the dialogs and messages asked
// for, and RecordingShell records shell calls, so tests can check them without a user.
class tst_MainWindow : public QObject {
    Q_OBJECT
private slots:
    void menusHaveTheirEntriesInOrder();
    void buttonsHaveTheirCaptions();
    void selectsPagesFromEveryPlace_data();
    void selectsPagesFromEveryPlace();
    void previewSubEntriesSelectThePageThenPreview();
    void musicPageRefusesPreviewAndBuild();
    void exitAndShutDownCloseTheWindow_data();
    void exitAndShutDownCloseTheWindow();
    void sceneEditorOpensModally();
    void sceneEditorTestShowsTheCustomSceneOnThe3DPage();
    void activationClosesTheEffectsList();
    void helpOpensTheHelpFileOrTheTutorial();
    void supportAndHomePagesOpenTheirAddresses();
    void withoutABrowserTheAddressIsShown();
    void untitledSaveAsksOnceThenWritesWithoutAsking();
    void saveAsThenSaveWritesToTheNewName();
    void saveAndSaveAsOfOneStateAreByteIdentical();
    void saveDialogsUseTheProjectFilter();
    void cancelledDialogsChangeNothing();
    void openReadsTheFileAndTitlesTheWindow();
    void openThatFailsKeepsThePreviousDocument_data();
    void openThatFailsKeepsThePreviousDocument();
    void unsavedChangesAreAskedFor_data();
    void unsavedChangesAreAskedFor();
    void untitledChangesAskForTheUntitledProject();
    void standardShortcuts_data();
    void standardShortcuts();
    void f5Previews();
    void saveThatCannotWriteWarnsAndKeepsTheOldFile();
    void newResetsMediaAndTitle();
    void wizardSaveIsTheSaveCommand();
    void slideListHasTheFocusAtStart();
    void openAndNewReachTheSlideShowPage();
    void effectsListOpensUnderItsField();
    void droppedProjectOpens();
    void pathListsFitTheirWidthAfterOpen();
};

void tst_MainWindow::menusHaveTheirEntriesInOrder()
{
    TForm1 window({});
    QStringList menus;
    // The menu bar's top-level entries, read in the order the bar holds them.
    for (QAction* action : window.menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"Project", "Mode", "Wizard", "3D Scene Editor", "Help"}));

    // index selects a top-level menu by its position in the bar: 0 is Project and 2 is Wizard,
    // whose Step1 and Step3 entries each hold four indented kinds.
    auto entries = [&](int index) { return describeMenu(window.menuBar()->actions().at(index)->menu()); };
    QCOMPARE(entries(0), (QStringList{"New", "-", "Open", "-", "Save", "Save as...", "-", "Exit"}));
    QCOMPARE(entries(1),
             (QStringList{"Slide show", "3D screensaver", "Flash screensaver", "Movie screensaver"}));
    QCOMPARE(entries(2), (QStringList{"Step1: design screensaver", "  Slide show screensaver", "  3D screensaver",
                                      "  Flash screensaver", "  Video screensaver", "Step2: add music",
                                      "Step3: preview screensaver", "  Slide show screensaver", "  3D screensaver",
                                      "  Flash screensaver", "  Video screensaver", "Step4: save your project",
                                      "Step5: output installer..."}));
    QCOMPARE(entries(3), QStringList{"Open 3D Scene Editor"});
    QCOMPARE(entries(4), (QStringList{"Help content", "Support", "-", "Home page"}));
    // Only the standard shortcuts of a desktop program (standardShortcuts).
    QStringList withShortcut;
    // Scans every action in the window, including those not placed on any menu, so a shortcut on a
    // hidden action would also appear here.
    for (QAction* action : window.findChildren<QAction*>())
        if (!action->shortcut().isEmpty())
            withShortcut << action->shortcut().toString(QKeySequence::PortableText);
    // Sorted so the check does not depend on the order the actions were created.
    withShortcut.sort();
    QCOMPARE(withShortcut, (QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+Q", "Ctrl+S", "Ctrl+Shift+S", "F1", "F5"}));
}

void tst_MainWindow::buttonsHaveTheirCaptions()
{
    TForm1 window({});
    QStringList modes;
    // Mode buttons are named modeButton0 to modeButton4, and their order matches pages 0 to 4.
    for (int i = 0; i < 5; ++i)
        modes << window.findChild<QPushButton*>(QStringLiteral("modeButton%1").arg(i))->text();
    QCOMPARE(modes, (QStringList{"  SlideShow ", "  3D Saver", "  Flash Saver", "  Video Saver", "  Add Music"}));
    QCOMPARE(button(&window, "previewButton")->text(), QStringLiteral("  Preview / test designed screensaver  "));
    QCOMPARE(button(&window, "buildButton")->text(), QStringLiteral("  Distribution / screensaver installation  "));
    QCOMPARE(button(&window, "shutDownButton")->text(), QStringLiteral("  Shut down Glimmerdeck"));
    // Every push button in the window must have an icon; the message names the button's text.
    for (QPushButton* b : window.findChildren<QPushButton*>())
        QVERIFY2(!b->icon().isNull(), qPrintable(b->text()));
    QCOMPARE(window.pageContainer()->count(), 5);
    QCOMPARE(window.activePage(), EditorPage::SlideShow);
}

void tst_MainWindow::selectsPagesFromEveryPlace_data()
{
    QTest::addColumn<QStringList>("menuPath");
    QTest::addColumn<QString>("modeButton");
    QTest::addColumn<int>("page");

    QTest::newRow("Mode > Slide show") << QStringList{"Mode", "Slide show"} << "" << 0;
    QTest::newRow("Mode > 3D screensaver") << QStringList{"Mode", "3D screensaver"} << "" << 1;
    QTest::newRow("Mode > Flash screensaver") << QStringList{"Mode", "Flash screensaver"} << "" << 2;
    QTest::newRow("Mode > Movie screensaver") << QStringList{"Mode", "Movie screensaver"} << "" << 3;
    QTest::newRow("Step1 > Slide show") << QStringList{"Wizard", "Step1: design screensaver", "Slide show screensaver"} << "" << 0;
    QTest::newRow("Step1 > 3D") << QStringList{"Wizard", "Step1: design screensaver", "3D screensaver"} << "" << 1;
    QTest::newRow("Step1 > Flash") << QStringList{"Wizard", "Step1: design screensaver", "Flash screensaver"} << "" << 2;
    QTest::newRow("Step1 > Video") << QStringList{"Wizard", "Step1: design screensaver", "Video screensaver"} << "" << 3;
    QTest::newRow("Step2: add music") << QStringList{"Wizard", "Step2: add music"} << "" << 4;
    QTest::newRow("button SlideShow") << QStringList{} << "modeButton0" << 0;
    QTest::newRow("button 3D Saver") << QStringList{} << "modeButton1" << 1;
    QTest::newRow("button Flash Saver") << QStringList{} << "modeButton2" << 2;
    QTest::newRow("button Video Saver") << QStringList{} << "modeButton3" << 3;
    QTest::newRow("button Add Music") << QStringList{} << "modeButton4" << 4;
}

void tst_MainWindow::selectsPagesFromEveryPlace()
{
    QFETCH(QStringList, menuPath);
    QFETCH(QString, modeButton);
    QFETCH(int, page);
    TForm1 window({});
    window.document().Slides = {QStringLiteral("/a.jpg")};
    // Start from another page so that the change is seen.
    window.selectPage(page == 4 ? EditorPage::SlideShow : EditorPage::Music);
    // An empty menu path means the data row uses a mode button instead of a menu entry.
    if (menuPath.isEmpty())
        QTest::mouseClick(window.findChild<QPushButton*>(modeButton), Qt::LeftButton);
    else
        trigger(&window, menuPath);
    QCOMPARE(int(window.activePage()), page);
    // The mode button with the page's number must be checked, whichever place selected the page.
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("modeButton%1").arg(page))->isChecked());
    // Selecting a page touches nothing else.
    QCOMPARE(window.document().Slides, QStringList{"/a.jpg"});
}

void tst_MainWindow::previewSubEntriesSelectThePageThenPreview()
{
    const char* entries[] = {"Slide show screensaver", "3D screensaver", "Flash screensaver", "Video screensaver"};
    for (int page = 0; page < 4; ++page) {
        // A fresh window and dialog record for each kind, so every pass expects exactly one
        // message.
        test::ScriptedDialogs dialogs; // an empty project: each kind refuses with its message
        TForm1 window({});
        // Starts on the Music page so each menu entry has to change the page.
        window.selectPage(EditorPage::Music);
        QSignalSpy pressed(button(&window, "previewButton"), &QPushButton::clicked);
        // Counts page changes, to show the entry changed the page once as well as pressing Preview
        // once.
        QSignalSpy pageAtPress(window.pageContainer(), &QStackedWidget::currentChanged);
        trigger(&window, {"Wizard", "Step3: preview screensaver", QString::fromLatin1(entries[page])});
        QCOMPARE(int(window.activePage()), page);
        QCOMPARE(pressed.count(), 1);
        QCOMPARE(pageAtPress.count(), 1); // the page changed before the press
        QCOMPARE(dialogs.messages.size(), 1);
        // An empty project makes every kind refuse; the message must be exactly previewRefusal's
        // lines for that page.
        QCOMPARE(dialogs.messages.first().lines, previewRefusal(EditorPage(page), ProjectDocument{}));
    }
}

void tst_MainWindow::musicPageRefusesPreviewAndBuild()
{
    test::ScriptedDialogs dialogs;
    TForm1 window({});
    window.selectPage(EditorPage::Music);
    window.document().Slides = {QStringLiteral("/a.jpg")}; // whatever the lists hold
    QTest::mouseClick(button(&window, "previewButton"), Qt::LeftButton);
    QTest::mouseClick(button(&window, "buildButton"), Qt::LeftButton);
    // Preview, build and the wizard's installer step are each expected to give the same warning on
    // the Music page.
    trigger(&window, {"Wizard", "Step5: output installer..."});
    QCOMPARE(dialogs.messages.size(), 3);
    for (const auto& message : dialogs.messages) {
        QCOMPARE(message.kind, QStringLiteral("warning"));
        QCOMPARE(message.lines, QStringList{"Select screensaver mode at first"});
    }
    // The mode buttons still lead back to a kind's page.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("modeButton1")), Qt::LeftButton);
    QCOMPARE(window.activePage(), EditorPage::Scene3D);
}

void tst_MainWindow::exitAndShutDownCloseTheWindow_data()
{
    QTest::addColumn<bool>("useMenu");
    QTest::newRow("Project > Exit") << true;
    QTest::newRow("Shut down button") << false;
}

void tst_MainWindow::exitAndShutDownCloseTheWindow()
{
    QFETCH(bool, useMenu);
    TForm1 window({});
    window.show();
    // closed must be emitted exactly once and the window hidden, whether the menu or the button is
    // used.
    QSignalSpy closed(&window, &TForm1::closed);
    if (useMenu)
        trigger(&window, {"Project", "Exit"});
    else
        QTest::mouseClick(button(&window, "shutDownButton"), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!window.isVisible());
}

void tst_MainWindow::sceneEditorOpensModally()
{
    test::ScriptedDialogs dialogs;
    ProgramWindows windows({});
    // The editor reads the custom scene at every showing.
    QTemporaryDir programFolder;
    QVERIFY(QDir(programFolder.path()).mkpath("Profiles"));
    SceneProfileFile::write(programFolder.filePath("Profiles/My 3D Scene.pro"), SceneProfile{});
    windows.sceneEditor().setProgramFolder(programFolder.path());
    TForm1& window = windows.mainWindow();
    window.show();
    bool wasModal = false;
    // The zero-delay timer runs inside the modal loop the menu entry starts; it checks which
    // widget is modal and closes it, so trigger can return.
    QTimer::singleShot(0, &window, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        wasModal = modal == &windows.sceneEditor();
        if (modal)
            modal->close();
    });
    trigger(&window, {"3D Scene Editor", "Open 3D Scene Editor"});
    QVERIFY(wasModal);
    QVERIFY(!windows.sceneEditor().isVisible());
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_MainWindow::sceneEditorTestShowsTheCustomSceneOnThe3DPage()
{
    test::ScriptedDialogs dialogs;
    ProgramWindows windows({});
    TForm1& window = windows.mainWindow();
    window.show();
    window.document().SceneIndex = 3;
    // Emitted directly, as if the scene editor asked for a test run.
    emit windows.sceneEditor().testRequested();
    // Queued, so the editor's own modal loop has ended first.
    QCOMPARE(window.activePage(), EditorPage::SlideShow);
    QTRY_COMPARE(window.activePage(), EditorPage::Scene3D);
    // The project's scene index becomes the custom scene's position, replacing the 3 set above.
    QCOMPARE(window.document().SceneIndex, CustomScenePosition);
}

void tst_MainWindow::activationClosesTheEffectsList()
{
    ProgramWindows windows({});
    TForm1& window = windows.mainWindow();
    window.show();
    // The window must be exposed before activation can be moved between windows.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    windows.effectsList().show();
    QApplication::setActiveWindow(&windows.effectsList());
    QVERIFY(windows.effectsList().isVisible());
    QApplication::setActiveWindow(&window);
    // The list hides once the main window is activated again; QTRY because the activation events
    // arrive later.
    QTRY_VERIFY(!windows.effectsList().isVisible());
}

void tst_MainWindow::helpOpensTheHelpFileOrTheTutorial()
{
    test::RecordingShell shell;
    TForm1 window({});
    const QString folder = QCoreApplication::applicationDirPath();
    const QString helpFile = folder + QStringLiteral("/help.chm");
    // With no help file beside the program, Help content opens a tutorial address over HTTPS.
    QFile::remove(helpFile);

    trigger(&window, {"Help", "Help content"});
    QCOMPARE(shell.calls.size(), 1);
    QVERIFY(shell.calls[0].target.startsWith(QLatin1String("https://")));
    QVERIFY(shell.calls[0].target.contains(QLatin1String("tutorial")));

    // An empty file is enough: only its existence makes Help content open it.
    QFile help(helpFile);
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.close();
    trigger(&window, {"Help", "Help content"});
    // Removed at once so that later tests and runs start without a help file.
    QFile::remove(helpFile);
    QCOMPARE(shell.calls.size(), 2);
    QCOMPARE(shell.calls[1].verb, QStringLiteral("open"));
    QCOMPARE(shell.calls[1].target, helpFile);
    // The file is opened with the "open" verb in the program's own folder.
    QCOMPARE(shell.calls[1].workingFolder, folder);
}

void tst_MainWindow::supportAndHomePagesOpenTheirAddresses()
{
    test::RecordingShell shell;
    TForm1 window({});
    trigger(&window, {"Help", "Support"});
    trigger(&window, {"Help", "Home page"});
    QCOMPARE(shell.calls.size(), 2);
    QVERIFY(shell.calls[0].target.contains(QLatin1String("support")));
    QVERIFY(shell.calls[1].target.startsWith(QLatin1String("https://")));
    QVERIFY(shell.calls[0].target != shell.calls[1].target);
}

void tst_MainWindow::withoutABrowserTheAddressIsShown()
{
    test::RecordingShell shell;
    test::ScriptedDialogs dialogs;
    // The shell reports that nothing took the call, so each command shows its address in an
    // information message instead.
    shell.handsOver = false;
    TForm1 window({});
    for (const char* entry : {"Support", "Home page", "Help content"})
        trigger(&window, {"Help", entry});
    QCOMPARE(shell.calls.size(), 3);
    QCOMPARE(dialogs.messages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(dialogs.messages[i].kind, QStringLiteral("information"));
        // The address is the message's last line, matching the target passed to the shell.
        QCOMPARE(dialogs.messages[i].lines.last(), shell.calls[i].target);
    }
}

void tst_MainWindow::untitledSaveAsksOnceThenWritesWithoutAsking()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("holiday.gld"));
    TForm1 window({});
    // An untitled project has a title starting with a space and "Untitled", followed by the
    // program title.
    QCOMPARE(window.windowTitle(), QStringLiteral(" Untitled - Glimmerdeck"));
    // Only one file answer is queued, so a second save dialog would get none.
    dialogs.fileAnswers << path;
    trigger(&window, {"Project", "Save"});
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(window.projectCommands().projectPath(), path);
    QCOMPARE(window.windowTitle(), QStringLiteral("holiday.gld- Glimmerdeck"));
    QVERIFY(QFile::exists(path));

    window.document().Slides = {QStringLiteral("/b.jpg")};
    trigger(&window, {"Project", "Save"});
    QCOMPARE(dialogs.saveRequests.size(), 1); // no second dialog
    // The file must hold exactly the encoded lines of the document as it now is, including the
    // slide added after the first save.
    QCOMPARE(fileBytes(path), encodeLines(ProjectFile::toLines(window.document())));
}

void tst_MainWindow::saveAsThenSaveWritesToTheNewName()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.gld"));
    const QString second = dir.filePath(QStringLiteral("second.gld"));
    TForm1 window({});
    // Answers are taken in order: Save gets first.gld and Save as gets second.gld.
    dialogs.fileAnswers << first << second;
    trigger(&window, {"Project", "Save"});
    const QByteArray firstBytes = fileBytes(first);
    trigger(&window, {"Project", "Save as..."});
    QCOMPARE(dialogs.saveRequests.size(), 2);
    QCOMPARE(window.windowTitle(), QStringLiteral("second.gld- Glimmerdeck"));
    window.document().BackgroundColour = QStringLiteral("clRed");
    trigger(&window, {"Project", "Save"});
    // After Save as, Save writes to the new name without asking.
    QCOMPARE(dialogs.saveRequests.size(), 2);
    QVERIFY(fileBytes(second).contains("clRed"));
    QCOMPARE(fileBytes(first), firstBytes); // the old name is left alone
}

void tst_MainWindow::saveAndSaveAsOfOneStateAreByteIdentical()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TForm1 window({});
    // A non-ASCII path, so both commands must encode the same text into the same bytes.
    window.document().Slides = {QString::fromUtf8("/pics/été.jpg")};
    window.document().MusicFiles = {QStringLiteral("/m/a.mid")};
    dialogs.fileAnswers << dir.filePath(QStringLiteral("a.gld")) << dir.filePath(QStringLiteral("b.gld"));
    trigger(&window, {"Project", "Save"});
    trigger(&window, {"Project", "Save as..."});
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("a.gld"))), fileBytes(dir.filePath(QStringLiteral("b.gld"))));
}

void tst_MainWindow::saveDialogsUseTheProjectFilter()
{
    test::ScriptedDialogs dialogs;
    TForm1 window({});
    // No file answers are queued, so both dialogs come back empty; only the requests they made are
    // checked.
    trigger(&window, {"Project", "Save as..."});
    trigger(&window, {"Project", "Open"});
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(dialogs.saveRequests[0].title, QStringLiteral("Save screensaver project as..."));
    QCOMPARE(dialogs.saveRequests[0].filter, QStringLiteral("Glimmerdeck project (*.gld)"));
    QCOMPARE(dialogs.saveRequests[0].defaultSuffix, QStringLiteral("gld"));
    QCOMPARE(dialogs.openRequests.size(), 1);
    // An empty title leaves the open dialog with the system's default title.
    QCOMPARE(dialogs.openRequests[0].title, QString()); // the system's own title
    QCOMPARE(dialogs.openRequests[0].filter, QStringLiteral("Glimmerdeck project (*.gld)"));
}

void tst_MainWindow::cancelledDialogsChangeNothing()
{
    test::ScriptedDialogs dialogs;
    // With no answers queued, Open, Save and Save as all end without choosing a file.
    TForm1 window({});
    window.document().Slides = {QStringLiteral("/a.jpg")};
    const ProjectDocument before = window.document();
    trigger(&window, {"Project", "Open"});
    trigger(&window, {"Project", "Save"});
    trigger(&window, {"Project", "Save as..."});
    QCOMPARE(window.document(), before);
    QCOMPARE(window.projectCommands().projectPath(), QString());
    // Cancelling leaves no project path and the untitled title.
    QCOMPARE(window.windowTitle(), QStringLiteral(" Untitled - Glimmerdeck"));
}

void tst_MainWindow::openReadsTheFileAndTitlesTheWindow()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trip.gld"));
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.Slides = {QStringLiteral("/x/1.jpg"), QStringLiteral("/x/2.jpg")};
    stored.Textures = {QStringLiteral("/t/1.png"), QStringLiteral("/t/2.png")};
    stored.SceneIndex = 16;
    ProjectFile::write(path, stored);

    TForm1 window({});
    // Five textures in the editor against two stored, so the open must replace the list rather
    // than merge into it.
    window.document().Textures = {"1", "2", "3", "4", "5"};
    window.selectPage(EditorPage::FlashMovie);
    dialogs.fileAnswers << path;
    trigger(&window, {"Project", "Open"});
    // The whole document must equal what was written, including scene index 16.
    QCOMPARE(window.document(), stored);
    QCOMPARE(window.windowTitle(), QStringLiteral("trip.gld- Glimmerdeck"));
    QCOMPARE(window.projectCommands().projectPath(), path);
    QCOMPARE(window.activePage(), EditorPage::FlashMovie); // the file does not record the kind
}

void tst_MainWindow::openThatFailsKeepsThePreviousDocument_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no such file
    QTest::addColumn<QString>("reason");
    // An empty content means no file is written at all.
    QTest::newRow("missing file") << QByteArray() << QStringLiteral("The file does not exist or cannot be read.");
    // The slides are read, then the slide order is not a number.
    QTest::newRow("fails part-way") << QByteArray("2\r\n/new/1.jpg\r\n/new/2.jpg\r\nrandom\r\n")
                                    << QStringLiteral("Line 4 of the file is not a valid value: it is not a "
                                                      "complete Glimmerdeck project.");
}

void tst_MainWindow::openThatFailsKeepsThePreviousDocument()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.gld"));
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.Slides = {QStringLiteral("/old/a.jpg")};
    stored.MusicFiles = {QStringLiteral("/old/a.mp3")};
    stored.BackgroundColour = QStringLiteral("clRed");
    ProjectFile::write(good, stored);
    const QString bad = dir.filePath(QStringLiteral("bad.gld"));
    if (!content.isEmpty()) {
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TForm1 window({});
    dialogs.fileAnswers << good << bad;
    // Opens the good file first, so the editor has a titled project that the failed open must
    // leave alone.
    trigger(&window, {"Project", "Open"});
    const ProjectDocument before = window.document();
    trigger(&window, {"Project", "Open"});
    QCOMPARE(window.document(), before);
    // One slide in the page's list shows it still holds the good project's slide, not those read
    // before the failure.
    QCOMPARE(window.slideShowPage()->slideList()->count(), 1);
    QCOMPARE(window.windowTitle(), QStringLiteral("good.gld- Glimmerdeck"));
    QCOMPARE(window.projectCommands().projectPath(), good);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warning"));
    // The warning names the file, gives the reason, and says the project in the editor was kept.
    QCOMPARE(dialogs.messages[0].lines,
             (QStringList{QStringLiteral("Cannot open %1").arg(bad), reason,
                          QStringLiteral("The project in the editor was left as it was.")}));
    // A failed open must not mark the kept project as modified.
    QVERIFY(!window.projectCommands().isModified());
    // The next Save writes the project as it was, not a mixture.
    trigger(&window, {"Project", "Save"});
    QCOMPARE(fileBytes(good), encodeLines(ProjectFile::toLines(stored)));
}

void tst_MainWindow::unsavedChangesAreAskedFor_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer"); // UserDialogs::SaveChanges
    // Six actions by three answers give eighteen rows.
    for (const char* action : {"New", "Open", "Exit", "Shut down", "close box", "drop"}) {
        const QByteArray name(action);
        QTest::newRow(name + ", Save") << QString::fromLatin1(action) << int(UserDialogs::SaveChanges::Save);
        QTest::newRow(name + ", Discard") << QString::fromLatin1(action) << int(UserDialogs::SaveChanges::Discard);
        QTest::newRow(name + ", Cancel") << QString::fromLatin1(action) << int(UserDialogs::SaveChanges::Cancel);
    }
}

void tst_MainWindow::unsavedChangesAreAskedFor()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    // The answer travels as an int in the data table and is turned back into the enum here.
    const auto choice = UserDialogs::SaveChanges(answer);
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.gld"));
    const QString other = dir.filePath(QStringLiteral("other.gld"));
    ProjectDocument otherDocument = ProjectDocument::atProgramStart();
    otherDocument.Slides = {QStringLiteral("/other.jpg")};
    ProjectFile::write(other, otherDocument);

    TForm1 window({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dialogs.fileAnswers << path;
    // Saves first so the project has the name work.gld, which the question later shows, and bytes
    // to compare against.
    trigger(&window, {"Project", "Save"});
    const QByteArray saved = fileBytes(path);

    // Nothing changed: nothing is asked (the Open dialog is cancelled).
    QVERIFY(!window.projectCommands().isModified());
    // No changes yet, so Open asks nothing and, with no file answer queued, its dialog is
    // cancelled.
    trigger(&window, {"Project", "Open"});
    QCOMPARE(dialogs.openRequests.size(), 1);
    QVERIFY(dialogs.messages.isEmpty());

    window.document().Slides = {QStringLiteral("/new.jpg")};
    QVERIFY(window.projectCommands().isModified());
    // The answer given to the question every action below must ask exactly once.
    dialogs.saveChangesAnswer = choice;
    QSignalSpy closed(&window, &TForm1::closed);
    if (action == "New") {
        trigger(&window, {"Project", "New"});
    } else if (action == "Open") {
        // Queued for the Open dialog, which is only reached after a Save or Discard answer.
        dialogs.fileAnswers << other;
        trigger(&window, {"Project", "Open"});
    } else if (action == "Exit") {
        trigger(&window, {"Project", "Exit"});
    } else if (action == "Shut down") {
        QTest::mouseClick(button(&window, "shutDownButton"), Qt::LeftButton);
    } else if (action == "close box") {
        window.close();
    } else {
        // Dropping a project file on the slide list is one more way to replace the project.
        QVERIFY(test::dragFiles(window.slideShowPage()->slideList()->viewport(), {QUrl::fromLocalFile(other)})
                    .dropped);
    }
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("saveChanges"));
    QCOMPARE(dialogs.messages[0].lines, QStringList{QStringLiteral("work.gld")});

    // Cancel keeps the changed slides and the open window; the three closing actions emit closed
    // once; New, Open and drop replace the slides.
    const bool cancelled = choice == UserDialogs::SaveChanges::Cancel;
    const bool closes = action == "Exit" || action == "Shut down" || action == "close box";
    if (cancelled) {
        QCOMPARE(window.document().Slides, QStringList{QStringLiteral("/new.jpg")});
        QCOMPARE(closed.count(), 0);
        QVERIFY(window.isVisible());
    } else if (closes) {
        QCOMPARE(closed.count(), 1);
    } else {
        QVERIFY(window.document().Slides != QStringList{QStringLiteral("/new.jpg")});
    }
    // Save writes the changed slides into work.gld; Discard and Cancel leave its bytes as first
    // saved.
    if (choice == UserDialogs::SaveChanges::Save) {
        ProjectDocument written = ProjectDocument::atProgramStart();
        QVERIFY(ProjectFile::read(path, written).ok);
        QCOMPARE(written.Slides, QStringList{QStringLiteral("/new.jpg")});
    } else {
        QCOMPARE(fileBytes(path), saved);
    }
}

void tst_MainWindow::untitledChangesAskForTheUntitledProject()
{
    test::ScriptedDialogs dialogs;
    TForm1 window({});
    window.document().Slides = {QStringLiteral("/new.jpg")};
    // Save of an untitled project asks for a name; cancelling that keeps the work.
    dialogs.saveChangesAnswer = UserDialogs::SaveChanges::Save;
    trigger(&window, {"Project", "New"});
    QCOMPARE(dialogs.messages.size(), 1);
    // An untitled project is named "Untitled" in the question.
    QCOMPARE(dialogs.messages[0].lines, QStringList{QStringLiteral("Untitled")});
    QCOMPARE(dialogs.saveRequests.size(), 1);
    QCOMPARE(window.document().Slides, QStringList{QStringLiteral("/new.jpg")});
}

void tst_MainWindow::standardShortcuts_data()
{
    QTest::addColumn<QStringList>("entry");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("New") << QStringList{"Project", "New"} << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Open") << QStringList{"Project", "Open"} << QKeySequence(Qt::CTRL | Qt::Key_O);
    QTest::newRow("Save") << QStringList{"Project", "Save"} << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Save as") << QStringList{"Project", "Save as..."} << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    QTest::newRow("Exit") << QStringList{"Project", "Exit"} << QKeySequence(Qt::CTRL | Qt::Key_Q);
    // F5 is absent here because it has no menu entry to look up; f5Previews checks it.
    QTest::newRow("Help") << QStringList{"Help", "Help content"} << QKeySequence(Qt::Key_F1);
}

void tst_MainWindow::standardShortcuts()
{
    QFETCH(QStringList, entry);
    QFETCH(QKeySequence, keys);
    TForm1 window({});
    QAction* action = findAction(&window, entry);
    QVERIFY(action);
    QCOMPARE(action->shortcut(), keys);
}

void tst_MainWindow::f5Previews()
{
    test::ScriptedDialogs dialogs;
    TForm1 window({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The key has to reach an active window; QTRY waits because activation arrives as an event.
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    // No slides: the Preview command's refusal shows that it ran.
    QTest::keyClick(&window, Qt::Key_F5);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warning"));
}

void tst_MainWindow::saveThatCannotWriteWarnsAndKeepsTheOldFile()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // A path under folders that do not exist, so the write cannot succeed.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/p.gld"));
    TForm1 window({});
    dialogs.fileAnswers << unwritable;
    trigger(&window, {"Project", "Save"});
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, QStringLiteral("warning"));
    // The warning's first line begins "Cannot save ".
    QVERIFY(dialogs.messages[0].lines.first().startsWith(QLatin1String("Cannot save ")));
    QCOMPARE(window.windowTitle(), QStringLiteral(" Untitled - Glimmerdeck")); // title not updated
    QCOMPARE(window.projectCommands().projectPath(), unwritable); // it points at the file that failed

    // A folder where the file should be: the folder stays untouched.
    const QString blocked = dir.filePath(QStringLiteral("blocked.gld"));
    // A folder at the chosen file name must make Save as fail with a second warning and remain a
    // folder.
    QVERIFY(QDir().mkdir(blocked));
    dialogs.fileAnswers << blocked;
    trigger(&window, {"Project", "Save as..."});
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(QFileInfo(blocked).isDir());
}

void tst_MainWindow::newResetsMediaAndTitle()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TForm1 window({});
    dialogs.fileAnswers << dir.filePath(QStringLiteral("p.gld"));
    trigger(&window, {"Project", "Save"});
    // A reference into the window's document, still read after New, so New is expected to reset
    // that same object rather than replace it.
    ProjectDocument& d = window.document();
    d.Slides = {"/s.jpg"};
    d.Textures = {"/t.png"};
    d.MusicFiles = {"/m.mp3"};
    d.FlashMovie = "/f.swf";
    d.FlashLoop = false;
    d.FlashQualityIndex = 1;
    d.VideoFile = "/v.avi";
    d.VideoLoop = false;
    d.SlideInterval = "900";
    d.SceneIndex = 4;
    window.selectPage(EditorPage::VideoMovie);
    trigger(&window, {"Project", "New"});
    // New empties every media list and both movie paths, turns the loop and menu options on and
    // sets quality to 0.
    QVERIFY(d.Slides.isEmpty() && d.Textures.isEmpty() && d.MusicFiles.isEmpty());
    QVERIFY(d.FlashMovie.isEmpty() && d.VideoFile.isEmpty());
    QVERIFY(d.FlashLoop && d.FlashMenu && d.VideoLoop);
    QCOMPARE(d.FlashQualityIndex, 0);
    // The slide interval, scene index and current page are kept by New.
    QCOMPARE(d.SlideInterval, QStringLiteral("900"));
    QCOMPARE(d.SceneIndex, 4);
    QCOMPARE(window.windowTitle(), QStringLiteral(" Untitled - Glimmerdeck"));
    QCOMPARE(window.projectCommands().projectPath(), QString());
    QCOMPARE(window.activePage(), EditorPage::VideoMovie);
}

void tst_MainWindow::wizardSaveIsTheSaveCommand()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    TForm1 window({});
    dialogs.fileAnswers << dir.filePath(QStringLiteral("w.gld"));
    trigger(&window, {"Wizard", "Step4: save your project"});
    QCOMPARE(window.windowTitle(), QStringLiteral("w.gld- Glimmerdeck"));
    // The second use writes to w.gld without a new dialog, as Save does.
    trigger(&window, {"Wizard", "Step4: save your project"});
    QCOMPARE(dialogs.saveRequests.size(), 1);
}

void tst_MainWindow::slideListHasTheFocusAtStart()
{
    ProgramWindows windows({});
    TForm1& window = windows.mainWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The slide show page is the first page, and its slide list is expected to have keyboard focus
    // once the window is shown.
    QCOMPARE(window.pageContainer()->widget(0), window.slideShowPage());
    QCOMPARE(QApplication::focusWidget(), window.slideShowPage()->slideList());
}

void tst_MainWindow::openAndNewReachTheSlideShowPage()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("show.gld"));
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.Slides = {QStringLiteral("/x/1.jpg"), QStringLiteral("/x/2.jpg")};
    stored.SlideInterval = QStringLiteral("700");
    stored.SelectedEffects = {1, 2};
    ProjectFile::write(path, stored);

    ProgramWindows windows({});
    TForm1& window = windows.mainWindow();
    SlideShowPage* page = window.slideShowPage();
    dialogs.fileAnswers << path;
    trigger(&window, {"Project", "Open"});
    QCOMPARE(page->slideList()->count(), 2);
    QCOMPARE(page->slideList()->item(1)->text(), QStringLiteral("/x/2.jpg"));
    QCOMPARE(page->intervalField()->text(), QStringLiteral("700"));
    // The effects list's check marks follow the opened project's SelectedEffects.
    QCOMPARE(windows.effectsList().checkedPositions(), QList<int>({1, 2}));
    trigger(&window, {"Project", "New"});
    QCOMPARE(page->slideList()->count(), 0);
    // New empties the slide list but keeps the interval field at 700.
    QCOMPARE(page->intervalField()->text(), QStringLiteral("700")); // New keeps the settings
}

void tst_MainWindow::effectsListOpensUnderItsField()
{
    ProgramWindows windows({});
    TForm1& window = windows.mainWindow();
    window.move(40, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Tlistform& list = windows.effectsList();
    // ProgramWindows creates the list hidden; the button on the slide show page shows it.
    QVERIFY(!list.isVisible()); // created hidden
    window.slideShowPage()->effectsListButton()->click();
    QVERIFY(list.isVisible());
    // window edge + group (8, 205 in the page) + field (103, 96 in the group)
    // + 8 across; + page area (57) + field height (21) + 30 down
    QCOMPARE(list.pos(), QPoint(window.x() + 8 + 103 + 8, window.y() + 57 + 205 + 96 + 21 + 30));
    QCOMPARE(list.size(), QSize(190, 193));
    window.slideShowPage()->effectsListButton()->click(); // shown again: still one window, same place
    QCOMPARE(list.pos(), QPoint(window.x() + 119, window.y() + 409));
    QApplication::setActiveWindow(&list);
    QApplication::setActiveWindow(&window);
    // Activating the main window hides the list, as activationClosesTheEffectsList also expects.
    QTRY_VERIFY(!list.isVisible());
    // its check marks survive closing
    list.uncheckAllButton()->click();
    window.slideShowPage()->effectsListButton()->click();
    QVERIFY(list.checkedPositions().isEmpty());
    QVERIFY(window.document().SelectedEffects.isEmpty());
}

void tst_MainWindow::droppedProjectOpens()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // An upper-case .GLD extension must be accepted for a dropped project.
    const QString path = dir.filePath(QStringLiteral("Dropped.GLD"));
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.Slides = {QStringLiteral("/x/1.jpg")};
    ProjectFile::write(path, stored);

    TForm1 window({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // dropped on the slide list: not a picture, so the window behind takes it
    QWidget* target = window.slideShowPage()->slideList()->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    // The enter event must be accepted on the list's viewport even though the file is not a
    // picture.
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(window.document().Slides, stored.Slides);
    QCOMPARE(window.windowTitle(), QStringLiteral("Dropped.GLD- Glimmerdeck"));
    // A dropped project opens without showing the open dialog.
    QVERIFY(dialogs.openRequests.isEmpty());

    // anything else is refused
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt")))});
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    // Sent to the window itself: a .txt file is refused at the enter stage.
    QApplication::sendEvent(&window, &refused);
    QVERIFY(!refused.isAccepted());

    // The other pages that take dropped files leave a project to the window too.
    for (const char* pageName : {"musicPage", "scene3DPage", "flashPage", "videoPage"}) {
        auto* page = window.findChild<QWidget*>(QString::fromLatin1(pageName));
        QVERIFY(page);
        const QString pagePath = dir.filePath(QStringLiteral("%1.gld").arg(QString::fromLatin1(pageName)));
        // Each page's project gets its own slide path, so a drop that opened nothing would leave
        // the previous page's slides and fail the comparison.
        stored.Slides = {QStringLiteral("/x/%1.jpg").arg(QString::fromLatin1(pageName))};
        ProjectFile::write(pagePath, stored);
        QVERIFY2(test::dragFiles(page, {QUrl::fromLocalFile(pagePath)}).dropped, pageName);
        QCOMPARE(window.document().Slides, stored.Slides);
    }
    QVERIFY(dialogs.openRequests.isEmpty());
}

void tst_MainWindow::pathListsFitTheirWidthAfterOpen()
{
    test::ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.gld"));
    const QString deep = QStringLiteral("/a/very/long/folder/name/that/goes/on/and/on/for/a/while/");
    ProjectDocument stored = ProjectDocument::atProgramStart();
    stored.Slides = {deep + "one-picture-with-a-long-name.jpg", deep + "two.jpg"};
    stored.Textures = {deep + "texture-with-a-long-name.png"};
    stored.MusicFiles = {deep + "a-track-with-a-long-name.mp3"};
    ProjectFile::write(path, stored);

    TForm1 window({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    dialogs.fileAnswers << path;
    trigger(&window, {"Project", "Open"});
    // The lists are looked up by these object names: slides, textures and music.
    for (const char* name : {"lv", "textu", "mu"}) {
        auto* list = window.findChild<QListWidget*>(QString::fromLatin1(name));
        QVERIFY2(list, name);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        QStyleOptionViewItem option;
        option.initFrom(list);
        // The first row's size hint after elision must fit the viewport's width, so no row needs
        // horizontal scrolling.
        const QSize row = list->itemDelegate()->sizeHint(option, list->model()->index(0, 0));
        QVERIFY2(row.width() <= list->viewport()->width(), name);
    }
    // Textures show thumbnails as slides do.
    auto* textures = window.findChild<QListWidget*>(QStringLiteral("textu"));
    QCOMPARE(textures->iconSize(), window.slideShowPage()->slideList()->iconSize());
}

int main(int argc, char* argv[])
{
    // The program's own Application object is built here instead of the QApplication that
    // QTEST_MAIN would create.
    Application app(argc, argv);
    tst_MainWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
