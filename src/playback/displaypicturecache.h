#pragma once

#include "effects/composition.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace gd {

// How a surface shows a picture: its size and the settings that place the
// picture on it. Two equal looks make the same frame of the same picture.
struct FrameLook {
    QSize surface;
    FitMode fit = FitMode::Stretch;
    QRgb background = 0xff000000; // opaque
    bool operator==(const FrameLook&) const = default;
};

// The first slide of an installed slide show as its surface showed it (the
// frame: fitted, on its background), kept in the user's cache folder so that
// the next start puts it on the screen without decoding or scaling anything
// (a 12-megapixel JPEG takes longer than starting the whole program). One
// file per photo (the last look wins). An entry counts only for the look it
// was made for, while the photo keeps the size and modification time it had
// when it was decoded, and while the program file that made it is the one
// running; anything else (a missing, short or foreign file) counts as none.
// Contract: load() and store() may run on any thread; a store replaces the
// entry whole (a reader sees the old one or the new one).
class DisplayPictureCache {
public:
    // $XDG_CACHE_HOME/glimmerdeck/display-pictures unless given.
    explicit DisplayPictureCache(QString folder = defaultFolder());
    static QString defaultFolder();

    // What an entry of `path` for `look` must match: the photo as it is now,
    // the look, the program. Empty when the photo is not a file. Take it
    // before decoding: a photo changed meanwhile then never gets an entry
    // that passes for the new one.
    static QByteArray keyOf(const QString& path, const FrameLook& look);

    // The frame of `path` for `look` (Format_RGB32, of the look's size); a
    // null image when there is no valid entry.
    QImage load(const QString& path, const FrameLook& look) const;
    // Keeps `frame` as the entry of `path` for `look`, valid for the photo
    // `key` (keyOf) describes; false when it could not be written or is not
    // a frame of that look (nothing else happens then).
    bool store(const QString& path, const FrameLook& look, const QByteArray& key, const QImage& frame) const;

    QString folder() const { return m_folder; }

private:
    QString entryFile(const QString& path) const;

    QString m_folder;
};

} // namespace gd
