/*
 * Reads a runtime pack's 16-byte tail and JSON index into a checked list of files, and maps a
 * saver kind digit to its pack name. readRuntimePack reads the tail first, takes the index size
 * from it, and parses the index that ends there. Each entry must begin where the one before it
 * ended, so the frames cover the file from offset 0 up to the index with no gap or overlap.
 */
#include "iscc/runtimepack.h"

#include "base/failure.h"
#include "iscc/payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtEndian>

namespace gd::iscc {

namespace {

constexpr QByteArrayView PackMagic = "GDRTPACK";

} // namespace

QList<PackFile> readRuntimePack(QFile& pack)
{
    const auto damaged = [&pack] {
        return Failure(QStringLiteral("The runtime pack %1 is damaged; build the program again.").arg(pack.fileName()));
    };
    const qint64 total = pack.size();
    if (total < 16 || !pack.seek(total - 16))
        throw damaged();
    const QByteArray tail = pack.read(16);
    if (tail.size() != 16 || QByteArrayView(tail).sliced(8) != PackMagic)
        throw damaged();
    // The first 8 tail bytes are the index size. The check below keeps it within MaxIndexSize and
    // inside the file, so indexStart can never be negative.
    const quint64 indexSize = qFromLittleEndian<quint64>(tail.constData());
    if (indexSize == 0 || indexSize > quint64(MaxIndexSize) || indexSize > quint64(total - 16))
        throw damaged();
    const qint64 indexStart = total - 16 - qint64(indexSize);
    if (!pack.seek(indexStart))
        throw damaged();
    const QJsonDocument document = QJsonDocument::fromJson(pack.read(qint64(indexSize)));
    if (!document.isObject() || document.object().value("format").toInt() != 1)
        throw damaged();
    QList<PackFile> files;
    QSet<QString> paths;
    qint64 expected = 0;
    for (const QJsonValue& value : document.object().value("files").toArray()) {
        const QJsonObject o = value.toObject();
        // A missing number reads as -1, which the checks below refuse for every field.
        PackFile f{o.value("path").toString(), qint64(o.value("size").toDouble(-1)), qint64(o.value("offset").toDouble(-1)),
                   qint64(o.value("compressedSize").toDouble(-1)), o.value("executable").toBool()};
        // Example: frames of compressedSize 10 and 20 need offsets 0 and 10, and the index must
        // then start at 30; no frame may reach into the index.
        if (!isSafeRelativePath(f.path) || !f.path.startsWith(QLatin1String("runtime/")) || paths.contains(f.path)
            || f.size < 0 || f.offset != expected || f.compressedSize <= 0 || f.compressedSize > indexStart - f.offset)
            throw damaged();
        expected += f.compressedSize;
        paths.insert(f.path);
        files.append(f);
    }
    if (expected != indexStart)
        throw damaged();
    return files;
}

QString runtimePackName(const QString& kindDigit)
{
    static const QStringList names{QStringLiteral("slideshow"), QStringLiteral("3d"), QStringLiteral("flash"),
                                   QStringLiteral("video")};
    // toInt gives 0 for text that is not a number, which falls outside 1 to 4 and so yields an
    // empty name.
    const int kind = kindDigit.trimmed().toInt();
    return kind >= 1 && kind <= 4 ? names[kind - 1] : QString();
}

} // namespace gd::iscc
