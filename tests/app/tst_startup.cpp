#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programwindows.h"
#include "base/failure.h"
#include "editors/effectslistwindow.h"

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
