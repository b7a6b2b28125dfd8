#include "editors/filedrops.h"

#include "imaging/pictureformatregistry.h"

#include <QFileInfo>

namespace gd {

namespace {

bool offeredByFilter(const QString& path, const PictureFormatRegistry& registry)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return false; // the loader of extensionless files never shows in the filter
    for (const PictureFormat& format : registry.formats())
        if (format.extension == extension)
            return true;
    return false;
}

} // namespace

QStringList droppedPictureFiles(const QList<QUrl>& urls, const PictureFormatRegistry& registry)
{
    QStringList files;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir() || !offeredByFilter(path, registry))
            continue;
        files << path;
    }
    return files;
}

QString droppedProjectFile(const QList<QUrl>& urls)
{
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QFileInfo info(url.toLocalFile());
        if (info.suffix().compare(QLatin1String("gld"), Qt::CaseInsensitive) == 0 && info.isFile())
            return info.filePath();
    }
    return {};
}

} // namespace gd
