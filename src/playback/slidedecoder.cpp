#include "playback/slidedecoder.h"

#include "base/failure.h"
#include "imaging/pictureformatregistry.h"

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

void SlideDecoder::prefetch(const QString& path, QSize target)
{
    if (m_ahead.isValid() && m_path == path && m_target == target)
        return;
    clear();
    m_path = path;
    m_target = target;
    m_ahead = QtConcurrent::run(&m_pool, &SlideDecoder::decode, path, target);
}

QImage SlideDecoder::take(const QString& path, QSize target)
{
    // a picture decoded for a larger surface serves a smaller one as well
    if (m_ahead.isValid() && m_path == path && m_target.width() >= target.width()
        && m_target.height() >= target.height()) {
        QImage picture = m_ahead.result();
        m_ahead = {};
        m_path.clear();
        return picture;
    }
    return decode(path, target);
}

void SlideDecoder::clear()
{
    if (m_ahead.isValid())
        m_ahead.waitForFinished();
    m_ahead = {};
    m_path.clear();
}

} // namespace gd
