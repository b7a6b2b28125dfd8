/*
 * Keeps one file per photo holding the photo's displayed frame: the magic bytes, the key, the
 * width and height as qint32, then the raw RGB32 rows. keyOf() ties an entry to the photo's path,
 * size and modification time, to the look, and to the file this code was loaded from. load()
 * recomputes that key and returns a null image if anything fails to match. store() writes through
 * QSaveFile, so an entry is replaced whole or not at all. The entry's file name is the SHA-1 hex
 * of the photo's absolute path.
 */
#include "playback/displaypicturecache.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>
#include <dlfcn.h>

namespace gd {

namespace {

// 02: frames as shown (01 held pictures as decoded, no longer read)
constexpr char Magic[8] = {'G', 'D', 'D', 'I', 'S', 'P', '0', '2'};
// The largest side accepted, checked on widths and heights read from a file before any image is
// allocated, and on frames before they are written.
constexpr int MaxSide = 32768;

// The file this code was loaded from, by size and time: an entry made by
// another build of the program (whose decoders may differ) is not used.
const QByteArray& programIdentity()
{
    // Computed once, on first use; "unknown" stands for any build whose file dladdr cannot name.
    static const QByteArray identity = [] {
        Dl_info info{};
        // Passing this function's own address makes dladdr report the file this code was loaded
        // from.
        if (!dladdr(reinterpret_cast<void*>(&programIdentity), &info) || !info.dli_fname)
            return QByteArray("unknown");
        const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
        return file.absoluteFilePath().toUtf8() + '|' + QByteArray::number(file.size()) + '|'
               + QByteArray::number(file.lastModified().toMSecsSinceEpoch());
    }();
    return identity;
}

} // namespace

DisplayPictureCache::DisplayPictureCache(QString folder) : m_folder(std::move(folder)) {}

QString DisplayPictureCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/glimmerdeck/display-pictures");
}

QByteArray DisplayPictureCache::keyOf(const QString& path, const FrameLook& look)
{
    const QFileInfo photo(path);
    if (!photo.isFile())
        return {};
    // A key looks like "/p/a.jpg|5000|T|1920x1080|centre|ff000000|" followed by the program
    // identity, where T is the modification time in milliseconds.
    return photo.absoluteFilePath().toUtf8() + '|' + QByteArray::number(photo.size()) + '|'
           + QByteArray::number(photo.lastModified().toMSecsSinceEpoch()) + '|'
           + QByteArray::number(look.surface.width()) + 'x' + QByteArray::number(look.surface.height()) + '|'
           + (look.fit == FitMode::Stretch ? "stretch" : "centre") + '|' + QByteArray::number(look.background, 16)
           + '|' + programIdentity();
}

// The name depends only on the path, so storing for a new look overwrites the entry made for the
// old one.
QString DisplayPictureCache::entryFile(const QString& path) const
{
    // one entry per photo: another look replaces it (the key tells them apart)
    const QByteArray name =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".pixels");
}

QImage DisplayPictureCache::load(const QString& path, const FrameLook& look) const
{
    // An empty folder turns the cache off for both load() and store().
    if (m_folder.isEmpty())
        return {};
    const QByteArray key = keyOf(path, look);
    if (key.isEmpty())
        return {};
    QFile file(entryFile(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    char magic[sizeof Magic];
    QByteArray storedKey;
    qint32 width = 0, height = 0;
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) || std::memcmp(magic, Magic, sizeof magic) != 0)
        return {};
    in >> storedKey >> width >> height;
    // status() catches a stream cut short; the stored size must equal the look's surface.
    if (in.status() != QDataStream::Ok || storedKey != key || QSize(width, height) != look.surface
        || width > MaxSide || height > MaxSide)
        return {};
    const qint64 lineBytes = qint64(width) * 4;
    // The remaining bytes must be exactly width × 4 × height; for 1920 × 1080 that is 8,294,400. A
    // short or padded file is rejected.
    if (file.size() - file.pos() != lineBytes * height)
        return {};
    QImage frame(width, height, QImage::Format_RGB32);
    // Reading straight into bits() requires rows with no padding, which this check confirms.
    if (frame.isNull() || frame.bytesPerLine() != lineBytes)
        return {};
    if (file.read(reinterpret_cast<char*>(frame.bits()), lineBytes * height) != lineBytes * height)
        return {};
    return frame;
}

bool DisplayPictureCache::store(const QString& path, const FrameLook& look, const QByteArray& key,
                                const QImage& frame) const
{
    // only a frame as a surface of that look shows it: anything else would
    // be shown as something it is not
    if (m_folder.isEmpty() || key.isEmpty() || frame.isNull() || frame.format() != QImage::Format_RGB32
        || frame.size() != look.surface || frame.width() > MaxSide || frame.height() > MaxSide)
        return false;
    if (!QDir().mkpath(m_folder))
        return false;
    // QSaveFile writes to a temporary file, and only commit() puts it in place; if commit() is
    // never reached, the old entry stays.
    QSaveFile file(entryFile(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.writeRawData(Magic, sizeof Magic);
    out << key << qint32(frame.width()) << qint32(frame.height());
    const qint64 lineBytes = qint64(frame.width()) * 4;
    // Writes rows one at a time from constScanLine, producing the unpadded layout that load()
    // reads back in a single read.
    for (int y = 0; y < frame.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(frame.constScanLine(y)), int(lineBytes));
    return out.status() == QDataStream::Ok && file.commit();
}

} // namespace gd
