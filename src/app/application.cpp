#include "app/application.h"

#include "base/failureguard.h"

namespace gd {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Glimmerdeck"));
    setApplicationDisplayName(QStringLiteral("Glimmerdeck"));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runGuarded("event handler", [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace gd
