#include "effects/effectsimage.h"

#include "effects/framepresenter.h"
#include "project/transitiontable.h"
#include "imaging/pictureformatregistry.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace gd {

namespace {
// How long after a transition shown from the buffers the backing store takes
// its last frame, unless another transition starts first.
constexpr int SyncDelayMs = 50;
// A control this large has its buffers made before the first transition: a
// fresh buffer's pages, written in its first frames, would cost refreshes
// there (a 4K buffer takes 20-40 ms); smaller ones are made when first needed.
constexpr qint64 PrepareFromPixels = 2560 * 1440;
// How long after the control is shown or resized they are made: after its
// first paint, which a saver's start is measured by, and well before the
// first transition of a slide show.
constexpr int PrepareDelayMs = 200;

// A frame drawn into buffer: only its changed parts where the renderer told
// them (none when nothing changed), else the whole frame.
void presentChange(FramePresenter& presenter, int buffer, bool told, const std::vector<QRect>& parts)
{
    if (told)
        presenter.present(buffer, parts);
    else
        presenter.present(buffer);
}

void presentChange(FramePresenter& presenter, int buffer, const TransitionRenderer& renderer)
{
    presentChange(presenter, buffer, renderer.lastChange().has_value(), renderer.lastChangeParts());
}
} // namespace

EffectsImage::EffectsImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &EffectsImage::frameDue);
    m_syncTimer.setSingleShot(true);
    m_syncTimer.setInterval(SyncDelayMs);
    connect(&m_syncTimer, &QTimer::timeout, this, [this] {
        m_syncPaint = true;
        update();
    });
    m_prepareTimer.setSingleShot(true);
    m_prepareTimer.setInterval(PrepareDelayMs);
    connect(&m_prepareTimer, &QTimer::timeout, this, &EffectsImage::preparePresenter);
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
    if (m_running && m_frameThread) {
        // the frame thread holds the old duration: start it over on the new one
        settleWorker();
        startFrames(true); // it may have drawn frames it did not show
    }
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

// No picture: paintEvent fills the background, and no frame of it is made
// until a transition or currentFrame() needs one (at full screen each would
// be megabytes written before anything is shown).
QImage EffectsImage::settledFrame() const
{
    return m_picture.isNull() ? QImage() : composed();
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
    m_frame = settledFrame();
    update();
}

void EffectsImage::changePicture(const QImage& picture)
{
    settleWorker();
    const QImage oldPicture = std::exchange(m_picture, picture);
    m_framesPresented = 0;
    if (!isEnabled()) {
        stopFrames();
        m_frame = settledFrame();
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
    // what was shown, made only for a transition to start from
    const QImage oldFrame = instant ? QImage()
                            : m_frame.isNull() ? composeFrame(oldPicture, size(), m_fitMode, backgroundRgb())
                                               : shownFrame();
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

// The worker of the presenting path: two threads, so the GUI thread is not
// needed per frame. The drawing thread draws each frame, for the refresh after
// the one drawn before it, into a buffer that is neither on screen nor waiting
// to be shown: up to two frames ahead of the screen, so one frame that takes
// longer than a refresh to draw is made up for by quicker ones around it. The
// showing thread hands each drawn frame to the window system at its refresh.
// When the transition's time is over the last frame is shown, and drawn into
// every buffer; then ended is called (on the showing thread).
class FrameThread {
public:
    struct Job {
        FramePresenter* presenter;
        TransitionRenderer* renderer;
        QElapsedTimer clock;
        double period;   // ms
        double duration; // ms
        int shown;       // the buffer on screen at the start
        double shownDue; // the refresh its frame was drawn for, ms into the transition
    };

    FrameThread(const Job& job, std::function<void()> ended) : m_job(job), m_shown(job.shown)
    {
        m_drawing = std::thread([this] { drawFrames(); });
        m_showing = std::thread([this, ended = std::move(ended)] {
            if (showFrames())
                ended();
        });
    }
    ~FrameThread() { stop(); }

    // Ends both loops between two frames and joins the threads; frames drawn
    // and not yet shown are dropped.
    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_drawing.joinable())
            m_drawing.join();
        if (m_showing.joinable())
            m_showing.join();
    }

    // Runs use(buffer on screen, or -1) while that buffer is not written.
    template <class Use>
    void withShown(Use use)
    {
        std::lock_guard<std::mutex> reading(m_contentMutex);
        int shown;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            shown = m_shown;
        }
        use(shown);
    }
    int presented() const { return m_presented.load(); }
    // The transition's last frame is on screen, and in every buffer.
    bool lastFrameShown() const { return m_lastShown.load(); }

