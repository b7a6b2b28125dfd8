#include "effects/transitionrenderer.h"

#include "effects/transitionkit.h"
#include "project/transitiontable.h"

#include <QPainter>
#include <algorithm>
#include <array>

// The transition renderer. Every effect code has one row in kEffects: a family
// function and up to three small parameters (a direction, an axis, a variant).
// The families draw the whole frame at t, with no state carried between frames
// except scratch buffers, so any t may be drawn in any order.
//
// Two drawing engines do the pixel work:
// - layered: up to two layers over a base. A layer shows the old or the new
//   frame through a column table and a row table (source index per output
//   index, -1 where the layer is absent). Moves, scales, folds, boxes and
//   straight wipes are all such tables. Per frame the engine turns the column
//   tables into segments (memcpy where the source is contiguous, a gather
//   where not), so each output pixel is written once.
// - spans: the new frame inside per-row spans and the old one elsewhere, both
//   unmoved. Shapes, clock sweeps, dissolves, skips, winds and pours produce
//   their spans from geometry, usually once per band of rows.

// The families live in one file each (transitionkit.h lists them); the table
// mapping every effect code to its family stays here.

namespace gd {

using namespace transition;

namespace {

// ------------------------------------------------------------ the table

struct Effect {
    EffectFunction function;
    Args args;
};

// Direction shorthands: motion along x and y.
constexpr int Lf = -1, Rt = 1, Up = -1, Dn = 1;

// Indexed by effect code; the TransitionTable gives each code its name.
const std::array<Effect, TransitionTable::Count>& effects()
{
    static const std::array<Effect, TransitionTable::Count> table = [] {
        std::array<Effect, TransitionTable::Count> e{};
        auto set = [&e](int code, EffectFunction f, int a = 0, int b = 0, int c = 0) { e[size_t(code)] = {f, {a, b, c}}; };
        set(0, skipEffect, 0);           // Skip horizontal
        set(1, skipEffect, 1);           // Skip vertical
        set(2, skipEffect, 2);           // Skip rectangles
        set(3, skipEffect, 3);           // Skip diagonals
        set(4, skipEffect, 4);           // Skip diagonal squares
        set(5, boxEffect, 0, 0);         // Box in
        set(6, boxEffect, 1, 0);         // Box out
        set(7, blindsEffect, 0);         // Blinds horizontal
        set(8, blindsEffect, 1);         // Blinds vertical
        set(9, dissolveEffect, 0);       // Dissolve
        set(10, dissolveEffect, 1);      // Dissolve horizontal
        set(11, dissolveEffect, 2);      // Dissolve vertical
        set(12, windEffect, 0);          // Wind in
        set(13, windEffect, 1);          // Wind out
        set(14, pourEffect, 0, 0, Dn);    // Pour down
        set(15, pourEffect, 0, Lf, 0);    // Pour left
        set(16, pourEffect, 0, Rt, 0);    // Pour right
        set(17, pourEffect, 0, 0, Up);    // Pour up
        set(18, quadSlideEffect, 0);     // Quad cover
        set(19, quadSlideEffect, 1);     // Quad uncover
        set(20, boxEffect, 0, 1);        // Quad wipe in
        set(21, boxEffect, 1, 1);        // Quad wipe out
        set(22, foldEffect, int(Fold::FromCentre), 3, 1); // Quad unfold
        set(23, foldEffect, int(Fold::FromCentre), 3, 0); // Quad fold
        set(24, foldEffect, int(Fold::ToCentre), 3, 0);   // Quad fold copy
        set(25, quadScaleEffect, 0);     // Quad expand
        set(26, quadScaleEffect, 1);     // Quad shrink
        set(27, quadScaleEffect, 2);     // Quad shrink copy
        set(28, shapeEffect, 5);         // Shape sawtooth
        set(29, shapeEffect, 1);         // Shape star bust
        set(30, shapeEffect, 0);         // Shape broad star
        set(31, shapeEffect, 2);         // Shape parallelogram
        set(32, shapeEffect, 3);         // Shape lens 1
        set(33, shapeEffect, 4);         // Shape lens 2
        set(34, spiralEffect, 0);        // Shape spiralclockwise
        set(35, spiralEffect, 1);        // Shape spiral anticlockwise
        set(36, foldEffect, int(Fold::Forward), 1, 0);    // Fold down
        set(37, foldEffect, int(Fold::Backward), 2, 0);   // Fold left
        set(38, foldEffect, int(Fold::Forward), 2, 0);    // Fold right
        set(39, foldEffect, int(Fold::Backward), 1, 0);   // Fold up
        set(40, foldEffect, int(Fold::ToCentre), 1, 0);   // Fold center horizontal
        set(41, foldEffect, int(Fold::ToCentre), 2, 0);   // Fold center vertical
        // an unfold runs the opposite fold of the new picture backwards, so it
        // uncovers in the direction of its name
        set(42, foldEffect, int(Fold::Forward), 1, 1);    // Unfold down
        set(43, foldEffect, int(Fold::Backward), 2, 1);   // Unfold left
        set(44, foldEffect, int(Fold::Forward), 2, 1);    // Unfold right
        set(45, foldEffect, int(Fold::Backward), 1, 1);   // Unfold up
        set(46, foldEffect, int(Fold::ToCentre), 1, 1);   // Unfold center horizontal
        set(47, foldEffect, int(Fold::ToCentre), 2, 1);   // Unfold center vertical
        set(48, scaleEffect, 3, 0, Dn);   // Squash down
        set(49, scaleEffect, 3, 1, Lf);   // Squash left
        set(50, scaleEffect, 3, 1, Rt);   // Squash right
        set(51, scaleEffect, 3, 0, Up);   // Squash up
        set(52, scaleEffect, 3, 0, 0);   // Squash center horizontal
        set(53, scaleEffect, 3, 1, 0);   // Squash center vertical
        set(54, scaleEffect, 2, 0, Dn);   // Unsquash down
        set(55, scaleEffect, 2, 1, Lf);   // Unsquash left
        set(56, scaleEffect, 2, 1, Rt);   // Unsquash right
        set(57, scaleEffect, 2, 0, Up);   // Unsquash up
        set(58, scaleEffect, 2, 0, 0);   // Unsquash center horizontal
        set(59, scaleEffect, 2, 1, 0);   // Unsquash center vertical
        set(60, scaleEffect, 1, Lf, Dn);   // Shrink left down
        set(61, scaleEffect, 1, Lf, Up);   // Shrink left up
        set(62, scaleEffect, 1, Rt, Dn);   // Shrink right down
        set(63, scaleEffect, 1, Rt, Up);   // Shrink right up
        set(64, scaleEffect, 1, 0, 0);   // Shrink center
        set(65, scaleEffect, 0, Lf, Dn);   // Expand left down
        set(66, scaleEffect, 0, Lf, Up);   // Expand left up
        set(67, scaleEffect, 0, Rt, Dn);   // Expand right down
        set(68, scaleEffect, 0, Rt, Up);   // Expand right up
        set(69, scaleEffect, 0, 0, 0);   // Expand center
        set(70, scaleEffect, 5);         // Zoom in
        set(71, scaleEffect, 6);         // Zoom out
        set(72, scaleEffect, 4, 0, Dn);   // Zoom down
        set(73, scaleEffect, 4, Lf, 0);   // Zoom left
        set(74, scaleEffect, 4, Rt, 0);   // Zoom right
        set(75, scaleEffect, 4, 0, Up);   // Zoom up
        set(76, scaleEffect, 4, Lf, Dn);   // Zoom left down
        set(77, scaleEffect, 4, Lf, Up);   // Zoom left up
        set(78, scaleEffect, 4, Rt, Dn);   // Zoom right down
        set(79, scaleEffect, 4, Rt, Up);   // Zoom right up
        set(80, slideEffect, 2, 0, Dn);   // Push down
        set(81, slideEffect, 2, Lf, 0);   // Push left
        set(82, slideEffect, 2, Rt, 0);   // Push right
        set(83, slideEffect, 2, 0, Up);   // Push up
        set(84, slideEffect, 0, 0, Dn);   // Cover down
        set(85, slideEffect, 0, Lf, 0);   // Cover left
        set(86, slideEffect, 0, Rt, 0);   // Cover right
        set(87, slideEffect, 0, 0, Up);   // Cover up
        set(88, slideEffect, 0, Lf, Dn);   // Cover left down
        set(89, slideEffect, 0, Lf, Up);   // Cover left up
        set(90, slideEffect, 0, Rt, Dn);   // Cover right down
        set(91, slideEffect, 0, Rt, Up);   // Cover right up
        set(92, centreSlideEffect, 0, 0, 0); // Cover center horizontal in
        set(93, centreSlideEffect, 0, 0, 1); // Cover center horizontal out
        set(94, centreSlideEffect, 0, 1, 0); // Cover center vertical in
        set(95, centreSlideEffect, 0, 1, 1); // Cover center vertical out
        set(96, slideEffect, 1, 0, Dn);   // Uncover down
        set(97, slideEffect, 1, Lf, 0);   // Uncover left
        set(98, slideEffect, 1, Rt, 0);   // Uncover right
        set(99, slideEffect, 1, 0, Up);   // Uncover up
        set(100, slideEffect, 1, Lf, Dn);  // Uncover left down
        set(101, slideEffect, 1, Lf, Up);  // Uncover left up
        set(102, slideEffect, 1, Rt, Dn);  // Uncover right down
        set(103, slideEffect, 1, Rt, Up);  // Uncover right up
        set(104, centreSlideEffect, 1, 0, 0); // Uncover center horizontal in
        set(105, centreSlideEffect, 1, 0, 1); // Uncover center horizontal out
        set(106, centreSlideEffect, 1, 1, 0); // Uncover center vertical in
        set(107, centreSlideEffect, 1, 1, 1); // Uncover center vertical out
        set(108, wipeEffect, 0, 0, Dn);   // Wipe down
        set(109, wipeEffect, 0, Lf, 0);   // Wipe left
        set(110, wipeEffect, 0, Rt, 0);   // Wipe right
        set(111, wipeEffect, 0, 0, Up);   // Wipe up
        set(112, diagonalWipeEffect, 0, Lf, Dn); // Wipe left down
        set(113, diagonalWipeEffect, 0, Lf, Up); // Wipe left up
        set(114, diagonalWipeEffect, 0, Rt, Dn); // Wipe right down
        set(115, diagonalWipeEffect, 0, Rt, Up); // Wipe right up
        set(116, cornerRectEffect, 0, Lf, Dn);   // Wipe rect left down
        set(117, cornerRectEffect, 0, Lf, Up);   // Wipe rect left up
        set(118, cornerRectEffect, 0, Rt, Dn);   // Wipe rect right down
        set(119, cornerRectEffect, 0, Rt, Up);   // Wipe rect right up
        set(120, cornerRectEffect, 1, Lf, Dn);   // Crop left down
        set(121, cornerRectEffect, 1, Lf, Up);   // Crop left up
        set(122, cornerRectEffect, 1, Rt, Dn);   // Crop right down
        set(123, cornerRectEffect, 1, Rt, Up);   // Crop right up
        set(124, wipeEffect, 1, 0, 0);   // Wipe center horizontal in
        set(125, wipeEffect, 1, 0, 1);   // Wipe center horizontal out
        set(126, wipeEffect, 1, 1, 0);   // Wipe center vertical in
        set(127, wipeEffect, 1, 1, 1);   // Wipe center vertical out
        set(128, clockEffect, 0);        // Wipe clockwise
        set(129, clockEffect, 1);        // Wipe anticlockwise
        set(TransitionTable::NoneCode, replaceEffect);
        set(TransitionTable::CutCode, replaceEffect);
        set(TransitionTable::CutThroughBlackCode, cutThroughBlackEffect);
        set(TransitionTable::FadeThroughBlackCode, fadeThroughBlackEffect);
        return e;
    }();
    return table;
}

QImage opaqueRgb32(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (!image.hasAlphaChannel())
        return image.convertToFormat(QImage::Format_RGB32);
    // transparent parts over black, as a composed frame would have them
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (opaque.isNull())
        return opaque;
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, image);
    return opaque;
}

bool acceptableSize(QSize size)
{
    return !size.isEmpty() && size.width() <= TransitionRenderer::MaxSide && size.height() <= TransitionRenderer::MaxSide;
}
} // namespace

