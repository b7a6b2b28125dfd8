#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace gd {

// Pictures as decoded for a display size, kept in the user's cache folder so
// that an installed slide show shows its first slide at the next start
// without decoding the photo again (a 12-megapixel JPEG takes longer than
// starting the whole program). One file per photo (the last display size), holding
// the decoded pixels as they are, so the picture shown is the same either
// way. An entry counts only while the photo keeps its size and modification
// time and the program file that made it is the one running; anything else
// (a missing, short or foreign file) counts as no entry.
// Contract: load() and store() may run on any thread; a store replaces the
// entry whole (a reader sees the old one or the new one).
class DisplayPictureCache {
public:
    // $XDG_CACHE_HOME/glimmerdeck/display-pictures unless given.
    explicit DisplayPictureCache(QString folder = defaultFolder());
    static QString defaultFolder();

    // The picture of `path` decoded for `target`; a null image when there is
    // no valid entry.
    QImage load(const QString& path, QSize target) const;
    // Keeps `picture` as the entry of `path` for `target`; false when it
    // could not be written (nothing else happens then).
    bool store(const QString& path, QSize target, const QImage& picture) const;

    QString folder() const { return m_folder; }

private:
    QString entryFile(const QString& path, QSize target) const;

    QString m_folder;
};

} // namespace gd
