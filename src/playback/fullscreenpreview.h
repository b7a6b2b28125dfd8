#pragma once

#include "playback/musicplaylist.h"
#include "playback/showendwatch.h"

#include <QTimer>
#include <QWidget>

class QEventLoop;

namespace gd {

struct ProjectDocument;

// The editor's full-screen preview of one kind (slide show, Flash movie,
// video): a black borderless window on top of the whole screen, shown
// modally with the project's music behind it until the end-of-show watch
// ends it by the kind's rules (showEndRules). Here is what every kind does
// alike; a kind starts and stops its own show through the hooks.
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

    // The interval of the kind's per-tick work (watchTick).
    static constexpr int TickIntervalMs = 20;

protected:
    // objectName: the window's name; musicIntervalMs: the music's poll
    // interval; rules: what ends the show (showEndRules of the kind).
    FullScreenPreview(const QString& objectName, int musicIntervalMs, const ShowEndRules& rules,
                      QWidget* parent = nullptr);

    // Before the window shows: false when no show can run (nothing shows).
    virtual bool prepareShow() { return true; }
    // Where the window goes, given the primary screen's area.
    virtual QRect showGeometry(const QRect& screen) const { return screen; }
    // The window shows at its place: start the kind's show. The music starts
    // after it.
    virtual void startShow(const ProjectDocument& document) = 0;
    // The kind's per-tick work while the show runs, every TickIntervalMs.
    virtual void watchTick() {}
    // The show ends: stop what the kind plays.
    virtual void stopShow() = 0;

    void hideEvent(QHideEvent* event) override;

private:
    void showEnded(ShowEnd end);
    void finishShow();

    ShowEndRules m_rules;
    MusicPlaylistHost m_music;
    ShowEndWatch m_endWatch;
    QTimer m_tick;
    bool m_showing = false;
    QEventLoop* m_modalLoop = nullptr; // the wait of runPreview
};

} // namespace gd
