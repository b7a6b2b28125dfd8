#pragma once

#include "effects/composition.h"
#include "effects/framepresenter.h"
#include "effects/transitionrenderer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

namespace gd {

class FrameThread;

// A picture on a background colour that changes pictures with transition
// effects: the slide surfaces of the player and the editor's slide preview.
//
// It holds the 134 effect codes of the TransitionTable in table order and a
// selection position p (-1..133). Each new picture while enabled plays the
// effect at p + 1 (0 after 133) over the duration and sets p to it; while
// disabled a new picture shows at once. Transitions run at the display's
// refresh rate, each frame drawn for the refresh it is shown at, so input is
// served meanwhile; hiding or disabling the control, or resizing it, ends a
// running transition at once on the new picture.
//
// Where the window system allows it (see FramePresenter) a worker draws each
// frame straight into a buffer the window system reads, up to two frames
// ahead of the screen, and another hands each to the window system at its
// refresh; elsewhere the GUI thread draws the frame and paints it through the
// backing store.
class EffectsImage : public QWidget {
    Q_OBJECT
public:
    static constexpr int DefaultGrain = 8;

    explicit EffectsImage(QWidget* parent = nullptr);
    ~EffectsImage() override;

    // A new picture; a null image counts as no picture. Plays the next effect
    // when enabled.
    void setPicture(const QImage& picture);
    // Decodes the file through the picture registry, no smaller than this
    // control needs, then as setPicture. Throws gd::Failure when the file
    // cannot be read; the control is then unchanged.
    void loadFromFile(const QString& path);
    // No picture, at once: only the background shows. Not a transition.
    void clearPicture();
    // The other control's picture, given as a new picture (no picture there
    // clears this one).
    void takePictureFrom(const EffectsImage& other);
    QImage picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }

    void setFitMode(FitMode mode);
    FitMode fitMode() const { return m_fitMode; }
    void setBackgroundColor(const QColor& colour); // an invalid colour is ignored
    QColor backgroundColor() const { return m_background; }

    // The effect codes, in table order.
    QList<int> selectionList() const;
    // Values outside -1..133 are stored as -1.
    void setSelectionPosition(int position);
    int selectionPosition() const { return m_position; }

    // Milliseconds, held as a 16-bit unsigned value: negative values give 0,
    // values above 65535 give 65535 (the longest transition it can hold).
    void setDuration(int milliseconds);
    quint16 duration() const { return m_duration; }

    // Block and strip size of the effects that use them, 1..TransitionRenderer::MaxGrain.
    void setGrainSize(int pixels);
    int grainSize() const { return m_grain; }

    void setCursorHidden(bool hidden);
    bool isCursorHidden() const { return m_cursorHidden; }

    bool isTransitionRunning() const { return m_running; }
    // Ends a running transition on its new picture.
    void finishTransition();
    // What the control shows now, at its own size.
    QImage currentFrame() const { return shownFrame(); }
    // Frames painted since the last picture change: how smoothly the last
    // transition played.
    int framesPresented() const;

signals:
    // A picture change began the effect at this table position.
    void transitionStarted(int position);
    // The transition's time is over (at once for "None", a zero duration, a
    // disabled or hidden control).
    void transitionFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void changePicture(const QImage& picture);
    // showFirstWhole: the screen may not show the renderer's frame before.
    void startFrames(bool showFirstWhole = false);
    void nextFrame();
    void frameDue();
    void settleWorker();
    void stopFrames();
    void endFrames();
    void presentLastFrame();
    bool usePresenter();
    void preparePresenter();
    bool buffersUnchanged() const;
    double elapsedMs() const;
    void recompose();
    QImage composed() const;
    QImage settledFrame() const;
    QImage shownFrame() const;
    void withShownBuffer(const std::function<void(const QImage&)>& use) const;
    QRgb backgroundRgb() const { return m_background.rgb(); }

    QImage m_picture;
    QImage m_frame;        // what is painted
    FitMode m_fitMode = FitMode::Stretch;
    QColor m_background = Qt::black;
    int m_position = -1;
    quint16 m_duration = 1500;
    int m_grain = DefaultGrain;
    bool m_cursorHidden = false;

    TransitionRenderer m_renderer;
    QTimer m_timer;          // single shot: the next frame's refresh
    QElapsedTimer m_clock;
    double m_period = 1000.0 / 60; // of the display's refresh, in ms
    double m_due = 0;        // when the frame drawn last is to be shown, ms into the transition
    bool m_running = false;

    // the worker path: buffers the window system reads, one worker drawing
    std::unique_ptr<FramePresenter> m_presenter;
    bool m_presenting = false; // this transition goes through m_presenter
    int m_shown = -1;          // the buffer on screen while no worker runs, -1 before the first
    quint64 m_frameSerial = 0; // tells a late word from the worker from the current one
    std::unique_ptr<FrameThread> m_frameThread;
    quint32 m_transitions = 0; // seeds the random-looking effects, one per transition
    int m_framesPresented = 0;
    // After a transition that ran its time through the buffers, both hold its
    // last frame (the next one's old frame): the cache key of that frame and
    // of each buffer then, 0 once anything else is drawn into them.
    qint64 m_buffersHold = 0;
    std::array<qint64, FramePresenter::BufferCount> m_bufferKeys{};
    // The window shows the last frame from a buffer; the backing store takes
    // it when no transition follows at once (a whole-frame paint).
    QTimer m_syncTimer;
    bool m_syncPaint = false; // the paint due shows the frame already shown
    // Shown or resized: a large control's buffers are made before the first
    // transition needs them (their memory is written once on a worker, not in
    // its first frames).
    QTimer m_prepareTimer;
};

} // namespace gd
