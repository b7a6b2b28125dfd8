/*
 * Runs one Show inside the installed saver's window. prepare() lays a black panel over the window
 * and hands it to the show as its stage. start() plays the project, then starts the tick and a
 * ShowEndWatch. When the watch fires, ended() stops the tick and the show, and endSaver() then
 * quits, closes the window or asks the host to close it. Each call into the show is wrapped in
 * runGuarded under a label naming the step.
 */
#include "playback/savershowhost.h"

#include "base/failureguard.h"
#include "platform/hostwindow.h"
#include "platform/saverhost.h"
#include "playback/showarea.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>
#include <QWindow>

namespace gd {

void endSaver(QWidget& window, const ShowEndRules& rules, ShowEnd end)
{
    // Once the host window is gone there is no window to close, so the event loop itself is ended.
    if (end == ShowEnd::HostWindowGone) {
        QCoreApplication::exit(0); // quit() is ignored once embedded
        return;
    }
    const bool movement = end == ShowEnd::Movement || end == ShowEnd::CursorAway;
    // For example, Movement with movementClosesDirectly set closes the window; the same end with
    // that rule off, or any end other than EngineGone, goes to requestHostClose.
    if ((movement && rules.movementClosesDirectly) || end == ShowEnd::EngineGone)
        window.close();
    else
        requestHostClose(&window);
}

SaverShowHost::SaverShowHost(QWidget& window, std::unique_ptr<Show> show, const SaverRunValues& values)
    : m_window(window), m_show(std::move(show)), m_values(values)
{
    // The rules are worked out once, and the same copy serves both the watch and endSaver.
    m_rules = showEndRules(m_show->kind(), saverHost(values), values.exitOnMouse, values.exitOnKey);
    m_tick.setInterval(Show::TickIntervalMs);
    // The timer is the connection's context, so the connection ends with the timer this host owns.
    QObject::connect(&m_tick, &QTimer::timeout, &m_tick,
                     [this] { runGuarded("saver tick", [this] { m_show->tick(); }); });
}

SaverShowHost::~SaverShowHost() = default;

void SaverShowHost::prepare()
{
    // The panel is a child of the window and is deleted with it; m_panel is a plain pointer.
    m_panel = new QWidget(&m_window);
    m_panel->setObjectName(QStringLiteral("showPanel"));
    QPalette black = m_panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_panel->setPalette(black);
    m_panel->setAutoFillBackground(true);
    keepFillingParent(*m_panel);
    m_panel->show();
    m_panel->raise();

    ShowStage stage;
    stage.surface = m_panel;
    stage.host = saverHost(m_values);
    stage.mediaFolder = stage.engineFolder = m_values.dataFolder;
    // hostWindow stays 0 unless the window is embedded in a foreign one, and drawsInOwnWindow()
    // reads it, so it must be set before the show prepares.
    if (hostWindowOf(&m_window))
        stage.hostWindow = m_window.winId(); // the engine draws inside our window, itself inside the host's
    runGuarded("saver prepare", [&] { m_show->prepare(stage); });
    // This is checked after prepare because the show's answer depends on the stage it was given.
    if (m_show->drawsInOwnWindow() && m_window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        // The show's window goes above ours; ours keeps every other monitor black.
        m_window.setWindowFlags(m_window.windowFlags() & ~Qt::WindowStaysOnTopHint);
    }
}

void SaverShowHost::start(const ProjectDocument& document)
{
    runGuarded("saver start", [&] { m_show->start(document); });
    m_tick.start();
    m_endWatch = std::make_unique<ShowEndWatch>(m_window);
    m_endWatch->start(
        m_rules, [this](ShowEnd end) { ended(end); }, [this] { return m_show->running(); },
        hostWindowOf(&m_window));
}

void SaverShowHost::ended(ShowEnd end)
{
    // The tick stops first, so no tick runs on a show that has already stopped.
    m_tick.stop();
    runGuarded("saver stop", [this] { m_show->stop(); });
    // A warning still up (the engine that did not start) goes with the saver.
    if (QWidget* modal = QApplication::activeModalWidget())
        modal->close();
    endSaver(m_window, m_rules, end);
}

void SaverShowHost::activate()
{
    // There is no panel before prepare(), and a show in its own window keeps the top.
    if (!m_panel || m_show->drawsInOwnWindow())
        return;
    m_panel->show();
    m_panel->raise();
    m_panel->update();
}

} // namespace gd
