// The yardstick of start-up times: an empty Qt Widgets main window, the least
// a Qt 6 program does before its first window is on screen.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(640, 480);
    window.show();
    return app.exec();
}
