/*
 * Keeps an ordered list of extension-to-decoder entries and routes picture files through it. load
 * and loadForDisplay check the path's extension, read the whole file under size and type limits,
 * and hand the bytes to decode. decode picks the decoder, rejects null results and, for display,
 * scales an oversized result down to displaySize. Lookups search from the newest entry backwards,
 * so a later registration of an extension overrides earlier ones, and the dialog filter lists
 * entries in that same newest-first order. The process-wide instance is filled by
 * registerPictureDecoders on first use, and registerMainWindowFormats adds its entries only where
 * none of its origins exists yet.
 */
#include "imaging/pictureformatregistry.h"

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cmath>

namespace gd {

namespace {

QByteArray readPictureFile(const QString& path)
{
    // A folder, device or pipe named like a picture: opening or reading it
    // could block or never end.
    if (!QFileInfo(path).isFile())
        throw Failure(QStringLiteral("Not a picture file: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot open picture %1: %2").arg(path, file.errorString()));
    // The size check runs before readAll, so a file above MaxFileBytes (1 GiB) is never read into
    // memory.
    if (file.size() > imaging::MaxFileBytes)
        throw Failure(QStringLiteral("Picture file too large: %1").arg(path));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read picture %1: %2").arg(path, file.errorString()));
    return data;
}

QString extensionOf(const QString& path)
{
    // Windows-made paths may still use "\" between folders.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1);
    return QFileInfo(name).suffix();
}

} // namespace

PictureFormatRegistry& PictureFormatRegistry::instance()
{
    // C++ initialises a function-local static only once, even across threads, so the registry is
    // filled before any caller can see it.
    static PictureFormatRegistry registry = [] {
        PictureFormatRegistry initial;
        registerPictureDecoders(initial);
        return initial;
    }();
    return registry;
}

void PictureFormatRegistry::registerFormat(const QString& extension, const QString& description,
                                           PictureDecoder decoder, PictureFormatOrigin origin)
{
    // An extension that is already registered is not replaced. The new entry is appended, and it
    // wins lookups because searches run from the end.
    m_formats.append(PictureFormat{extension.toLower(), description, std::move(decoder), origin});
}

const PictureFormat* PictureFormatRegistry::formatForExtension(const QString& extension) const
{
    const QString wanted = extension.toLower();
    // Searching backwards makes the last registration win. For example, "jpg" is registered first
    // as System and later as ImageLibrary, so it resolves to the ImageLibrary entry.
    for (auto it = m_formats.crbegin(); it != m_formats.crend(); ++it) {
        if (it->extension == wanted)
            return &*it;
    }
    return nullptr;
}

const PictureFormat* PictureFormatRegistry::formatForPath(const QString& path) const
{
    return formatForExtension(extensionOf(path));
}

bool PictureFormatRegistry::hasFormat(const QString& extension, PictureFormatOrigin origin) const
{
    const QString wanted = extension.toLower();
    // Unlike formatForExtension, this also matches the origin, so it finds an entry even when a
    // later entry shadows it.
    for (const PictureFormat& format : m_formats) {
        if (format.origin == origin && format.extension == wanted)
            return true;
    }
    return false;
}

QString PictureFormatRegistry::filter() const
{
    QStringList patterns;
    QStringList items;
    for (auto it = m_formats.crbegin(); it != m_formats.crend(); ++it) {
        // The content-recognising entry has no pattern, so it is left out of the dialog.
        if (it->extension.isEmpty())
            continue;
        const QString pattern = QLatin1String("*.") + it->extension;
        patterns.append(pattern);
        // Each item reads like "Portable Network Graphic (*.png)|*.png". An extension registered
        // twice appears twice.
        items.append(QStringLiteral("%1 (%2)|%2").arg(it->description, pattern));
    }
    // A single format needs no combined item. With two or more formats, an "All" item listing
    // every pattern joined by ";" comes first.
    if (items.size() == 1)
        return items.first();
    if (items.isEmpty())
        return QString();
    const QString all = patterns.join(QLatin1Char(';'));
    return QStringLiteral("All (%1)|%1|").arg(all) + items.join(QLatin1Char('|'));
}

QImage PictureFormatRegistry::decode(const QByteArray& data, const QString& extension, QSize target) const
{
    const PictureFormat* format = formatForExtension(extension);
    if (!format)
        throw Failure(QStringLiteral("No picture format for the extension \"%1\"").arg(extension));
    // Decoders throw on data they cannot read, and a null image returned without a throw is turned
    // into a Failure here as well.
    QImage image = format->decoder(data, target);
    if (image.isNull())
        throw Failure(QStringLiteral("The picture could not be decoded"));
    if (!target.isEmpty()) {
        // Decoders that cannot decode smaller hand back the full picture:
        // scale it once. A picture less than twice the display size (e.g.
        // a JPEG decoded at a reduced scale) is left to the player, which
        // scales it for the screen anyway; a second pass would cost time
        // and blur it twice.
        const QSize wanted = displaySize(image.size(), target);
        // For example, a 4000 × 3000 picture for a 1000 × 1000 target has a wanted size of 1334 ×
        // 1000. Since 4000 ≥ 2668, it is scaled down. A 2000 × 1500 result gets the same wanted
        // size but is kept, since 2000 < 2668 and 1500 < 2000. The aspect ratio can be ignored
        // because wanted already keeps it.
        if (image.width() >= 2 * wanted.width() || image.height() >= 2 * wanted.height())
            image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

QImage PictureFormatRegistry::load(const QString& path) const
{
    // The extension is checked before any reading, so a file without an entry is never opened.
    if (!formatForPath(path))
        throw Failure(QStringLiteral("No picture format for %1").arg(path));
    return decode(readPictureFile(path), extensionOf(path));
}

QImage PictureFormatRegistry::loadForDisplay(const QString& path, QSize target) const
{
    if (!formatForPath(path))
        throw Failure(QStringLiteral("No picture format for %1").arg(path));
    // An empty target would ask decode for a full decode, so it is refused instead.
    if (target.isEmpty())
        throw Failure(QStringLiteral("Empty display size for %1").arg(path));
    return decode(readPictureFile(path), extensionOf(path), target);
}

QSize displaySize(QSize picture, QSize target)
{
    // Either empty size returns the picture's size unchanged, which also keeps a zero side out of
    // the division below.
    if (target.isEmpty() || picture.isEmpty())
        return picture;
    // The larger ratio makes the result cover the target in both directions. For example, a 3840 ×
    // 1080 picture for a 1920 × 1080 target gets max(0.5, 1.0) = 1.0 and keeps its full size.
    const double scale = std::max(double(target.width()) / picture.width(),
                                  double(target.height()) / picture.height());
    // A scale of 1 or more would enlarge the picture, which this function never does.
    if (scale >= 1.0)
        return picture;
    // The small allowance keeps an exact fit (e.g. 1920 of 3840) from rounding up by one.
    const auto side = [scale](int length) {
        // Rounding up keeps the target covered, and every side is at least one pixel.
        return std::max(1, int(std::ceil(length * scale - 1e-6)));
    };
    // Clamping to the picture's own sides keeps rounding up from producing a size larger than the
    // picture.
    return QSize(std::min(picture.width(), side(picture.width())),
                 std::min(picture.height(), side(picture.height())));
}

void registerPictureDecoders(PictureFormatRegistry& registry)
{
    using namespace imaging;
    using Origin = PictureFormatOrigin;
    // The graphics system's own formats, then the image library's, in the
    // documented order; the filter and the choice of decoder depend on it.
    registry.registerFormat(QStringLiteral("wmf"), QStringLiteral("Metafiles"), decodeMetafile);
    registry.registerFormat(QStringLiteral("emf"), QStringLiteral("Enhanced Metafiles"), decodeMetafile);
    registry.registerFormat(QStringLiteral("ico"), QStringLiteral("Icons"), decodeIco);
    registry.registerFormat(QStringLiteral("bmp"), QStringLiteral("Bitmaps"), decodeBmp);
    registry.registerFormat(QStringLiteral("tif"), QStringLiteral("TIFF file"), decodeTiff);
    registry.registerFormat(QStringLiteral("tiff"), QStringLiteral("TIFF file"), decodeTiff);
    registry.registerFormat(QStringLiteral("jpg"), QStringLiteral("JPEG"), decodeJpeg);
    registry.registerFormat(QStringLiteral("jpeg"), QStringLiteral("JPEG"), decodeJpeg);
    // The empty extension matches files without a suffix (see extensionOf), and the filter skips
    // it.
    registry.registerFormat(QString(), QStringLiteral("Pictures recognised by their content"), decodeByContent);
    // jpeg and jpg are registered a second time, as ImageLibrary entries. These later entries win
    // for decoding, and the filter lists both descriptions.
    registry.registerFormat(QStringLiteral("jpeg"), QStringLiteral("JPEG Image File"), decodeJpeg, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("jpg"), QStringLiteral("JPEG Image File"), decodeJpeg, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("pcx"), QStringLiteral("ZSoft PC Paintbrush"), decodePcx, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("pcc"), QStringLiteral("ZSoft PC Paintbrush"), decodePcx, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("dcx"), QStringLiteral("DCX file"), decodeDcx, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("tga"), QStringLiteral("Truevision Targa"), decodeTga, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("vst"), QStringLiteral("Truevision Vista"), decodeTga, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("afi"), QStringLiteral("Truevision Targa"), decodeTga, Origin::ImageLibrary);
    registry.registerFormat(QStringLiteral("png"), QStringLiteral("Portable Network Graphic"), decodePng, Origin::ImageLibrary);
}

void registerMainWindowFormats(PictureFormatRegistry& registry)
{
    using namespace imaging;
    using Origin = PictureFormatOrigin;
    // Only an ImageLibrary or Application entry counts as handling an extension, so System entries
    // such as the "bmp" above do not block a new one. After registerPictureDecoders, a first call
    // therefore adds all four formats and a second call adds none.
    const auto unhandled = [&registry](const char* extension) {
        const QString ext = QString::fromLatin1(extension);
        return !registry.hasFormat(ext, Origin::ImageLibrary) && !registry.hasFormat(ext, Origin::Application);
    };
    if (unhandled("bmp"))
        registry.registerFormat(QStringLiteral("bmp"), QStringLiteral("Bitmap file"), decodeBmp, Origin::Application);
    if (unhandled("ico"))
        registry.registerFormat(QStringLiteral("ico"), QStringLiteral("Windows icon"), decodeIco, Origin::Application);
    // wmf and emf are decided together, by the wmf check alone.
    if (unhandled("wmf")) {
        registry.registerFormat(QStringLiteral("wmf"), QStringLiteral("Windows meta file"), decodeMetafile,
                                Origin::Application);
        registry.registerFormat(QStringLiteral("emf"), QStringLiteral("Enhanced meta file"), decodeMetafile,
                                Origin::Application);
    }
}

QString PictureFilter()
{
    return PictureFormatRegistry::instance().filter();
}

} // namespace gd
