#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

namespace gd {

// How one transition is drawn besides its effect code.
struct TransitionOptions {
    int grain = 8;               // block and strip size in pixels; clamped to 1..MaxGrain
    QRgb background = 0xff000000; // shown where an effect leaves neither picture (zooms)
    quint32 seed = 0;            // dissolves and other random-looking effects depend only on this
    int threads = 2;             // at most this many threads draw one large frame (1 or 2)
};

// Draws the frames of one transition from an old to a new frame of the same
// size, for a progress t from 0 (the old frame) to 1 (the new frame).
//
// Each effect code maps to one family function and its parameters (the table
// in transitionrenderer.cpp); the caller owns the clock. Frames are drawn on
// Format_RGB32 scanlines: copies of spans, column and row tables for moved,
// scaled and folded pictures, span lists from geometry for shapes.
class TransitionRenderer {
public:
    static constexpr int MaxGrain = 512;
    // Larger surfaces are refused: begin() leaves the renderer empty.
    static constexpr int MaxSide = 16384;

    TransitionRenderer();
    ~TransitionRenderer();
    TransitionRenderer(const TransitionRenderer&) = delete;
    TransitionRenderer& operator=(const TransitionRenderer&) = delete;

    // Prepares a transition. Both frames are taken as opaque RGB32; a new frame
    // of another size than the old one is scaled to the old one's size. An
    // unknown code draws like "None". Returns false (and draws nothing later)
    // for an empty or oversized frame.
    bool begin(const QImage& from, const QImage& to, int code, const TransitionOptions& options = {});

    // Draws the frame at t (clamped to 0..1; NaN counts as 0) into out, which
    // is reallocated only when its size or format differ. Drawing again into
    // an image this renderer drew the transition's last-but-one or last frame
    // into, untouched since, writes only what changed (the same pixels result).
    void render(double t, QImage& out);
    QImage render(double t);

    // Says that image, as it is now, holds the old frame of the transition
    // begun last (a window's buffer that shows it): frames drawn into it by
    // the span engine then write only what differs from it, and the next
    // frame's change is told against it. The caller vouches for the content.
    void adoptOldFrame(const QImage& image);

    // Where the frame drawn last differs from the one drawn before it (an
    // empty rectangle: nowhere), when the renderer can tell; else nothing, and
    // the whole frame counts as changed. What a window showing the frame
    // before needs to take from this one.
    std::optional<QRect> lastChange() const { return m_lastChange; }
    // The same change as a few rectangles within lastChange() that together
    // hold every changed pixel (empty when nothing changed or nothing is known).
    const std::vector<QRect>& lastChangeParts() const { return m_lastChangeParts; }

    bool isReady() const;
    int code() const { return m_code; }
    QSize size() const;
    const QImage& fromFrame() const { return m_from; }
    const QImage& toFrame() const { return m_to; }

    struct Scratch;

private:
    QImage m_from;
    QImage m_to;
    quint64 m_transition = 0; // counts begin(): what an output frame holds belongs to one
    std::optional<QRect> m_lastChange;
    std::vector<QRect> m_lastChangeParts;
    int m_code = 130;
    TransitionOptions m_options;
    std::unique_ptr<Scratch> m_scratch; // reused by every frame; defined in the .cpp
};

// Draws the frame at t of the effect with this code in one call.
QImage renderTransitionFrame(int code, const QImage& from, const QImage& to, double t,
                             const TransitionOptions& options = {});

// A plain alpha blend of two RGB32 frames of one size, weight 0 (a) to 256 (b):
// the yardstick the effects' speed is measured against.
void blendFrames(const QImage& a, const QImage& b, int weight, QImage& out);

} // namespace gd
