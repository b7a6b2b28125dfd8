#pragma once

#include "playback/showendwatch.h"
#include "project/saverkind.h"

#include <QString>
#include <QStringList>
#include <QtGui/qwindowdefs.h>

class QWidget;

namespace gd {

struct ProjectDocument;

// Where a show plays, as its host gives it.
struct ShowStage {
    // A black widget filling the host's window; the show draws inside it. When
    // the window covers several monitors the show fits itself to each
    // (showarea.h).
    QWidget* surface = nullptr;
    // Whose of the project's settings apply and how the show looks: the
    // editor's preview, the installed saver, or a host's small preview area.
    ShowHost host = ShowHost::EditorPreview;
    // The installed saver's DataFolder, where its media are by file name;
    // empty in the editor, whose project holds the media's paths.
    QString mediaFolder;
    // Where the 3D engine and its inputs are (the ProgramFolder in the
    // editor, the DataFolder in the installed saver).
    QString engineFolder;
    // A foreign window that the saver draws inside (XScreenSaver's): the 3D
    // engine draws inside it too. 0: the show has the screen.
    WId hostWindow = 0;
};

// One show per kind (slide show, 3D, Flash, video): plays a project on the
// surface its host gives it, and knows nothing else of the host. Hosts (the
// editor's full-screen previews and its 3D preview, the installed saver in
// "/s", "/p" and XScreenSaver's window) make the window, watch for the end of
// the show with the kind's rules (showEndRules) and call, in this order:
// prepare() before their window shows (again for every show), start() once
// it shows, tick() every TickIntervalMs while it plays, stop() when it ends.
// Contract: GUI thread; the surface outlives the show's use of it.
class Show {
public:
    virtual ~Show();

    virtual SaverKind kind() const = 0;

    // Makes what the kind plays with inside stage.surface. False when it
    // cannot play here; refusal then holds the lines of a warning for the
    // user (empty when it was said before).
    virtual bool prepare(const ShowStage& stage, QStringList* refusal = nullptr) = 0;
    // Plays the project on the stage.
    virtual void start(const ProjectDocument& document) = 0;
    // The kind's per-tick work while it plays.
    virtual void tick() {}
    // Stops what the kind plays.
    virtual void stop() = 0;

    // False once the show has ended by itself (the 3D engine has ended, or
    // never came): the watch's engine-gone rule asks it.
    virtual bool running() { return true; }
    // The show draws in a window of its own above the host's (the 3D engine
    // full screen): the host leaves it the top and stays black beneath it.
    virtual bool drawsInOwnWindow() const { return false; }

    static constexpr int TickIntervalMs = 20;
};

} // namespace gd
