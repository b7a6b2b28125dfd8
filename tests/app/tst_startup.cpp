#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programwindows.h"
#include "app/settingsbox.h"
#include "base/failure.h"
#include "distribution/distributiondialog.h"
#include "editors/effectslistwindow.h"
#include "editors/slideshowpage.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>

#include <QTest>

using namespace gd;

namespace {

// Fails in its event handler, as a file or conversion failure would.
class FailingObject : public QObject {
public:
    int eventsSeen = 0;
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            ++eventsSeen;
            throw Failure(QStringLiteral("cannot read"));
        }
        return QObject::event(event);
    }
};

} // namespace

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void createsTheWindowsInOrder();
    void otherModesCreateTheOtherWindowsWhenFirstAsked_data();
    void otherModesCreateTheOtherWindowsWhenFirstAsked();
    void editorWindowStartsUntitledAndFixed();
    void runModeIsFixedAtCreation_data();
    void runModeIsFixedAtCreation();
    void passwordSwitchEndsTheProgram();
    void failureEndsOnlyItsHandler();
};

void tst_Startup::createsTheWindowsInOrder()
{
    ProgramWindows windows({});
    QCOMPARE(windows.creationOrder(),
             (QStringList{"TForm1", "Tlistform", "TForm2", "TForm9", "Tvi", "TForm10", "TFormflash",
                          "Tvideoform", "TResForm", "TScEdit"}));
    // Only the main window is shown by the message loop; the rest start hidden.
    QVERIFY(!windows.effectsList().isVisible());
    QVERIFY(windows.mainWindow().slideShowPage());
    QVERIFY(windows.mainWindow().menuWidget());
}

// The settings box and the installed saver show only the main window, and
// none of the editor's menus, pages or buttons: they are not made at start.
// Asked for, the other windows come all at once, in the editor's order, wired
// as the editor's (the progress window's creation sets the output folder).
void tst_Startup::otherModesCreateTheOtherWindowsWhenFirstAsked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("settings") << QStringList{"/c"};
    QTest::newRow("saver") << QStringList{"/s"};
    QTest::newRow("preview of a window that does not exist") << QStringList{"/p", "0x7ffffff0"};
    QTest::newRow("password change, which ends at once") << QStringList{"/a", "123"};
}

void tst_Startup::otherModesCreateTheOtherWindowsWhenFirstAsked()
{
    QFETCH(QStringList, arguments);
    ProgramWindows windows(arguments);
    QCOMPARE(windows.creationOrder(), QStringList{"TForm1"});
    TForm1& main = windows.mainWindow();
    const bool password = arguments.first() == "/a";
    QCOMPARE(main.slideShowPage() != nullptr, password); // "/a" is the editor's mode
    if (!password) {
        QVERIFY(!main.menuWidget());
        for (QPushButton* button : main.findChildren<QPushButton*>())
            QVERIFY2(main.settingsBox() && main.settingsBox()->isAncestorOf(button), qPrintable(button->objectName()));
        QCOMPARE(main.pageContainer()->count(), 5); // the active page still says which kind plays
    }

    const auto* output = windows.distributionDialog().findChild<QLineEdit*>("outputFolder");
    QCOMPARE(windows.creationOrder(),
             (QStringList{"TForm1", "Tlistform", "TForm2", "TForm9", "Tvi", "TForm10", "TFormflash",
                          "Tvideoform", "TResForm", "TScEdit"}));
    QVERIFY(output);
    QCOMPARE(output->text(), QCoreApplication::applicationDirPath() + "/Output");
    QVERIFY(!windows.effectsList().isVisible());
    windows.sceneEditor(); // created once only
    QCOMPARE(windows.creationOrder().size(), 10);
}

void tst_Startup::editorWindowStartsUntitledAndFixed()
{
    TForm1 window({});
    QCOMPARE(window.windowTitle(), QStringLiteral(" Untitled - Glimmerdeck"));
    QCOMPARE(Application::title(), QStringLiteral("Glimmerdeck"));
    QCOMPARE(window.size(), TForm1::EditorClientSize);
    QCOMPARE(window.minimumSize(), window.maximumSize()); // the user cannot resize it
    QCOMPARE(window.palette().color(QPalette::Window), QColor(234, 233, 215));
    QCOMPARE(window.folders().ProgramFolder, QCoreApplication::applicationDirPath());
}

void tst_Startup::runModeIsFixedAtCreation_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("mode");
    QTest::newRow("editor") << QStringList{} << int(RunMode::Editor);
    QTest::newRow("settings") << QStringList{"/c:123"} << int(RunMode::Settings);
    QTest::newRow("unknown switch is the editor") << QStringList{"/x"} << int(RunMode::Editor);
}

void tst_Startup::runModeIsFixedAtCreation()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, mode);
    TForm1 window(arguments);
    QCOMPARE(int(window.runMode()), mode);
    QCOMPARE(window.launchSwitch(), arguments.value(0).toLower());
    QVERIFY(window.keepsRunning());
}

void tst_Startup::passwordSwitchEndsTheProgram()
{
    TForm1 window({QStringLiteral("/a"), QStringLiteral("123")});
    QCOMPARE(window.runMode(), RunMode::Editor);
    QCOMPARE(window.hostDecision().action, HostAction::ChangePassword);
    QVERIFY(!window.keepsRunning());
}

void tst_Startup::failureEndsOnlyItsHandler()
{
    FailingObject object;
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    // Both events were delivered: the first failure did not stop the loop.
    QCOMPARE(object.eventsSeen, 2);
}

int main(int argc, char* argv[])
{
    Application app(argc, argv);
    tst_Startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
