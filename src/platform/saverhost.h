#pragma once

#include <QStringList>
#include <QtGlobal>

class QWidget;

namespace gd {

class HostWindowFollower;

// What the screensaver host makes of the command line, independently of the
// program's own RunMode: it looks at the argument count and at the second
// character of the first argument, upper-cased.
enum class HostAction {
    None,           // no argument, or "C": the window is left alone
    Run,            // full screen, on top, cursor hidden
    ChangePassword, // "/a HANDLE": no password dialog here; the program ends
    Preview,        // "/p HANDLE": become a child of the given window
};

struct HostDecision {
    HostAction action = HostAction::None;
    quint64 previewParent = 0; // Preview: the window id; 0 when it is not a number

    bool operator==(const HostDecision&) const = default;
};

HostDecision classifyHostArguments(const QStringList& arguments);

// A window id as given on the command line: decimal, or hexadecimal after
// "0x" (as X11 tools print them). 0 when it is neither.
quint64 parseWindowId(const QString& text);

// Applies the decision to the main window before it is first shown. Returns
// false when the program should end at once ("/a", or a preview window that
// does not exist). Contract: called once, on the GUI thread, after the
// window's children exist; owns nothing.
bool applyHostDecision(QWidget* window, const HostDecision& decision);

// The foreign window that `window` was embedded into by applyHostDecision
// ("/p ID", XScreenSaver's), followed for its size and its end; none when
// the window is not embedded.
HostWindowFollower* hostWindowOf(const QWidget* window);

// The host's close request, used by the players' exit rules. The screen
// locker owns passwords on this platform, so it is always granted: the cursor
// comes back and the window is closed. Returns whether it was granted.
bool requestHostClose(QWidget* window);

} // namespace gd
