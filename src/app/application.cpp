#include "app/application.h"

#include "app/skin.h"
#include "base/failureguard.h"

namespace gd {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setTitle(QStringLiteral("Glimmerdeck"));
    applySkin();
}

// The application name is the title; the display name stays unset because the
// X11 backend would append it to every window title.
void Application::setTitle(const QString& title)
{
    setApplicationName(title);
}

QString Application::title()
{
    return applicationName();
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    runGuarded("event handler", [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

} // namespace gd
