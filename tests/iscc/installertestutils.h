#pragma once

// Helpers shared by the installer compiler's and the installer's tests:
// files, and installers made directly through the payload writer.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "iscc/payload.h"

#include <QBuffer>

namespace gd::test {

inline QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes content to path, creating its folders.
inline void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

inline QByteArray stubBytes() { return readAll(qEnvironmentVariable("GD_INSTALLER_STUB")); }

struct PayloadEntry {
    QString path;
    QByteArray content;
    bool executable = false;
};

// An installer written directly through the payload writer, so that tests
// can give it what ISCC.exe would never write.
inline QString makeInstaller(const QString& path, const QString& title, const QList<PayloadEntry>& entries,
                             const QByteArray& stub = stubBytes())
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return {};
    out.write(stub);
    iscc::PayloadWriter writer(out, stub.size(), 3);
    for (const PayloadEntry& e : entries) {
        QBuffer source;
        source.setData(e.content);
        source.open(QIODevice::ReadOnly);
        writer.addFile(e.path, source, e.content.size(), e.executable);
    }
    iscc::PayloadInfo info;
    info.appName = title;
    info.appVerName = title;
    info.infoAfter = "Installation results:";
    info.menuEntries = {"Uninstall " + title};
    writer.finish(info);
    out.close();
    out.setPermissions(out.permissions() | QFileDevice::ExeOwner);
    return path;
}

} // namespace gd::test
