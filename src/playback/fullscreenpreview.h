#pragma once

#include "playback/musicplaylist.h"
#include "playback/show.h"
#include "playback/showendwatch.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QEventLoop;

namespace gd {

struct ProjectDocument;

// The editor's full-screen preview host: a black borderless window over
// every monitor, on top, shown modally with the project's music behind the
// kind's show (show.h) until the end-of-show watch ends it by the kind's
// rules (showEndRules). The window itself is the show's stage.
//
// A show ends when the window is closed, hidden or iconified, by input or
// from outside: the watch stops, the show stops, the music stops and
// runPreview returns.
// Contract: GUI thread; created once, shown again for every preview.
class FullScreenPreview : public QWidget {
    Q_OBJECT
public:
    // objectName: the window's name; musicIntervalMs: the music's poll
    // interval; rules: what ends the show. The show may be given later
    // (setShow) when it needs what exists only after the window.
    FullScreenPreview(const QString& objectName, int musicIntervalMs, const ShowEndRules& rules,
                      std::unique_ptr<Show> show = {}, QWidget* parent = nullptr);
    ~FullScreenPreview() override;

    // Shows the preview modally; returns when it has closed. Does nothing
    // while a preview shows already, or when the show cannot play (a
    // warning says why, the first time).
    void runPreview(const ProjectDocument& document);

    bool isShowing() const { return m_showing; }
    MusicPlaylistHost& music() { return m_music; }
    Show* kindShow() const { return m_show.get(); }

protected:
    void setShow(std::unique_ptr<Show> show) { m_show = std::move(show); }
    // Before the window shows: false when no show can run (nothing shows).
    virtual bool prepareShow();
    // Where the window goes, given the area of every monitor.
    virtual QRect showGeometry(const QRect& screens) const { return screens; }

    void hideEvent(QHideEvent* event) override;

private:
    void showEnded(ShowEnd end);
    void finishShow();

    ShowEndRules m_rules;
    std::unique_ptr<Show> m_show;
    MusicPlaylistHost m_music;
    ShowEndWatch m_endWatch;
    QTimer m_tick;
    bool m_showing = false;
    QEventLoop* m_modalLoop = nullptr; // the wait of runPreview
};

} // namespace gd
