#include "effects/effectsimage.h"

#include "effects/framepresenter.h"
#include "effects/transitiontable.h"
#include "imaging/pictureformatregistry.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <cmath>

namespace gd {

EffectsImage::EffectsImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &EffectsImage::frameDue);
    m_worker.setMaxThreadCount(1);
    connect(&m_rendered, &QFutureWatcher<quint64>::finished, this, &EffectsImage::frameRendered);
}

EffectsImage::~EffectsImage()
{
    stopFrames(); // the worker may be drawing into the presenter's buffers
}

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
    stopFrames();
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
        settleWorker();
        TransitionOptions options;
        options.grain = m_grain;
        options.background = backgroundRgb();
        options.seed = m_transitions;
        const QImage from = m_renderer.fromFrame();
        if (m_renderer.begin(from, composed(), m_renderer.code(), options)) {
            startFrames();
            return;
        }
        stopFrames();
    }
    m_frame = composed();
    update();
}

void EffectsImage::changePicture(const QImage& picture)
{
    settleWorker();
    const QImage oldFrame = m_frame.isNull() ? composed() : shownFrame();
    m_picture = picture;
    m_framesPresented = 0;
    if (!isEnabled()) {
        stopFrames();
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
        stopFrames();
        m_frame = newFrame;
        update();
        emit transitionFinished();
        return;
    }
    m_running = true;
    m_clock.start();
    startFrames();
}

double EffectsImage::elapsedMs() const
{
    return m_clock.nsecsElapsed() / 1e6;
}

// The frame loop. Each frame is drawn for the refresh it is shown at (its
// progress is that instant over the duration), then shown at that refresh; a
// frame that takes longer than a refresh is shown as soon as it is drawn, for
// the refresh it was drawn for, and the next one aims at the refresh after it.
// The first frame is drawn and shown at once, already a step in, so "Cut" and
// the like show at once.
void EffectsImage::startFrames()
{
    m_timer.stop();
    const QScreen* display = screen();
    m_period = 1000.0 / std::clamp(display ? display->refreshRate() : 60.0, 10.0, 240.0);
    m_presenting = usePresenter();
    if (!m_presenting)
        m_shown = -1;
    m_due = std::max(1.0, elapsedMs());
    if (m_due >= m_duration) {
        finishTransition();
        return;
    }
    const double t = m_due / m_duration;
    if (m_presenting) {
        const int buffer = m_shown == 0 ? 1 : 0;
        m_presenter->waitUntilFree(buffer);
        m_renderer.render(t, m_presenter->image(buffer));
        m_presenter->present(buffer);
        m_shown = buffer;
        ++m_framesPresented;
    } else {
        m_renderer.render(t, m_frame);
        update();
    }
    nextFrame();
}

void EffectsImage::nextFrame()
{
    if (!m_running)
        return;
    const double now = elapsedMs();
    m_due = std::min((std::floor(now / m_period) + 1) * m_period, double(m_duration));
    if (m_presenting && m_due < m_duration) {
        // drawn on the worker into the buffer not on screen, while the window
        // system copies the one that is
        const int buffer = m_shown == 0 ? 1 : 0;
        const double t = m_due / m_duration;
        const quint64 serial = ++m_frameSerial;
        FramePresenter* presenter = m_presenter.get();
        TransitionRenderer* renderer = &m_renderer;
        m_rendered.setFuture(QtConcurrent::run(&m_worker, [presenter, renderer, buffer, t, serial] {
            presenter->waitUntilFree(buffer);
            renderer->render(t, presenter->image(buffer));
            return serial;
        }));
        return;
    }
    m_timer.start(std::max(0, int(std::ceil(m_due - now))));
}

void EffectsImage::frameRendered()
{
    if (!m_running || !m_presenting || m_rendered.isCanceled() || m_rendered.result() != m_frameSerial)
        return; // a frame of a transition that has ended or started over
    m_timer.start(std::max(0, int(std::ceil(m_due - elapsedMs()))));
}

void EffectsImage::frameDue()
{
    if (!m_running)
        return;
    if (m_due >= m_duration) {
        finishTransition();
        return;
    }
    if (m_presenting) {
        const int buffer = m_shown == 0 ? 1 : 0;
        m_presenter->present(buffer);
        m_shown = buffer;
        ++m_framesPresented;
    } else {
        m_renderer.render(m_due / m_duration, m_frame);
        update();
    }
    nextFrame();
}

// Waits for a frame the worker is drawing and makes its result count for
// nothing: the renderer and the buffers are the GUI thread's again.
void EffectsImage::settleWorker()
{
    m_rendered.waitForFinished();
    ++m_frameSerial;
}

void EffectsImage::stopFrames()
{
    m_running = false;
    m_timer.stop();
    settleWorker();
    m_presenting = false;
    m_shown = -1;
}

// The worker path needs the whole control on screen: the buffers are put
// into the window over whatever covers the control there.
bool EffectsImage::usePresenter()
{
    if (!isVisible() || visibleRegion() != QRegion(rect()))
        return false;
    if (!m_presenter || !m_presenter->fits(*this)) {
        m_presenter.reset();
        m_shown = -1;
        m_presenter = FramePresenter::create(*this);
    }
    return m_presenter != nullptr;
}

QImage EffectsImage::shownFrame() const
{
    // a copy: the buffer is drawn into again two frames later
    if (m_presenting && m_shown >= 0)
        return m_presenter->image(m_shown).copy();
    return m_frame;
}

void EffectsImage::finishTransition()
{
    if (!m_running)
        return;
    stopFrames();
    // the renderer's new frame is the composed picture (a change of look
    // restarts the transition towards the new look): no need to compose again
    const QImage& last = m_renderer.toFrame();
    m_frame = last.size() == size() ? last : composed();
    update();
    emit transitionFinished();
}

void EffectsImage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    ++m_framesPresented;
    const QImage& frame = m_presenting && m_shown >= 0 ? m_presenter->image(m_shown) : m_frame;
    if (frame.size() == size())
        painter.drawImage(0, 0, frame);
    else
        painter.fillRect(rect(), m_background);
}

void EffectsImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    finishTransition();
    m_presenter.reset();
    m_frame = composed();
}

void EffectsImage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishTransition();
    m_presenter.reset(); // its buffers are as large as the control
}

void EffectsImage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        finishTransition();
}

} // namespace gd
