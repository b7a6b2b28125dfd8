#pragma once

#include "playback/saversurface.h"
#include "playback/scene3dshow.h"

#include <QPointer>

class QWidget;

namespace gd {

// The installed 3D saver's surface: a black panel filling the main window
// (in "/p" it shows a still picture of a 3D scene). In "/s" the activation
// step turns the main window into a borderless 1 x 1 window behind all
// others, starts the engine in the DataFolder and ends the saver (closes
// the main window) when the engine has ended. Inside a host's window
// (XScreenSaver's) the main window stays where it is and the engine draws
// inside it. An engine that does not start within the time limit is
// reported and ends the saver.
class Scene3DSaverSurface final : public SaverSurface {
public:
    // window: the main window; container: the widget the panel fills (the
    // main window's client area). Neither is owned.
    Scene3DSaverSurface(QWidget* window, QWidget* container, const SaverRunValues& values);
    ~Scene3DSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;
    void activate() override;

    QWidget* panel() const { return m_panel; }

private:
    void startEngine();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_container;
    SaverRunValues m_values;
    QWidget* m_panel = nullptr;
    Scene3DShow m_show;
    bool m_engineStarted = false;
    bool m_engineSeen = false; // its window has existed: the saver ends when it goes
};

} // namespace gd
