/*
 * Keeps one small picture per slide file, keyed by path and modification time, and decodes missing
 * ones on a worker pool. thumbnail() answers at once on the GUI thread from m_entries. On a miss
 * it records a Pending entry, queues a request and calls startNext(). startNext() starts decodes
 * newest first, up to the pool's thread count. Each decode's continuation returns to this object's
 * thread as take(), which stores the result, emits thumbnailReady() and starts the next request.
 * m_entries, m_queue and m_running are only touched on that thread; workers see only a copied
 * registry and a request.
 */
#include "editors/thumbnailcache.h"

#include "base/failureguard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFuture>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace gd {

namespace {

// At most two workers, and one core always left to the window thread, so
// scrolling stays smooth while thumbnails decode.
int workerCount()
{
    // One core is subtracted and the result is clamped to 1..2. For example, 8 ideal threads give
    // 2 workers, while 1 or 2 give 1 worker.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 2);
}
// Requests beyond this are dropped oldest first; their rows ask again when painted.
constexpr int kMaxQueued = 256;

// A null image is returned when the decoder yields none or the guarded call fails before
// assigning; take() turns a null image into Broken.
QImage decodeThumbnail(const PictureFormatRegistry& registry, const QString& path)
{
    QImage thumbnail;
    runGuarded("thumbnail", [&] {
        const QImage picture = registry.loadForDisplay(path, ThumbnailCache::Size);
        // The picture is fitted inside 40x30 with its aspect kept, so a 1000x500 picture becomes
        // 40x20.
        thumbnail = picture.scaled(ThumbnailCache::Size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
    return thumbnail;
}

qint64 modificationOf(const QFileInfo& info)
{
    // Milliseconds since the epoch are the entry's version: a file rewritten with a new time
    // misses the cache and is decoded again.
    return info.lastModified().toMSecsSinceEpoch();
}

} // namespace

ThumbnailCache::ThumbnailCache(const PictureFormatRegistry& registry, QObject* parent)
    : QObject(parent), m_registry(registry)
{
    m_pool.setMaxThreadCount(workerCount());
}

ThumbnailCache::~ThumbnailCache()
{
    // Queued requests are dropped first, so waitForDone() only waits for decodes already running.
    m_queue.clear();
    m_pool.waitForDone();
}

QPixmap ThumbnailCache::brokenMark()
{
    // The mark is built once on first use and shared by every cache.
    static const QPixmap mark = [] {
        QPixmap pixmap(Size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(150, 150, 150), 1));
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRect(QRectF(0.5, 0.5, Size.width() - 1, Size.height() - 1));
        // a torn picture: a small landscape with a jagged crack through it
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(190, 190, 190));
        painter.drawPolygon(QPolygonF({{4, 25}, {14, 12}, {20, 19}, {27, 10}, {36, 25}}));
        painter.setPen(QPen(QColor(200, 40, 40), 2));
        painter.drawPolyline(QPolygonF({{22, 2}, {18, 10}, {23, 15}, {17, 22}, {21, 28}}));
        return pixmap;
    }();
    return mark;
}

QPixmap ThumbnailCache::pendingMark()
{
    static const QPixmap mark = [] {
        QPixmap pixmap(Size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setPen(QColor(200, 200, 200));
        painter.drawRect(0, 0, Size.width() - 1, Size.height() - 1);
        return pixmap;
    }();
    return mark;
}

ThumbnailCache::Thumbnail ThumbnailCache::thumbnail(const QString& path)
{
    const QFileInfo info(path);
    // Directories, devices and missing files never reach a decoder.
    if (!info.isFile())
        return {State::Broken, brokenMark()};
    const qint64 modified = modificationOf(info);

    auto found = m_entries.find(path);
    // An entry whose time differs from the file's is treated as a miss and overwritten below,
    // along with its old pixmap.
    if (found != m_entries.end() && found->modified == modified) {
        switch (found->state) {
        case State::Ready:
            return {State::Ready, found->pixmap};
        case State::Broken:
            return {State::Broken, brokenMark()};
        case State::Pending:
            return {State::Pending, pendingMark()};
        }
    }
    // The Pending entry makes repeated calls during a decode return the pending frame without
    // queueing the path again.
    m_entries.insert(path, Entry{modified, State::Pending, {}});
    m_queue.append(Request{path, modified});
    if (m_queue.size() > kMaxQueued) {
        const Request dropped = m_queue.takeFirst();
        auto entry = m_entries.find(dropped.path);
        // On the 257th queued request the oldest is dropped. Its entry is erased only if it is
        // still pending for that same version, so the next paint of its row queues it anew.
        if (entry != m_entries.end() && entry->state == State::Pending && entry->modified == dropped.modified)
            m_entries.erase(entry);
    }
    startNext();
    return {State::Pending, pendingMark()};
}

void ThumbnailCache::startNext()
{
    // m_running counts decodes whose result take() has not yet received, so this never exceeds the
    // pool's thread count.
    while (m_running < m_pool.maxThreadCount() && !m_queue.isEmpty()) {
        const Request request = m_queue.takeLast();
        ++m_running;
        ++m_decodes;
        // The worker gets its own copy of the formats and the path, nothing else.
        const PictureFormatRegistry registry = m_registry;
        // The continuation runs in this object's thread because `this` is passed as the context to
        // then().
        QtConcurrent::run(&m_pool, [registry, request] {
            return Result{request.path, request.modified, decodeThumbnail(registry, request.path)};
        }).then(this, [this](const Result& result) { take(result); });
    }
}

void ThumbnailCache::take(const Result& result)
{
    // The slot is freed before the staleness check, so a stale result still lets the next request
    // start.
    --m_running;
    auto entry = m_entries.find(result.path);
    // A result for an older version of the file is stale; the newer one is queued.
    if (entry != m_entries.end() && entry->modified == result.modified) {
        if (result.image.isNull()) {
            entry->state = State::Broken;
        } else {
            entry->state = State::Ready;
            entry->pixmap = QPixmap::fromImage(result.image);
        }
        emit thumbnailReady(result.path);
    }
    startNext();
}

void ThumbnailCache::waitForIdle()
{
    // The loop repeats because each delivered result may start further decodes from the queue.
    // sendPostedEvents hands the finished continuations to take().
    while (m_running > 0 || !m_queue.isEmpty()) {
        m_pool.waitForDone();
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
}

} // namespace gd
