#pragma once

#include "playback/show.h"
#include "playback/showendwatch.h"
#include "project/projectdocument.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QWidget;

namespace gd {

// What an installed saver knows at start besides its project: how it was
// started and the end user's choices from "info2.dat".
struct SaverRunValues {
    bool preview = false;     // "/p" (inside a host's preview area) rather than "/s"
    bool exitOnMouse = false;
    bool exitOnKey = false;
    bool musicEnabled = false;
    QString dataFolder;       // where "info.dat", "info2.dat" and the media are
};

// The installed saver's host: "/s" (also inside XScreenSaver's window) or a
// host's preview area ("/p").
inline ShowHost saverHost(const SaverRunValues& values)
{
    return values.preview ? ShowHost::SaverPreviewArea : ShowHost::Saver;
}

// How an installed saver ends when a rule of its watch says so: the host
// window gone ends the program; a movement that closes directly and the
// engine's end close the window; everything else goes through the host's
// close request.
void endSaver(QWidget& window, const ShowEndRules& rules, ShowEnd end);

// The installed saver's host, one for every kind: a black panel filling the
// saver's window ("/s" over every monitor, the window of "/p ID", or
// XScreenSaver's) is the stage of the kind's show; the host ticks the show
// and ends the saver by the kind's rules in this host, through one
// end-of-show watch.
// Contract: GUI thread; the window outlives the host. In this order:
// prepare() once before the window shows, start() once it shows, activate()
// on every activation.
class SaverShowHost {
public:
    SaverShowHost(QWidget& window, std::unique_ptr<Show> show, const SaverRunValues& values);
    ~SaverShowHost();

    // The panel fills the window and the show prepares on it. A show that
    // draws in a window of its own (the 3D engine) gets the top: the saver's
    // window stays black beneath it, over the other monitors.
    void prepare();
    // Plays the loaded project (its media point into the DataFolder) and
    // starts watching for the end.
    void start(const ProjectDocument& document);
    // The window became active again: the panel comes back on top.
    void activate();

    Show& show() const { return *m_show; }
    QWidget& panel() const { return *m_panel; }
    ShowEndWatch* endWatch() const { return m_endWatch.get(); }

private:
    void ended(ShowEnd end);

    QWidget& m_window;
    std::unique_ptr<Show> m_show;
    SaverRunValues m_values;
    ShowEndRules m_rules;
    QWidget* m_panel = nullptr;
    QTimer m_tick;
    std::unique_ptr<ShowEndWatch> m_endWatch;
};

} // namespace gd
