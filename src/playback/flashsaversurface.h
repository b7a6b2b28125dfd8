#pragma once

#include "playback/saversurface.h"

#include <QObject>
#include <QPoint>
#include <QTimer>

class QWidget;

namespace gd {

class FlashPlayer;

// The installed Flash saver: the movie fills the main window; in RunMode
// Saver the end user's exit rules end it through the host's close request.
// The player is created in prepare(); without the Flash backend the window
// says so in plain text and the exit rules still apply.
class FlashSaverSurface : public QObject, public SaverSurface {
    Q_OBJECT
public:
    FlashSaverSurface(QWidget* window, const SaverRunValues& values);
    ~FlashSaverSurface() override;

    void prepare() override;
    void start(const ProjectDocument& document) override;
    void activate() override;

    FlashPlayer* player() const { return m_player; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchTick();
    void fillWindow();

    QWidget* m_window;
    SaverRunValues m_values;
    QWidget* m_panel = nullptr;
    FlashPlayer* m_player = nullptr;
    QTimer m_watch;
    QPoint m_start;
};

} // namespace gd
