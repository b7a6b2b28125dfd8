#pragma once

#include "playback/saversurface.h"

#include <QObject>

class QWidget;

namespace gd {

class FlashPlayer;

// The installed Flash saver: the movie fills the main window (the primary
// monitor's part of it, when the window covers several); in RunMode
// Saver the end user's exit rules end it through the host's close request.
// The player is created in prepare(); without the Flash backend the window
// says so in plain text and the exit rules still apply.
class FlashSaverSurface : public QObject, public SaverSurface {
public:
    FlashSaverSurface(QWidget* window, const SaverRunValues& values);
    ~FlashSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;
    void activate() override;

    FlashPlayer* player() const { return m_player; }

private:
    void fillWindow();

    QWidget* m_window;
    SaverRunValues m_values;
    QWidget* m_panel = nullptr;
    FlashPlayer* m_player = nullptr;
};

} // namespace gd
