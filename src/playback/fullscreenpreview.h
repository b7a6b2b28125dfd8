#pragma once

#include "playback/musicplaylist.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <optional>

class QEventLoop;

namespace gd {

struct ProjectDocument;

// What ends an editor preview besides a key press, which always does. The
// kinds differ here, so each window states its own.
struct PreviewEndRules {
    // A mouse button pressed over the window ends the show; off where the
    // buttons belong to what is shown.
    bool mouseButton = true;
    // A reported mouse movement over the window ends the show when it is more
    // than this many pixels from the last reported position along either axis.
    std::optional<int> movementStep;
    // The cursor, polled at every watch tick, ends the show when it is more
    // than this many pixels from where it was when the show started along
    // either axis. Movements in between do not count.
    std::optional<int> distanceFromStart;
};

// The editor's full-screen preview of one kind (slide show, Flash movie,
// video): a black borderless window on top of the whole screen, shown
// modally with the project's music behind it until input ends it. Here is
// what every kind does alike; a kind starts and stops its own show through
// the hooks and states its end rules.
//
// A show ends when the window is closed, hidden or iconified, by input or
// from outside: the watch stops, the kind's show stops, the music stops and
// runPreview returns.
// Contract: GUI thread; created once, shown again for every preview.
class FullScreenPreview : public QWidget {
    Q_OBJECT
public:
    ~FullScreenPreview() override;

    // Shows the preview modally; returns when it has closed. Does nothing
    // while a preview shows already, or when the kind cannot show.
    void runPreview(const ProjectDocument& document);

    bool isShowing() const { return m_showing; }
    MusicPlaylistHost& music() { return m_music; }

    // The interval of the watch that polls the cursor and ticks the show.
    static constexpr int WatchIntervalMs = 20;

protected:
    // objectName: the window's name; musicIntervalMs: the music's poll interval.
    FullScreenPreview(const QString& objectName, int musicIntervalMs, const PreviewEndRules& rules,
                      QWidget* parent = nullptr);

    // Before the window shows: false when no show can run (nothing shows).
    virtual bool prepareShow() { return true; }
    // Where the window goes, given the primary screen's area.
    virtual QRect showGeometry(const QRect& screen) const { return screen; }
    // The window shows at its place: start the kind's show. The music starts
    // after it.
    virtual void startShow(const ProjectDocument& document) = 0;
    // A tick of the watch that found the cursor near enough (only with a
    // distanceFromStart rule).
    virtual void watchTick() {}
    // The show ends: stop what the kind plays.
    virtual void stopShow() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool belongsToWindow(QObject* object) const;
    void watch();
    void finishShow();

    PreviewEndRules m_rules;
    MusicPlaylistHost m_music;
    QTimer m_watch;
    QPoint m_startCursor;
    QPoint m_lastCursor;
    bool m_showing = false;
    QEventLoop* m_modalLoop = nullptr; // the wait of runPreview
};

} // namespace gd
