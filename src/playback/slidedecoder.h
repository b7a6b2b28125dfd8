#pragma once

#include "playback/displaypicturecache.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace gd {

// A picture being decoded at display size on a worker thread.
struct PendingSlide {
    QString path;
    QSize target;
    QFuture<QImage> picture; // null image when the file cannot be read or decoded
};

// Decodes the next slide at display size on a worker thread while the
// current one shows, so a change starts on its tick even for very large
// photos. The worker computes a picture from a path and nothing else; the
// result is taken on the GUI thread. At most one picture is decoded ahead.
// Contract: used from the GUI thread only.
class SlideDecoder {
public:
    SlideDecoder();
    ~SlideDecoder();

    // Starts decoding `path` for `target` on Qt's global thread pool, for a
    // decoder that does not exist yet (see adopt()). The picture formats must
    // be registered before. With a cache, its entry is taken instead when
    // there is one, and a picture decoded is kept there afterwards.
    static PendingSlide startOnGlobalPool(const QString& path, QSize target,
                                          const std::optional<DisplayPictureCache>& cache = std::nullopt);

    // Starts decoding `path` for a surface of `target` pixels, dropping any
    // other picture decoded ahead.
    void prefetch(const QString& path, QSize target);

    // Takes over a decode started elsewhere, as if prefetch() had started it.
    void adopt(PendingSlide pending);

    // The picture of `path` for `target`: the one decoded ahead when it is of
    // that path for a target at least as large (waiting for it when it is
    // not ready yet), else decoded now.
    // A null image when the file cannot be read or decoded.
    QImage take(const QString& path, QSize target);

    // Forgets what was decoded ahead (the project changed).
    void clear();

private:
    static QImage decode(const QString& path, QSize target);

    QThreadPool m_pool;
    PendingSlide m_ahead;
};

} // namespace gd
