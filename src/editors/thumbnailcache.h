#pragma once

#include "imaging/pictureformatregistry.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QThreadPool>

namespace gd {

// Small pictures of slide files for the slide list. A thumbnail is decoded at
// a reduced scale on a small worker pool and kept for the file's path and
// modification time, so a file is decoded once until it changes on disk.
//
// Contract: thumbnail() and every signal live on the GUI thread. A worker
// only reads the file and computes the picture; the result is taken over on
// the GUI thread. Requests are served newest first, so the rows the user has
// just scrolled to come before rows scrolled past.
class ThumbnailCache : public QObject {
    Q_OBJECT
public:
    static constexpr QSize Size{40, 30};

    enum class State { Pending, Ready, Broken };
    struct Thumbnail {
        State state = State::Pending;
        QPixmap pixmap; // Ready: the thumbnail; Broken: the broken-picture mark; Pending: a blank frame
    };

    // registry: the formats used to decode; it is copied at each request, so
    // workers never share it with the GUI thread.
    explicit ThumbnailCache(const PictureFormatRegistry& registry = PictureFormatRegistry::instance(),
                            QObject* parent = nullptr);
    ~ThumbnailCache() override;

    // The thumbnail of the file as it is now: cached, or a pending frame
    // while a decode is requested. A path that is no regular file is Broken
    // at once.
    Thumbnail thumbnail(const QString& path);

    // Decodes started since creation (tests and benchmarks).
    int decodeCount() const { return m_decodes; }
    // Waits for running decodes and delivers their results (tests, shutdown).
    void waitForIdle();

    static QPixmap brokenMark();
    static QPixmap pendingMark();

signals:
    // A decode for this path ended (ready or broken): rows showing it repaint.
    void thumbnailReady(const QString& path);

private:
    struct Entry {
        qint64 modified = 0;
        State state = State::Pending;
        QPixmap pixmap;
    };
    struct Request {
        QString path;
        qint64 modified;
    };
    struct Result {
        QString path;
        qint64 modified;
        QImage image; // null: the file could not be decoded
    };

    void startNext();
    void take(const Result& result);

    const PictureFormatRegistry& m_registry;
    QThreadPool m_pool;
    QHash<QString, Entry> m_entries;
    QList<Request> m_queue; // newest last
    int m_running = 0;
    int m_decodes = 0;
};

} // namespace gd
