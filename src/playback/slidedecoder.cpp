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

PendingSlide SlideDecoder::startOnGlobalPool(const QString& path, QSize target)
{
    return {path, target, std::nullopt, QtConcurrent::run(QThreadPool::globalInstance(), [path, target] {
                return DecodedSlide{decode(path, target), {}};
            })};
}

PendingSlide SlideDecoder::startFirstOnGlobalPool(const QString& path, QSize target, const FrameLook& look,
                                                  const DisplayPictureCache& cache)
{
    return {path, target, look, QtConcurrent::run(QThreadPool::globalInstance(), [path, target, look, cache] {
                // the photo as it is before the decode, so a change meanwhile is never kept as the new one
                const QByteArray key = DisplayPictureCache::keyOf(path, look);
                if (QImage kept = cache.load(path, look); !kept.isNull())
                    return DecodedSlide{{}, kept};
                QImage picture = decode(path, target);
                if (picture.isNull())
                    return DecodedSlide{};
                QImage frame = composeFrame(picture, look.surface, look.fit, look.background);
                // written beside, so the frame is shown without waiting for the write
                QThreadPool::globalInstance()->start(
                    [cache, path, look, key, frame] { cache.store(path, look, key, frame); });
                return DecodedSlide{picture, frame};
            })};
}

void SlideDecoder::prefetch(const QString& path, QSize target)
{
    if (m_ahead.result.isValid() && m_ahead.path == path && m_ahead.target == target)
        return;
    clear();
    m_ahead = {path, target, std::nullopt,
               QtConcurrent::run(&m_pool, [path, target] { return DecodedSlide{decode(path, target), {}}; })};
}

void SlideDecoder::adopt(PendingSlide pending)
{
    clear();
    m_ahead = std::move(pending);
}

QImage SlideDecoder::take(const QString& path, QSize target)
{
    // a picture decoded for a larger surface serves a smaller one as well
    if (m_ahead.result.isValid() && m_ahead.path == path && m_ahead.target.width() >= target.width()
        && m_ahead.target.height() >= target.height()) {
        const DecodedSlide decoded = m_ahead.result.result();
        m_ahead = {};
        // a frame alone (kept from an earlier start) holds no picture to fit anew
        if (!decoded.picture.isNull() || decoded.frame.isNull())
            return decoded.picture;
    }
    return decode(path, target);
}

QImage SlideDecoder::takeFrame(const QString& path, const FrameLook& look)
{
    if (!m_ahead.result.isValid() || m_ahead.path != path || m_ahead.look != look)
        return {};
    return m_ahead.result.result().frame;
}

void SlideDecoder::clear()
{
    if (m_ahead.result.isValid())
        m_ahead.result.waitForFinished();
    m_ahead = {};
}

} // namespace gd