private:
    struct Frame {
        int buffer;
        double due; // ms into the transition
        bool told;  // the renderer told what changed: parts
        std::vector<QRect> parts;
        bool last;
    };

    double now() const { return m_job.clock.nsecsElapsed() / 1e6; }

    // Sleeps until ms into the transition; false when stopped meanwhile.
    bool sleepUntil(double ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            const double left = ms - now();
            if (left <= 0)
                break;
            m_wake.wait_for(lock, std::chrono::microseconds(qint64(left * 1000) + 1));
        }
        return !m_stop;
    }

    bool waiting(int buffer) const
    {
        return std::any_of(m_waiting.begin(), m_waiting.end(), [buffer](const Frame& f) { return f.buffer == buffer; });
    }

    // A buffer neither on screen nor waiting, once there is one; -1 when stopped.
    int takeFreeBuffer()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_stop)
                return -1;
            for (int b = 0; b < FramePresenter::BufferCount; ++b)
                if (b != m_shown && !waiting(b))
                    return b;
            m_wake.wait(lock);
        }
    }

    // Draws frame t into buffer (neither on screen nor waiting) and queues it
    // to be shown at due.
    bool drawFrame(int buffer, double t, double due, bool last)
    {
        m_job.presenter->waitUntilFree(buffer);
        // the GUI thread may still read it from when it was on screen
        { std::lock_guard<std::mutex> reading(m_contentMutex); }
        m_job.renderer->render(t, m_job.presenter->image(buffer));
        Frame frame{buffer, due, m_job.renderer->lastChange().has_value(), m_job.renderer->lastChangeParts(), last};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return false;
            m_waiting.push_back(std::move(frame));
        }
        m_wake.notify_all();
        return true;
    }

    void drawFrames()
    {
        double lastDue = m_job.shownDue;
        for (;;) {
            // the refresh after the frame drawn last, or after now when drawing fell behind
            const double due = (std::floor(std::max(now(), lastDue) / m_job.period) + 1) * m_job.period;
            if (due >= m_job.duration)
                break;
            const int buffer = takeFreeBuffer();
            if (buffer < 0 || !drawFrame(buffer, due / m_job.duration, due, false))
                return;
            lastDue = due;
        }
        const int buffer = takeFreeBuffer();
        if (buffer < 0 || !drawFrame(buffer, 1.0, m_job.duration, true))
            return;
        // The other buffers take the last frame as a change of what they hold,
        // each as soon as it is not waiting to be shown (one on screen has
        // been read by the window system), so that the next transition finds
        // its old frame in all.
        std::vector<int> others;
        for (int b = 0; b < FramePresenter::BufferCount; ++b)
            if (b != buffer)
                others.push_back(b);
        while (!others.empty()) {
            auto other = others.end();
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] {
                    other = std::find_if(others.begin(), others.end(), [this](int b) { return !waiting(b); });
                    return m_stop || other != others.end();
                });
                if (m_stop)
                    return;
            }
            const int into = *other;
            others.erase(other);
            m_job.presenter->waitUntilFree(into);
            std::lock_guard<std::mutex> reading(m_contentMutex); // the GUI thread may paint from it
            m_job.renderer->render(1.0, m_job.presenter->image(into));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lastInEvery = true;
        }
        m_wake.notify_all();
    }

    // true when the transition's time ran out, false when stopped
    bool showFrames()
    {
        for (;;) {
            Frame frame;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
                if (m_stop)
                    return false;
                frame = m_waiting.front(); // the drawing thread only appends
            }
            if (!sleepUntil(frame.due))
                return false;
            presentChange(*m_job.presenter, frame.buffer, frame.told, frame.parts);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_shown = frame.buffer;
                m_waiting.pop_front();
            }
            m_wake.notify_all();
            ++m_presented;
            if (frame.last)
                break;
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stop || m_lastInEvery; });
        if (m_stop)
            return false;
        m_lastShown = true;
        return true;
    }

    Job m_job;
    std::thread m_drawing;
    std::thread m_showing;
    std::mutex m_contentMutex; // held while the GUI thread reads the buffer on screen
    std::mutex m_mutex;        // guards what follows up to m_lastInEvery
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_shown;
    std::deque<Frame> m_waiting; // drawn, in the order they are to be shown
    bool m_lastInEvery = false;  // every buffer holds the last frame
    std::atomic<int> m_presented{0};
    std::atomic<bool> m_lastShown{false};
};

// The frame loop. Each frame is drawn for the refresh it is shown at (its
// progress is that instant over the duration), then shown at that refresh; a
// frame that takes longer than a refresh is shown as soon as it is drawn, for
// the refresh it was drawn for, and the next one aims at the refresh after it.
// The first frame is drawn and shown at once, already a step in, so "Cut" and
// the like show at once.
void EffectsImage::startFrames(bool showFirstWhole)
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
    if (!m_presenting) {
        m_renderer.render(t, m_frame);
        update();
        nextFrame();
        return;
    }
    const int buffer = (m_shown + 1) % FramePresenter::BufferCount;
    m_syncTimer.stop(); // the buffers show the window's frames from now on
    // Every buffer holds the last frame of the transition before, the one the
    // window shows and this one's old frame: the first frames write and show
    // only what changed from it.
    if (m_shown >= 0 && m_buffersHold != 0 && m_buffersHold == m_renderer.fromFrame().cacheKey() && buffersUnchanged()) {
        for (int b = 0; b < FramePresenter::BufferCount; ++b)
            if (b != m_shown)
                m_renderer.adoptOldFrame(m_presenter->image(b));
        m_renderer.adoptOldFrame(m_presenter->image(m_shown)); // what the next change is told against
    }
    m_buffersHold = 0;
    m_presenter->waitUntilFree(buffer);
    m_renderer.render(t, m_presenter->image(buffer));
    if (showFirstWhole)
        m_presenter->present(buffer);
    else
        presentChange(*m_presenter, buffer, m_renderer);
    m_shown = buffer;
    ++m_framesPresented;
    const quint64 serial = ++m_frameSerial;
    QPointer<EffectsImage> self(this);
    m_frameThread = std::make_unique<FrameThread>(
        FrameThread::Job{m_presenter.get(), &m_renderer, m_clock, m_period, double(m_duration), m_shown, m_due},
        [self, serial] {
            QMetaObject::invokeMethod(
                self.data(),
                [self, serial] {
                    if (self && self->m_running && self->m_frameSerial == serial)
                        self->endFrames();
                },
                Qt::QueuedConnection);
        });
}

