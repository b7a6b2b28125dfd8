#pragma once

#include "project/saverkind.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class QWidget;

namespace gd {

class HostWindowFollower;

// Who plays a show: the editor's full-screen preview, the installed saver
// ("/s", also inside XScreenSaver's window), or the saver inside a host's
// preview area ("/p"), where input is never acted on.
enum class ShowHost { EditorPreview, Saver, SaverPreviewArea };

// What ends a show. Each kind and host has its own (showEndRules); one
// ShowEndWatch applies them.
struct ShowEndRules {
    bool key = false;         // any key press
    bool mouseButton = false; // any mouse button pressed over the window
    // A reported mouse movement over the window more than this many pixels
    // from the last reported position along either axis.
    std::optional<int> movementStep;
    // The cursor, polled every CursorPollMs, more than this many pixels from
    // where it was when the show started along either axis; the movements
    // in between do not count.
    std::optional<int> distanceFromStart;
    bool engineGone = false;   // the 3D engine, polled every EnginePollMs, has ended
    bool windowHidden = false; // the window was hidden or iconified
    // The foreign window the saver draws inside ("/p ID", XScreenSaver's) was
    // destroyed: nobody sees the show any more, and the program ends.
    bool hostWindowGone = false;
    // A mouse movement closes the window at once; otherwise every input goes
    // through the host's close request.
    bool movementClosesDirectly = false;

    bool operator==(const ShowEndRules&) const = default;
};

// The mouse tolerances of the kinds, in pixels along either axis.
inline constexpr int SlideMovementStep = 2;    // between two reported movements
inline constexpr int VideoCursorDistance = 15; // from the start position
inline constexpr int FlashCursorDistance = 15; // from the start position
// Over the black monitors beside a 3D saver's engine, as much as the engine
// itself lets the mouse wander.
inline constexpr int Scene3DMovementStep = 8; // between two reported movements

// The rules of a kind in a host. exitOnMouse and exitOnKey are the installed saver's choices from
// "info2.dat"; the editor's preview ignores them.
ShowEndRules showEndRules(SaverKind kind, ShowHost host, bool exitOnMouse = true, bool exitOnKey = true);

// Why a show ended.
enum class ShowEnd { Key, MouseButton, Movement, CursorAway, EngineGone, WindowHidden, WindowIconified, HostWindowGone };

// One observation of the watch, for the decision below.
struct WatchedInput {
    enum class Type { Key, MouseButton, MouseMove, CursorPoll, EnginePoll, Hide, HostWindowGone } type = Type::Key;
    QPoint position = {};      // MouseMove: reported global position; CursorPoll: the cursor
    bool engineRunning = true; // EnginePoll
    bool spontaneous = false;  // Hide: by the window system (iconified)
};

// Where the mouse rules measure from.
struct WatchedPositions {
    QPoint start; // the cursor when the show started
    QPoint last;  // the last reported movement
};

// The decision of the watch, free of widgets: whether this input ends the
// show under these rules, and why. A reported movement updates last.
std::optional<ShowEnd> judgeShowEnd(const ShowEndRules& rules, WatchedPositions& positions,
                                    const WatchedInput& input);

// The end-of-show watch of every host: keys anywhere in the program (a
// movie's view takes the keyboard), buttons and movements over the window or
// any widget inside it, the polled cursor, the engine, the window's hiding
// and the end of the foreign window the show draws inside, each by its rule. Calls onEnd once when a rule ends the show, and stops.
// Contract: GUI thread; the window outlives the watch or the watch notices.
class ShowEndWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int CursorPollMs = 20; // the cursor-distance rule
    static constexpr int EnginePollMs = 20; // the engine-gone rule

    explicit ShowEndWatch(QWidget& window, QObject* parent = nullptr);
    ~ShowEndWatch() override;

    // Starts watching: the cursor's position now is where the mouse rules
    // measure from. engineRunning answers the engine-gone rule; hostWindow
    // (none when the show has its own window) the host-window-gone rule.
    void start(const ShowEndRules& rules, std::function<void(ShowEnd)> onEnd,
               std::function<bool()> engineRunning = {}, HostWindowFollower* hostWindow = nullptr);
    void stop();
    bool isWatching() const { return m_watching; }

    // The reference point of the mouse rules: the cursor's position now.
    void recordMousePosition();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(QObject* object) const;
    // True when the input ended the show.
    bool observe(const WatchedInput& input);

    QPointer<QWidget> m_window;
    ShowEndRules m_rules;
    WatchedPositions m_positions;
    std::function<void(ShowEnd)> m_onEnd;
    std::function<bool()> m_engineRunning;
    QPointer<HostWindowFollower> m_hostWindow;
    QTimer m_cursorPoll;
    QTimer m_enginePoll;
    bool m_watching = false;
};

} // namespace gd