TransitionRenderer::TransitionRenderer() : m_scratch(std::make_unique<Scratch>()) {}

// Here, where Scratch is complete.
TransitionRenderer::~TransitionRenderer() = default;

bool TransitionRenderer::begin(const QImage& from, const QImage& to, int code, const TransitionOptions& options)
{
    m_from = QImage();
    m_to = QImage();
    m_lastChange.reset();
    ++m_transition;
    m_code = (code >= 0 && code < TransitionTable::Count) ? code : TransitionTable::NoneCode;
    m_options = options;
    m_options.grain = std::clamp(options.grain, 1, MaxGrain);
    m_options.threads = std::clamp(options.threads, 1, 2);
    if (!acceptableSize(from.size()))
        return false;
    QImage fromFrame = opaqueRgb32(from);
    QImage toFrame = to.size() == from.size() || to.isNull()
        ? opaqueRgb32(to)
        : opaqueRgb32(to.scaled(from.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    if (toFrame.isNull()) {
        toFrame = QImage(from.size(), QImage::Format_RGB32);
        toFrame.fill(m_options.background);
    }
    if (fromFrame.isNull() || toFrame.isNull())
        return false;
    m_from = fromFrame;
    m_to = toFrame;
    return true;
}

bool TransitionRenderer::isReady() const
{
    return !m_from.isNull();
}

QSize TransitionRenderer::size() const
{
    return m_from.size();
}

void TransitionRenderer::render(double t, QImage& out)
{
    m_lastChange.reset();
    m_lastChangeParts.clear();
    if (!isReady()) {
        out = QImage();
        return;
    }
    if (!(t > 0))
        t = 0; // also NaN
    if (t > 1)
        t = 1;
    if (out.size() != m_from.size() || out.format() != QImage::Format_RGB32)
        out = QImage(m_from.size(), QImage::Format_RGB32);
    if (out.isNull())
        return;
    // what out holds, if this renderer knows it (a shared or reallocated image never matches)
    const qint64 held = out.isDetached() ? out.cacheKey() : 0;
    // QImage shares data: writing must not touch a frame held elsewhere
    out.detach();
    Scratch& s = *m_scratch;
    s.memory = nullptr;
    s.memoryValid = false;
    s.memoryWritten = false;
    s.foreignWrite = false;
    int slot = -1;
    for (int i = 0; i < Scratch::MemoryCount; ++i) {
        Scratch::Memory& m = s.memories[i];
        if (held != 0 && m.image == held && m.transition == m_transition)
            slot = i;
    }
    s.memoryValid = slot >= 0;
    if (slot < 0)
        slot = s.leastRecentMemory();
    s.useMemory(slot);
    s.memory = &s.memories[slot];
    s.previous = nullptr;
    if (s.lastDrawn >= 0 && s.memories[s.lastDrawn].image != 0 && s.memories[s.lastDrawn].transition == m_transition)
        s.previous = &s.memories[s.lastDrawn];
    s.changeKnown = false;
    s.resetChange();
    s.solidThisFrame = false;
    Canvas canvas{m_from, m_to, out, m_from.width(), m_from.height(), m_options.grain,
                  m_options.background | 0xff000000U, m_options.seed, s};
    canvas.threads = m_options.threads;
    canvas.bits = out.bits();
    canvas.stride = out.bytesPerLine();
    if (t <= 0) {
        copyFrame(canvas, Source::Old);
    } else if (t >= 1) {
        copyFrame(canvas, Source::New);
    } else {
        const Effect& effect = effects()[size_t(m_code)];
        effect.function(canvas, t, effect.args);
    }
    // only the engines record what they drew; after any other drawing nothing is known
    const bool recorded = s.memoryWritten && !s.foreignWrite;
    s.memory->image = recorded ? out.cacheKey() : 0;
    s.memory->transition = m_transition;
    s.memory->solidKnown = s.solidThisFrame;
    m_lastChange.reset();
    m_lastChangeParts.clear();
    if (recorded && s.previous && s.changeKnown) {
        m_lastChange = s.changeX1 > s.changeX0 ? QRect(s.changeX0, s.changeY0, s.changeX1 - s.changeX0, s.changeY1 - s.changeY0)
                                               : QRect(0, 0, 0, 0);
        s.finishChange();
        m_lastChangeParts.swap(s.changeParts);
    }
    s.lastDrawn = recorded ? int(s.memory - s.memories) : -1;
    s.memory = nullptr;
    s.previous = nullptr;
}

void TransitionRenderer::adoptOldFrame(const QImage& image)
{
    if (!isReady() || image.size() != m_from.size() || image.format() != QImage::Format_RGB32 || !image.isDetached())
        return;
    Scratch& s = *m_scratch;
    int slot = s.leastRecentMemory();
    for (int i = 0; i < Scratch::MemoryCount; ++i)
        if (s.memories[i].image == image.cacheKey())
            slot = i;
    // as the span engine records a frame with the new picture nowhere
    Scratch::Memory& m = s.memories[slot];
    m.image = image.cacheKey();
    m.transition = m_transition;
    m.rows.clear();
    m.solidKnown = false;
    m.spansKnown = true;
    m.spanData.clear();
    m.spanFirst.assign(size_t(m_from.height()), 0);
    m.spanEnd.assign(size_t(m_from.height()), 0);
    s.useMemory(slot);
    s.lastDrawn = slot;
}

QImage TransitionRenderer::render(double t)
{
    QImage out;
    render(t, out);
    return out;
}

QImage renderTransitionFrame(int code, const QImage& from, const QImage& to, double t, const TransitionOptions& options)
{
    TransitionRenderer renderer;
    renderer.begin(from, to, code, options);
    return renderer.render(t);
}

void blendFrames(const QImage& a, const QImage& b, int weight, QImage& out)
{
    if (a.size() != b.size() || a.format() != QImage::Format_RGB32 || b.format() != QImage::Format_RGB32) {
        out = QImage();
        return;
    }
    if (out.size() != a.size() || out.format() != QImage::Format_RGB32)
        out = QImage(a.size(), QImage::Format_RGB32);
    if (out.isNull())
        return;
    const quint32 wb = static_cast<quint32>(std::clamp(weight, 0, 256));
    const quint32 wa = 256 - wb;
    for (int y = 0; y < a.height(); ++y) {
        const Pixel* pa = reinterpret_cast<const Pixel*>(a.constScanLine(y));
        const Pixel* pb = reinterpret_cast<const Pixel*>(b.constScanLine(y));
        Pixel* d = reinterpret_cast<Pixel*>(out.scanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const Pixel rb = (((pa[x] & 0x00ff00ffU) * wa + (pb[x] & 0x00ff00ffU) * wb) >> 8) & 0x00ff00ffU;
            const Pixel g = (((pa[x] & 0x0000ff00U) * wa + (pb[x] & 0x0000ff00U) * wb) >> 8) & 0x0000ff00U;
            d[x] = 0xff000000U | rb | g;
        }
    }
}

} // namespace gd
