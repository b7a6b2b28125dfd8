// A stand-in for vantor.exe in the launch tests: records how it was started
// (arguments and working folder, into "launch.txt" there; the parent and
// host window it was given, into "launch-environment.txt"), shows a window
// titled "Started" for FAKE_ENGINE_LIFETIME_MS (default 1000) and ends. With
// FAKE_ENGINE_DELAY_MS its window comes that late, as on a loaded machine.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QFile record(QDir::currentPath() + QStringLiteral("/launch.txt"));
    if (record.open(QIODevice::WriteOnly)) {
        record.write(QCoreApplication::arguments().mid(1).join(QLatin1Char(' ')).toUtf8() + '\n');
        record.write(QDir::currentPath().toUtf8() + '\n');
        record.close();
    }
    QFile environment(QDir::currentPath() + QStringLiteral("/launch-environment.txt"));
    if (environment.open(QIODevice::WriteOnly)) {
        environment.write(qgetenv("GLIMMERDECK_ENGINE_PARENT") + '\n');
        environment.write(qgetenv("GLIMMERDECK_ENGINE_WINDOW") + '\n');
        environment.close();
    }
    QWidget window;
    window.setWindowTitle(QStringLiteral("Started"));
    window.resize(64, 48);
    const int lifetime = qEnvironmentVariableIsSet("FAKE_ENGINE_LIFETIME_MS")
        ? qEnvironmentVariableIntValue("FAKE_ENGINE_LIFETIME_MS") : 1000;
    QTimer::singleShot(qEnvironmentVariableIntValue("FAKE_ENGINE_DELAY_MS"), &window, [&] {
        window.show();
        QTimer::singleShot(lifetime, &app, &QCoreApplication::quit);
    });
    return app.exec();
}
