#pragma once

#include "playback/musicplaylist.h"

#include <QPoint>
#include <QWidget>

class QEventLoop;

namespace gd {

class EffectsImage;
class SlideShowPlayer;
struct ProjectDocument;

// The editor's full-screen slide show preview: a borderless black window a
// little larger than the screen whose only content is a slide surface. The
// main window's slide timer draws the changes into it; any key, any mouse
// button or a mouse movement of more than 2 pixels ends it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // The slide timer and the main window's (hidden) slide surface, whose
    // picture the preview starts with. Set once after creation.
    void attach(SlideShowPlayer& player, EffectsImage& mainSurface);

    // Starts the slide timer and shows the preview modally; returns when it
    // has closed.
    void runPreview(const ProjectDocument& document);

    EffectsImage& surface() const { return *m_surface; }

    // Movement beyond this many pixels along either axis ends the preview.
    static constexpr int MouseTolerance = 2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormShow(const ProjectDocument& document);
    bool mouseMovedFar(QPoint globalPosition);

    EffectsImage* m_surface = nullptr;
    SlideShowPlayer* m_player = nullptr;
    EffectsImage* m_mainSurface = nullptr;
    QPoint m_lastMouse;
    QEventLoop* m_modalLoop = nullptr;
    MusicPlaylistHost m_music{10, this};
};

} // namespace gd