// The GUI thread's loop, where the window system gives no buffers of ours:
// draw at each refresh and paint through the backing store.
void EffectsImage::nextFrame()
{
    if (!m_running)
        return;
    const double now = elapsedMs();
    m_due = std::min((std::floor(now / m_period) + 1) * m_period, double(m_duration));
    m_timer.start(std::max(0, int(std::ceil(m_due - now))));
}

void EffectsImage::frameDue()
{
    if (!m_running)
        return;
    if (m_due >= m_duration) {
        finishTransition();
        return;
    }
    m_renderer.render(m_due / m_duration, m_frame);
    update();
    nextFrame();
}

// Ends the worker's loop: the renderer and the buffers are the GUI thread's
// again, and a late word from the worker counts for nothing.
void EffectsImage::settleWorker()
{
    ++m_frameSerial;
    if (!m_frameThread)
        return;
    m_frameThread->stop();
    m_frameThread->withShown([this](int shown) { m_shown = shown; });
    m_framesPresented += m_frameThread->presented();
    m_frameThread.reset();
}

bool EffectsImage::buffersUnchanged() const
{
    for (int b = 0; b < FramePresenter::BufferCount; ++b)
        if (m_presenter->image(b).cacheKey() != m_bufferKeys[size_t(b)])
            return false;
    return true;
}

int EffectsImage::framesPresented() const
{
    return m_framesPresented + (m_frameThread ? m_frameThread->presented() : 0);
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

void EffectsImage::preparePresenter()
{
    if (!m_running && isEnabled() && m_duration > 0 && qint64(width()) * height() >= PrepareFromPixels)
        usePresenter();
}

QImage EffectsImage::shownFrame() const
{
    // a copy: the buffer is drawn into again a few frames later
    QImage shown = m_frame.isNull() ? composed() : m_frame;
    withShownBuffer([&shown](const QImage& buffer) { shown = buffer.copy(); });
    return shown;
}

void EffectsImage::withShownBuffer(const std::function<void(const QImage&)>& use) const
{
    if (!m_presenting)
        return;
    const auto useBuffer = [this, &use](int shown) {
        if (shown >= 0)
            use(m_presenter->image(shown));
    };
    if (m_frameThread)
        m_frameThread->withShown(useBuffer);
    else
        useBuffer(m_shown);
}

// The transition ran its time on the frame thread, which left its last frame
// on screen and in both buffers, where a paint through the backing store would
// copy the whole frame twice; the backing store takes it a little later, when
// no transition follows at once.
void EffectsImage::endFrames()
{
    if (!m_running)
        return;
    const bool lastShown = m_frameThread && m_frameThread->lastFrameShown();
    settleWorker();
    const QImage& last = m_renderer.toFrame();
    if (!lastShown || !m_presenting || m_shown < 0 || last.size() != size() || !m_presenter->fits(*this)) {
        finishTransition();
        return;
    }
    m_running = false;
    m_timer.stop();
    for (int b = 0; b < FramePresenter::BufferCount; ++b)
        m_bufferKeys[size_t(b)] = m_presenter->image(b).cacheKey();
    m_presenting = false; // the control's frame is m_frame again; m_shown stays for the next transition
    m_frame = last;
    m_buffersHold = m_frame.cacheKey();
    m_syncTimer.start();
    emit transitionFinished();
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
    if (!m_syncPaint)
        ++m_framesPresented;
    m_syncPaint = false;
    bool painted = false;
    withShownBuffer([&](const QImage& buffer) {
        painter.drawImage(0, 0, buffer);
        painted = true;
    });
    if (painted)
        return;
    if (m_frame.size() == size())
        painter.drawImage(0, 0, m_frame);
    else
        painter.fillRect(rect(), m_background);
}

void EffectsImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    finishTransition();
    m_presenter.reset();
    m_frame = settledFrame();
    if (isVisible())
        m_prepareTimer.start();
}

void EffectsImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_prepareTimer.start();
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
    else if (event->type() == QEvent::EnabledChange && isVisible())
        m_prepareTimer.start();
}

} // namespace gd
