/*
 * Watches for the end of a show. showEndRules turns a saver kind, a host and the saver's exit
 * choices into one set of rules. judgeShowEnd applies those rules to a single observed input and
 * uses no widgets. ShowEndWatch collects inputs from an application-wide event filter, two 20 ms
 * poll timers and the host-window follower, and passes each one to observe(). On the first input
 * that ends the show, the watch stops everything and then calls onEnd once. Inputs count only
 * between start() and stop(), and stop() may be called any number of times.
 */
#include "playback/showendwatch.h"

#include "base/failureguard.h"
#include "platform/hostwindow.h"
#include "playback/cursormovement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWidget>

namespace gd {

ShowEndRules showEndRules(SaverKind kind, ShowHost host, bool exitOnMouse, bool exitOnKey)
{
    ShowEndRules rules;
    // Only the editor's preview has no foreign window to lose. This rule is set before the
    // preview-area return below, so even a host's preview area keeps it.
    rules.hostWindowGone = host != ShowHost::EditorPreview;
    if (host == ShowHost::SaverPreviewArea)
        return rules; // a host's preview area is looked at, not used
    if (kind == SaverKind::Scene3D) {
        // The engine takes the input and ends by itself; the show ends with it.
        rules.engineGone = true;
        // For a 3D show, hiding the window ends the show in the editor's preview only; in the
        // installed saver it does not.
        rules.windowHidden = host == ShowHost::EditorPreview;
        // The saver's own window shows only where the engine does not draw
        // (the other monitors, black): the mouse there ends the saver too.
        if (host == ShowHost::Saver && exitOnMouse) {
            rules.mouseButton = true;
            rules.movementStep = Scene3DMovementStep;
        }
        return rules;
    }
    if (host == ShowHost::EditorPreview) {
        rules.key = true;
        rules.windowHidden = true;
        // The editor's preview always ends on mouse input, whatever exitOnMouse says, so for it
        // the switch below always runs.
        exitOnMouse = true;
    } else {
        rules.key = exitOnKey;
    }
    if (!exitOnMouse)
        return rules;
    switch (kind) {
    case SaverKind::SlideShow:
        rules.mouseButton = true;
        rules.movementStep = SlideMovementStep;
        // Only the installed saver (host Saver) sets this; the editor's preview leaves it false.
        rules.movementClosesDirectly = host == ShowHost::Saver;
        break;
    case SaverKind::VideoMovie:
        rules.mouseButton = true;
        // Video and Flash measure the polled cursor against where it was at the start, not between
        // movements.
        rules.distanceFromStart = VideoCursorDistance;
        break;
    case SaverKind::FlashMovie:
        // The buttons belong to the movie (its own menu on the right one).
        rules.distanceFromStart = FlashCursorDistance;
        break;
    // Scene3D has already returned above, so this case only keeps the switch complete.
    case SaverKind::Scene3D:
        break;
    }
    return rules;
}

std::optional<ShowEnd> judgeShowEnd(const ShowEndRules& rules, WatchedPositions& positions,
                                    const WatchedInput& input)
{
    using Type = WatchedInput::Type;
    switch (input.type) {
    case Type::Key:
        return rules.key ? std::optional(ShowEnd::Key) : std::nullopt;
    case Type::MouseButton:
        return rules.mouseButton ? std::optional(ShowEnd::MouseButton) : std::nullopt;
    case Type::MouseMove: {
        if (!rules.movementStep)
            return std::nullopt;
        // last is updated on every reported movement, including one that does not end the show.
        // Each step is therefore measured from the previous movement, so many small moves of 2
        // pixels never add up to a larger one.
        const bool far = movedBeyond(positions.last, input.position, *rules.movementStep);
        positions.last = input.position;
        return far ? std::optional(ShowEnd::Movement) : std::nullopt;
    }
    case Type::CursorPoll:
        // start is set only by start() or recordMousePosition(), so a slow drift between polls
        // does add up here.
        if (rules.distanceFromStart && movedBeyond(positions.start, input.position, *rules.distanceFromStart))
            return ShowEnd::CursorAway;
        return std::nullopt;
    case Type::EnginePoll:
        return rules.engineGone && !input.engineRunning ? std::optional(ShowEnd::EngineGone) : std::nullopt;
    case Type::Hide:
        if (!rules.windowHidden)
            return std::nullopt;
        // A hide made by the window system is reported as an iconify; a hide made by the program
        // is reported as the window being hidden.
        return input.spontaneous ? ShowEnd::WindowIconified : ShowEnd::WindowHidden;
    case Type::HostWindowGone:
        return rules.hostWindowGone ? std::optional(ShowEnd::HostWindowGone) : std::nullopt;
    }
    // Reached only for a Type value outside the listed enumerators.
    return std::nullopt;
}

ShowEndWatch::ShowEndWatch(QWidget& window, QObject* parent) : QObject(parent), m_window(&window)
{
    m_cursorPoll.setInterval(CursorPollMs);
    m_enginePoll.setInterval(EnginePollMs);
    connect(&m_cursorPoll, &QTimer::timeout, this, [this] {
        runGuarded("show end watch", [this] { observe({WatchedInput::Type::CursorPoll, QCursor::pos()}); });
    });
    connect(&m_enginePoll, &QTimer::timeout, this, [this] {
        runGuarded("show end watch", [this] {
            // When no engineRunning callback was given, the engine is taken as still running, so
            // the engine-gone rule never fires.
            observe({WatchedInput::Type::EnginePoll, {}, !m_engineRunning || m_engineRunning()});
        });
    });
}

ShowEndWatch::~ShowEndWatch()
{
    stop();
}

void ShowEndWatch::start(const ShowEndRules& rules, std::function<void(ShowEnd)> onEnd,
                         std::function<bool()> engineRunning, HostWindowFollower* hostWindow)
{
    // Stopping first means a second start replaces the previous watch's timers, filter and
    // host-window connection instead of adding to them.
    stop();
    m_rules = rules;
    m_onEnd = std::move(onEnd);
    m_engineRunning = std::move(engineRunning);
    m_hostWindow = hostWindow;
    recordMousePosition();
    // Mouse tracking is needed for MouseMove to arrive without a pressed button. Children created
    // after this call are not covered.
    if (rules.movementStep && m_window) {
        m_window->setMouseTracking(true);
        for (QWidget* child : m_window->findChildren<QWidget*>())
            child->setMouseTracking(true);
    }
    // Set before the filter and the immediate host-window check, because observe() ignores every
    // input while this is false.
    m_watching = true;
    // Keys reach whichever widget has the keyboard; the application sees them all.
    QCoreApplication::instance()->installEventFilter(this);
    if (rules.distanceFromStart)
        m_cursorPoll.start();
    if (rules.engineGone)
        m_enginePoll.start();
    if (hostWindow) {
        connect(hostWindow, &HostWindowFollower::gone, this, [this] {
            runGuarded("show end watch", [this] { observe({WatchedInput::Type::HostWindowGone}); });
        });
        if (hostWindow->isGone()) // gone before the show started
            observe({WatchedInput::Type::HostWindowGone});
    }
}

void ShowEndWatch::stop()
{
    if (!m_watching)
        return;
    m_watching = false;
    m_cursorPoll.stop();
    m_enginePoll.stop();
    if (m_hostWindow)
        disconnect(m_hostWindow, nullptr, this, nullptr);
    // The application object may already be gone when the watch is destroyed during shutdown.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void ShowEndWatch::recordMousePosition()
{
    m_positions.start = m_positions.last = QCursor::pos();
}

bool ShowEndWatch::belongsToWindow(QObject* object) const
{
    auto* widget = qobject_cast<QWidget*>(object);
    // A null or destroyed window (the QPointer) matches nothing, so inputs are ignored once the
    // window is gone.
    return widget && m_window && (widget == m_window || m_window->isAncestorOf(widget));
}

bool ShowEndWatch::observe(const WatchedInput& input)
{
    if (!m_watching)
        return false;
    const std::optional<ShowEnd> end = judgeShowEnd(m_rules, m_positions, input);
    if (!end)
        return false;
    // The watch stops before onEnd runs, so a callback that restarts the watch finds it stopped,
    // and inputs during the callback are ignored.
    stop();
    if (m_onEnd)
        m_onEnd(*end);
    return true;
}

bool ShowEndWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_watching || !m_window)
        return false;
    using Type = WatchedInput::Type;
    switch (event->type()) {
    case QEvent::KeyPress:
        // Keys come from any object while the window is visible. Returning true swallows only the
        // key that ended the show; other keys pass on.
        return m_window->isVisible() && observe({Type::Key});
    case QEvent::MouseButtonPress:
        return m_window->isVisible() && belongsToWindow(watched) && observe({Type::MouseButton});
    case QEvent::MouseMove:
        if (!m_rules.movementStep || !m_window->isVisible() || !belongsToWindow(watched))
            return false;
        // Every movement over the window is swallowed, whether or not it ends the show.
        observe({Type::MouseMove, static_cast<QMouseEvent*>(event)->globalPosition().toPoint()});
        return true; // a show's window has no use for movements
    case QEvent::Hide:
        // Only the window's own hide counts; a child widget hiding is ignored. The event is never
        // consumed.
        if (watched == m_window)
            observe({Type::Hide, {}, true, event->spontaneous()});
        return false;
    default:
        return false;
    }
}

} // namespace gd
