#pragma once

// Test movies on disk, written by our own SWF writer.
#include "swf/swfwriter.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace gd::test {

// Writes bytes as folder/name; the path, or an empty string when it cannot be written.
inline QString writeFixture(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

inline QString writeMovieFixture(const QString& folder, const QString& name, const SwfMovieOptions& movieOptions)
{
    return writeFixture(folder, name, writeSwfMovie(movieOptions));
}

} // namespace gd::test
