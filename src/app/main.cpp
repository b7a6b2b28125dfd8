#include "app/application.h"
#include "app/mainwindow.h"
#include "app/programwindows.h"

#include <QTimer>

int main(int argc, char* argv[])
{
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
