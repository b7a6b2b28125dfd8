#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programwindows.h"
#include "app/runmode.h"

#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

int main(int argc, char* argv[])
{
    // Before the application object: printing help needs no display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString programName = argc > 0 ? QFileInfo(QString::fromLocal8Bit(argv[0])).fileName() : QString();
    if (const std::optional<QString> text = gd::commandLineInformation(arguments, programName)) {
        QTextStream(stdout) << *text;
        return 0;
    }
    gd::Application app(argc, argv);
    gd::ProgramWindows windows(app.arguments().mid(1));
    gd::TForm1& mainWindow = windows.mainWindow();
    if (!mainWindow.keepsRunning()) {
        // "/a" and a preview window that does not exist: end as soon as the
        // message loop starts.
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
        return app.exec();
    }
    // Closing the main window ends the program, whatever else is open.
    QObject::connect(&mainWindow, &gd::TForm1::closed, &app, [] { QCoreApplication::exit(0); });
    mainWindow.show();
    return app.exec();
}
