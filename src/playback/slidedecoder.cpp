#include "playback/slidedecoder.h"

#include "base/failure.h"
#include "imaging/pictureformatregistry.h"
#include "playback/displaypicturecache.h"

#include <QtConcurrent/QtConcurrentRun>

namespace gd {

SlideDecoder::SlideDecoder()
{
    // One picture ahead needs one thread; a second would only compete with
    // the transition being drawn.
    m_pool.setMaxThreadCount(1);
}

SlideDecoder::~SlideDecoder()
{
    clear();
}

QImage SlideDecoder::decode(const QString& path, QSize target)
{
    try {
        return PictureFormatRegistry::instance().loadForDisplay(path, target);
    } catch (const Failure&) {
        return {};
    } catch (const std::exception&) {
        return {}; // e.g. std::bad_alloc on a forged size: a failed slide, not a crash
    }
}

PendingSlide SlideDecoder::startOnGlobalPool(const QString& path, QSize target,
                                             const std::optional<DisplayPictureCache>& cache)
{
    if (!cache)
        return {path, target, QtConcurrent::run(QThreadPool::globalInstance(), &SlideDecoder::decode, path, target)};
    return {path, target, QtConcurrent::run(QThreadPool::globalInstance(), [path, target, cache = *cache] {
                if (QImage kept = cache.load(path, target); !kept.isNull())
                    return kept;
                QImage picture = decode(path, target);
                // written beside, so the picture is shown without waiting for the write
                if (!picture.isNull())
                    QThreadPool::globalInstance()->start(
                        [cache, path, target, picture] { cache.store(path, target, picture); });
                return picture;
            })};
}

void SlideDecoder::prefetch(const QString& path, QSize target)
{
    if (m_ahead.picture.isValid() && m_ahead.path == path && m_ahead.target == target)
        return;
    clear();
    m_ahead = {path, target, QtConcurrent::run(&m_pool, &SlideDecoder::decode, path, target)};
}

void SlideDecoder::adopt(PendingSlide pending)
{
    clear();
    m_ahead = std::move(pending);
}

QImage SlideDecoder::take(const QString& path, QSize target)
{
    // a picture decoded for a larger surface serves a smaller one as well
    if (m_ahead.picture.isValid() && m_ahead.path == path && m_ahead.target.width() >= target.width()
        && m_ahead.target.height() >= target.height()) {
        QImage picture = m_ahead.picture.result();
        m_ahead = {};
        return picture;
    }
    return decode(path, target);
}

void SlideDecoder::clear()
{
    if (m_ahead.picture.isValid())
        m_ahead.picture.waitForFinished();
    m_ahead = {};
}

} // namespace gd
