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

constexpr char Magic[8] = {'G', 'D', 'D', 'I', 'S', 'P', '0', '1'};
constexpr int MaxSide = 32768;

// The file this code was loaded from, by size and time: an entry made by
// another build of the program (whose decoders may differ) is not used.
const QByteArray& programIdentity()
{
    static const QByteArray identity = [] {
        Dl_info info{};
        if (!dladdr(reinterpret_cast<void*>(&programIdentity), &info) || !info.dli_fname)
            return QByteArray("unknown");
        const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
        return file.absoluteFilePath().toUtf8() + '|' + QByteArray::number(file.size()) + '|'
               + QByteArray::number(file.lastModified().toMSecsSinceEpoch());
    }();
    return identity;
}

// What an entry must match: the photo as it is now, the display size, the program.
QByteArray entryKey(const QString& path, QSize target)
{
    const QFileInfo photo(path);
    if (!photo.isFile())
        return {};
    return photo.absoluteFilePath().toUtf8() + '|' + QByteArray::number(photo.size()) + '|'
           + QByteArray::number(photo.lastModified().toMSecsSinceEpoch()) + '|' + QByteArray::number(target.width())
           + 'x' + QByteArray::number(target.height()) + '|' + programIdentity();
}

} // namespace

DisplayPictureCache::DisplayPictureCache(QString folder) : m_folder(std::move(folder)) {}

QString DisplayPictureCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/glimmerdeck/display-pictures");
}

QString DisplayPictureCache::entryFile(const QString& path, QSize target) const
{
    // one entry per photo: another display size replaces it (the key tells them apart)
    Q_UNUSED(target);
    const QByteArray name =
        QCryptographicHash::hash(QFileInfo(path).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".pixels");
}

QImage DisplayPictureCache::load(const QString& path, QSize target) const
{
    if (m_folder.isEmpty())
        return {};
    const QByteArray key = entryKey(path, target);
    if (key.isEmpty())
        return {};
    QFile file(entryFile(path, target));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    char magic[sizeof Magic];
    QByteArray storedKey;
    qint32 width = 0, height = 0, format = 0;
    if (in.readRawData(magic, sizeof magic) != int(sizeof magic) || std::memcmp(magic, Magic, sizeof magic) != 0)
        return {};
    in >> storedKey >> width >> height >> format;
    if (in.status() != QDataStream::Ok || storedKey != key || width <= 0 || height <= 0 || width > MaxSide
        || height > MaxSide || (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32))
        return {};
    const qint64 lineBytes = qint64(width) * 4;
    if (file.size() - file.pos() != lineBytes * height)
        return {};
    QImage picture(width, height, QImage::Format(format));
    if (picture.isNull() || picture.bytesPerLine() != lineBytes)
        return {};
    if (file.read(reinterpret_cast<char*>(picture.bits()), lineBytes * height) != lineBytes * height)
        return {};
    return picture;
}

bool DisplayPictureCache::store(const QString& path, QSize target, const QImage& picture) const
{
    const QByteArray key = entryKey(path, target);
    // only the decoders' own layouts: anything converted would not be the picture decoded
    if (m_folder.isEmpty() || key.isEmpty() || picture.isNull() || picture.width() > MaxSide
        || picture.height() > MaxSide
        || (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32))
        return false;
    const QImage& pixels = picture;
    if (!QDir().mkpath(m_folder))
        return false;
    QSaveFile file(entryFile(path, target));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    out.writeRawData(Magic, sizeof Magic);
    out << key << qint32(pixels.width()) << qint32(pixels.height()) << qint32(pixels.format());
    const qint64 lineBytes = qint64(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y)
        out.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), int(lineBytes));
    return out.status() == QDataStream::Ok && file.commit();
}

} // namespace gd
