#pragma once

#include "playback/enginelaunch.h"
#include "playback/show.h"

#include <QPointer>

namespace gd {

// The 3D show: the external engine started in the stage's engine folder,
// which holds its inputs, drawing full screen on the primary monitor (its
// own window, above the host's black one) or inside the host's foreign
// window (XScreenSaver's), until it ends by itself; the show is over when
// the engine has ended (running()). An engine that shows no window within
// the time limit is reported and the show is over, unless it comes late
// while the report is up. In a host's small preview area the stage shows a
// still picture of a 3D scene instead and no engine starts.
// Contract: GUI thread; an engine still running ends with the show object.
class Scene3DShow final : public Show {
public:
    Scene3DShow();
    ~Scene3DShow() override;

    SaverKind kind() const override { return SaverKind::Scene3D; }
    bool prepare(const ShowStage& stage, QStringList* refusal = nullptr) override;
    // Starts the engine once the host's window is up (from the event loop:
    // without a window manager nothing else says so) and waits for it,
    // processing events.
    void start(const ProjectDocument& document) override;
    // The engine ends by itself (it takes the input); nothing to stop.
    void stop() override {}
    bool running() override;
    bool drawsInOwnWindow() const override;

    // Starts the engine now and waits for it; the outcome of the wait.
    EngineLaunch::StartOutcome startEngine();
    // The engine has run and ended. On a loaded machine it can come after
    // the time limit: one that has not come yet has not ended.
    bool engineEnded();
    bool engineSeen() const { return m_seen; }
    // The still picture of a host's preview area (null elsewhere).
    QWidget* still() const { return m_still; }

private:
    ShowStage m_stage;
    EngineLaunch m_launch;
    QPointer<QWidget> m_still;
    bool m_seen = false;
    bool m_failed = false;  // did not start: the show is over
    bool m_started = false; // once per show object: the engine ends the show
};

} // namespace gd
