#include "effects/effectsimage.h"

#include "project/transitiontable.h"
#include "imaging/pictureformatregistry.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace gd {

EffectsImage::EffectsImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &EffectsImage::tick);
}

EffectsImage::~EffectsImage() = default;

QList<int> EffectsImage::selectionList() const
{
    QList<int> codes;
    for (const TransitionRow& row : TransitionTable::rows())
        codes << row.code;
    return codes;
}

void EffectsImage::setSelectionPosition(int position)
{
    m_position = (position >= -1 && position < TransitionTable::Count) ? position : -1;
}

void EffectsImage::setDuration(int milliseconds)
{
    m_duration = static_cast<quint16>(std::clamp(milliseconds, 0, 65535));
}

void EffectsImage::setGrainSize(int pixels)
{
    m_grain = std::clamp(pixels, 1, TransitionRenderer::MaxGrain);
}

void EffectsImage::setCursorHidden(bool hidden)
{
    m_cursorHidden = hidden;
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void EffectsImage::setPicture(const QImage& picture)
{
    changePicture(picture);
}

void EffectsImage::loadFromFile(const QString& path)
{
    // decoded no smaller than this control needs; throws before anything changes
    const QImage picture = PictureFormatRegistry::instance().loadForDisplay(path, size());
    changePicture(picture);
}

void EffectsImage::clearPicture()
{
    m_running = false;
    m_timer.stop();
    m_picture = QImage();
    recompose();
}

void EffectsImage::takePictureFrom(const EffectsImage& other)
{
    if (other.hasPicture())
        changePicture(other.picture());
    else
        clearPicture();
}

void EffectsImage::setFitMode(FitMode mode)
{
    if (mode == m_fitMode)
        return;
    m_fitMode = mode;
    recompose();
}

void EffectsImage::setBackgroundColor(const QColor& colour)
{
    if (!colour.isValid() || colour.rgb() == m_background.rgb())
        return;
    m_background = colour;
    m_background.setAlpha(255);
    recompose();
}

QImage EffectsImage::composed() const
{
    return composeFrame(m_picture, size(), m_fitMode, backgroundRgb());
}

// Settings that change the picture's look: a running transition keeps its
// clock and old frame and heads for the new look.
void EffectsImage::recompose()
{
    if (m_running) {
        TransitionOptions options;
        options.grain = m_grain;
        options.background = backgroundRgb();
        options.seed = m_transitions;
        const QImage from = m_renderer.fromFrame();
        if (m_renderer.begin(from, composed(), m_renderer.code(), options)) {
            tick();
            return;
        }
        m_running = false;
        m_timer.stop();
    }
    m_frame = composed();
    update();
}

void EffectsImage::changePicture(const QImage& picture)
{
    const QImage oldFrame = m_frame.isNull() ? composed() : m_frame;
    m_picture = picture;
    m_framesPresented = 0;
    if (!isEnabled()) {
        m_running = false;
        m_timer.stop();
        m_frame = composed();
        update();
        return;
    }
    m_position = m_position >= TransitionTable::Count - 1 ? 0 : m_position + 1;
    const int code = TransitionTable::code(m_position);
    emit transitionStarted(m_position);
    TransitionOptions options;
    options.grain = m_grain;
    options.background = backgroundRgb();
    options.seed = ++m_transitions;
    const QImage newFrame = composed();
    const bool instant = code == TransitionTable::NoneCode || m_duration == 0 || !isVisible();
    if (instant || !m_renderer.begin(oldFrame, newFrame, code, options)) {
        m_running = false;
        m_timer.stop();
        m_frame = newFrame;
        update();
        emit transitionFinished();
        return;
    }
    m_running = true;
    m_clock.start();
    // one frame per display refresh
    const QScreen* display = screen();
    const double rate = display ? display->refreshRate() : 60.0;
    m_timer.start(std::max(1, static_cast<int>(std::floor(1000.0 / std::clamp(rate, 10.0, 240.0)))));
    tick();
}

void EffectsImage::tick()
{
    if (!m_running)
        return;
    // the first frame is already a step in, so "Cut" and the like show at once
    const qint64 elapsed = std::max<qint64>(1, m_clock.elapsed());
    const double t = m_duration > 0 ? double(elapsed) / m_duration : 1.0;
    if (t >= 1) {
        finishTransition();
        return;
    }
    m_renderer.render(t, m_frame);
    update();
}

void EffectsImage::finishTransition()
{
    if (!m_running)
        return;
    m_running = false;
    m_timer.stop();
    m_frame = composed();
    update();
    emit transitionFinished();
}

void EffectsImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ++m_framesPresented;
    if (m_frame.size() == size())
        painter.drawImage(0, 0, m_frame);
    else
        painter.fillRect(rect(), m_background);
}

void EffectsImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    finishTransition();
    m_frame = composed();
}

void EffectsImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishTransition();
}

void EffectsImage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        finishTransition();
}

} // namespace gd
