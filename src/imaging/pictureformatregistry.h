#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>

namespace gd {

// Decodes the bytes of one picture file. An empty target asks for the full
// picture; otherwise the decoder may return a smaller picture that is still
// no smaller than displaySize() for that target (it may also ignore the
// target). Throws gd::Failure when the bytes are not a picture it can read.
using PictureDecoder = std::function<QImage(const QByteArray& data, QSize target)>;

// Who registered an entry. The main window's start-up registers its four
// formats only where no image-library or application entry exists yet.
enum class PictureFormatOrigin { System, ImageLibrary, Application };

struct PictureFormat {
    QString extension; // lower case; empty for the loader of files without an extension
    QString description;
    PictureDecoder decoder;
    PictureFormatOrigin origin = PictureFormatOrigin::System;
};

// The picture formats that the program reads, in registration order. A file
// is decoded by the last registered entry whose extension equals the file's
// (without regard to case). Entries are registered on the GUI thread before
// any decoding starts; the const calls may then run on worker threads.
class PictureFormatRegistry {
public:
    // Process-wide registry, holding the picture decoding facilities' entries
    // (all but the main window's four) from first use.
    static PictureFormatRegistry& instance();

    PictureFormatRegistry() = default; // empty; for building other registries

    void registerFormat(const QString& extension, const QString& description, PictureDecoder decoder,
                        PictureFormatOrigin origin = PictureFormatOrigin::System);
    const QList<PictureFormat>& formats() const { return m_formats; }

    // The entry that decodes the file at path, or nullptr when its extension has none.
    const PictureFormat* formatForPath(const QString& path) const;
    // True when an entry of that origin exists for the extension.
    bool hasFormat(const QString& extension, PictureFormatOrigin origin) const;

    // The open-dialog filter text, built from the current entries.
    QString filter() const;

    // Full decode. Throws gd::Failure when the file is missing, unreadable,
    // of an extension without an entry, or cannot be decoded.
    QImage load(const QString& path) const;
    // Decode for showing at target: the result keeps the picture's aspect
    // ratio, is no smaller than displaySize(full size, target) and less than
    // twice that size in each direction (never larger than the full
    // picture). Throws gd::Failure like load().
    QImage loadForDisplay(const QString& path, QSize target) const;

    // The same two calls on bytes already read, chosen by the extension.
    QImage decode(const QByteArray& data, const QString& extension, QSize target = {}) const;

private:
    const PictureFormat* formatForExtension(const QString& extension) const;

    QList<PictureFormat> m_formats;
};

// Registers the entries that come with the picture decoding facilities
// (everything but the main window's four), in their documented order.
void registerPictureDecoders(PictureFormatRegistry& registry);

// The main window's start-up: "bmp", "ico", then "wmf" and "emf" together,
// each only when neither the image library nor an earlier start-up has
// registered a handler for it.
void registerMainWindowFormats(PictureFormatRegistry& registry);

// The picture open dialogs' filter text from the process-wide registry.
QString PictureFilter();

// The size, keeping the picture's aspect ratio, that covers target in both
// directions (so it can be stretched or fitted without enlarging), but no
// larger than the picture itself. An empty target gives the picture's size.
QSize displaySize(QSize picture, QSize target);

} // namespace gd
