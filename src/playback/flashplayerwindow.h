#pragma once

#include "playback/musicplaylist.h"
#include "project/projectdocument.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>

class QEventLoop;

namespace gd {

class FlashPlayer;

// The Flash player window: the editor's full-screen preview of the Flash
// movie, with the project's music. A mouse move of more than 15 pixels or
// any key ends it. Created once at start; the player inside is created the
// first time a preview runs.
class TFormflash : public QWidget {
    Q_OBJECT
public:
    explicit TFormflash(QWidget* parent = nullptr);
    ~TFormflash() override;

    // Shows the movie full screen and returns when the window has closed.
    void runPreview(const ProjectDocument& document);

    FlashPlayer* player() const { return m_player; }
    const MusicPlaylistHost& music() const { return m_music; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Timer1Timer();
    void endShow();

    FlashPlayer* m_player = nullptr;
    bool m_playerFailed = false;
    QTimer m_timer;
    MusicPlaylistHost m_music{20, this};
    QPoint m_start;
    QEventLoop* m_closedLoop = nullptr; // the wait of runPreview
};

} // namespace gd
