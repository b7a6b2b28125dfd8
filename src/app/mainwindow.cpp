#include "app/mainwindow.h"

#include "base/failureguard.h"
#include "base/programrandom.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

namespace gd {

const QColor TForm1::WindowColour{234, 233, 215};

TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TForm1"));
    createComponents();
    // The host applies its switch handling once the components exist, before
    // the creation handler runs.
    m_hostDecision = classifyHostArguments(arguments);
    runGuarded("screensaver host", [&] {
        if (!applyHostDecision(this, m_hostDecision))
            m_keepsRunning = false;
    });
    runGuarded("TForm1 creation", [&] { FormCreate(arguments); });
}

void TForm1::createComponents()
{
    setWindowTitle(QStringLiteral(" Untitled - Glimmerdeck"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, WindowColour);
    setPalette(palette);
    setAutoFillBackground(true);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    setCentralWidget(client);
    setFixedSize(EditorClientSize);
}

void TForm1::FormCreate(const QStringList& arguments)
{
    m_folders = ExecutableFolders::ofRunningProgram();
    m_launchSwitch = launchSwitchFrom(arguments);
    m_runMode = runModeFrom(m_launchSwitch);
    if (isEditorSwitch(m_launchSwitch))
        centreOnScreen();
}

void TForm1::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runGuarded("TForm1 show", [&] { FormShow(); });
}

void TForm1::FormShow()
{
    reseedProgramRandom();
}

} // namespace gd
