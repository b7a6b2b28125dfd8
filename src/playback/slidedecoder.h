#pragma once

#include "playback/displaypicturecache.h"

#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <optional>

namespace gd {

// What a decode ahead gives: the picture decoded for the target (a null
// image when the file cannot be read or decoded) and, for an installed
// show's first slide, the frame of that picture for its look. A frame kept
// from an earlier start comes alone: not decoding the photo is its purpose.
struct DecodedSlide {
    QImage picture;
    QImage frame;
};

// A slide being decoded at display size on a worker thread; `look`: the
// look its frame is made for, when one is.
struct PendingSlide {
    QString path;
    QSize target;
    std::optional<FrameLook> look;
    QFuture<DecodedSlide> result;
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
    // be registered before.
    static PendingSlide startOnGlobalPool(const QString& path, QSize target);
    // The same for an installed show's first slide, with its frame for
    // `look`: the cache's entry when it has one (nothing is decoded then),
    // else composed from the picture decoded and kept in the cache beside.
    static PendingSlide startFirstOnGlobalPool(const QString& path, QSize target, const FrameLook& look,
                                               const DisplayPictureCache& cache);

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
    // The frame of `path` for `look` made ahead (waiting for it when it is
    // not ready yet); a null image when none was made for that look. Taken
    // or not, what was decoded ahead stays for take().
    QImage takeFrame(const QString& path, const FrameLook& look);

    // Forgets what was decoded ahead (the project changed).
    void clear();

private:
    static QImage decode(const QString& path, QSize target);

    QThreadPool m_pool;
    PendingSlide m_ahead;
};

} // namespace gd
