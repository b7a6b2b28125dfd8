#include "installer/installation.h"

#include "installer/librarycheck.h"
#include "installer/xscreensaverlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gd::installer {

using iscc::PayloadFile;
using iscc::PayloadReader;

namespace {

const QString PartSuffix = QStringLiteral(".gd-part");
const QString UninstallerName = QStringLiteral("uninstall");

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

QString systemError() { return QString::fromLocal8Bit(strerror(errno)); }

enum class Kind { Missing, File, Folder, Link, Other };

Kind kindOf(const QString& path)
{
    struct stat info;
    if (lstat(encoded(path).constData(), &info) != 0)
        return Kind::Missing;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    if (S_ISDIR(info.st_mode))
        return Kind::Folder;
    if (S_ISREG(info.st_mode))
        return Kind::File;
    return Kind::Other;
}

// A record path must stay inside one of the installation's own places.
bool isOwnPath(const InstallFolders& folders, const QString& title, const QString& relative)
{
    if (!iscc::isSafeRelativePath(relative))
        return false;
    const QString saver = folders.savers() + '/' + title;
    return relative == saver + QStringLiteral(".scr") || relative == saver || relative.startsWith(saver + '/')
        || relative == folders.app(title) || relative.startsWith(folders.app(title) + '/')
        || (relative.startsWith(folders.menu() + QStringLiteral("/glimmerdeck-")) && relative.count('/') == 1)
        || relative == folders.savers() || relative == QStringLiteral("glimmerdeck/apps")
        || relative == QStringLiteral("glimmerdeck") || relative == folders.menu();
}

// Creates the folders of relative below the data folder one by one; an
// existing link or file on the way stops the installation.
void ensureFolder(const InstallFolders& folders, const QString& relative, QStringList& created)
{
    QString path = folders.dataHome;
    QString soFar;
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        path += '/' + part;
        soFar += (soFar.isEmpty() ? QString() : QStringLiteral("/")) + part;
        switch (kindOf(path)) {
        case Kind::Folder:
            break;
        case Kind::Missing:
            if (mkdir(encoded(path).constData(), 0755) != 0)
                throw Failure(QStringLiteral("Cannot create the folder %1: %2").arg(path, systemError()));
            created << soFar;
            break;
        case Kind::Link:
            throw Failure(QStringLiteral("%1 is a symbolic link. The installer does not write through links.").arg(path));
        default:
            throw Failure(QStringLiteral("%1 is in the way of the folder the installer needs.").arg(path));
        }
    }
}

// A new file that is never a link followed: created exclusively, no follow.
std::unique_ptr<QFile> createFile(const QString& path, bool executable)
{
    if (kindOf(path) != Kind::Missing && unlink(encoded(path).constData()) != 0)
        throw Failure(QStringLiteral("Cannot replace %1: %2").arg(path, systemError()));
    const int fd = open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        executable ? 0755 : 0644);
    if (fd < 0)
        throw Failure(QStringLiteral("Cannot create %1: %2").arg(path, systemError()));
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Failure(QStringLiteral("Cannot create %1").arg(path));
    }
    return file;
}

void finishFile(QFile& file)
{
    if (!file.flush() || fsync(file.handle()) != 0)
        throw Failure(QStringLiteral("Cannot write %1: %2 (is the disk full?)").arg(file.fileName(), systemError()));
    file.close();
}

QString desktopString(const QString& value)
{
    QString out;
    for (QChar c : value) {
        if (c == '\\')
            out += QStringLiteral("\\\\");
        else if (c == '\n')
            out += QStringLiteral("\\n");
        else if (c == '\t')
            out += QStringLiteral("\\t");
        else if (c == '\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QByteArray desktopEntry(const QString& name, const QString& title, const QString& uninstaller)
{
    const QStringList lines = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + desktopString(name),
        QStringLiteral("Comment=") + desktopString(QStringLiteral("Remove the screensaver %1").arg(title)),
        QStringLiteral("Exec=") + desktopExec(uninstaller),
        QStringLiteral("Icon=edit-delete"),
        QStringLiteral("Terminal=false"),
        QStringLiteral("Categories=Settings;"),
    };
    return (lines.join('\n') + '\n').toUtf8();
}

struct Staged {
    QString part;
    QString target;
    QString relative;
};

void removeParts(const QList<Staged>& staged)
{
    for (const Staged& s : staged)
        unlink(encoded(s.part).constData());
}

void removeEmptyFolders(const InstallFolders& folders, QStringList relatives)
{
    // Deepest first, so a folder's own subfolders go before it.
    std::sort(relatives.begin(), relatives.end(), [](const QString& a, const QString& b) {
        return a.count('/') > b.count('/') || (a.count('/') == b.count('/') && a > b);
    });
    for (const QString& relative : relatives)
        if (kindOf(folders.absolute(relative)) == Kind::Folder)
            rmdir(encoded(folders.absolute(relative)).constData());
}

void writeLinesLf(const QString& path, const QStringList& lines)
{
    QSaveFile file(path);
    const QByteArray bytes = (lines.join('\n') + '\n').toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QStringList readLinesLf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split('\n');
}

} // namespace

InstallFolders InstallFolders::fromEnvironment()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    InstallFolders folders;
    folders.dataHome = QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : QDir::homePath() + QStringLiteral("/.local/share");
    return folders;
}

QString InstallFolders::savers() const { return QStringLiteral("glimmerdeck/screensavers"); }
QString InstallFolders::app(const QString& title) const { return QStringLiteral("glimmerdeck/apps/") + title; }
QString InstallFolders::menu() const { return QStringLiteral("applications"); }

std::optional<InstallRecord> InstallRecord::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InstallRecord record;
    record.title = object.value("title").toString();
    for (const QJsonValue& v : object.value("files").toArray())
        record.files << v.toString();
    for (const QJsonValue& v : object.value("folders").toArray())
        record.folders << v.toString();
    record.xscreensaverEntry = object.value("xscreensaverEntry").toString();
    if (!iscc::isValidTitle(record.title))
        return std::nullopt;
    return record;
}

void InstallRecord::write(const QString& path) const
{
    const QJsonObject object{{"title", title},
                             {"files", QJsonArray::fromStringList(files)},
                             {"folders", QJsonArray::fromStringList(folders)},
                             {"xscreensaverEntry", xscreensaverEntry}};
    QSaveFile file(path);
    const QByteArray bytes = QJsonDocument(object).toJson();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QString desktopExec(const QString& path)
{
    // Inside the quotes ", `, $ and \ are escaped; then the value's own
    // string escaping doubles every backslash; "%" is a field code.
    QString quoted;
    for (QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted.replace('\\', QStringLiteral("\\\\"));
    quoted.replace('%', QStringLiteral("%%"));
    return '"' + quoted + QStringLiteral("\" --uninstall");
}

QString desktopFileName(const QString& entryName)
{
    QString readable;
    for (QChar c : entryName)
        readable += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == '-' || c == '_' ? c : QChar('_');
    const QByteArray hash = QCryptographicHash::hash(entryName.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    return QStringLiteral("glimmerdeck-%1-%2.desktop").arg(readable.left(60), QString::fromLatin1(hash));
}

QString install(const PayloadReader& reader, QIODevice& installerFile, const InstallFolders& folders,
                const InstallProgress& progress)
{
    const iscc::PayloadInfo& info = reader.info();
    const QString title = info.appName;
    if (kindOf(folders.dataHome) == Kind::Missing && !QDir().mkpath(folders.dataHome))
        throw Failure(QStringLiteral("Cannot create the folder %1.").arg(folders.dataHome));
    const std::optional<InstallRecord> previous = InstallRecord::read(folders.recordPath(title));

    qint64 total = 0;
    for (const PayloadFile& file : info.files)
        total += file.size;
    qint64 done = 0;

    QStringList created;
    QList<Staged> staged;
    try {
        for (const PayloadFile& file : info.files) {
            const QString relative = folders.savers() + '/' + file.path.mid(4);
            ensureFolder(folders, relative.left(relative.lastIndexOf('/')), created);
            const QString target = folders.absolute(relative);
            if (kindOf(target) == Kind::Folder)
                throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(target));
            staged.append({target + PartSuffix, target, relative});
            std::unique_ptr<QFile> out = createFile(staged.last().part, file.executable);
            if (progress)
                progress(done, total, relative);
            reader.extract(file, *out, [&](qint64 written) {
                if (progress)
                    progress(done + written, total, relative);
            });
            finishFile(*out);
            done += file.size;
        }

        const QString saverPart = folders.absolute(folders.savers() + '/' + title + QStringLiteral(".scr")) + PartSuffix;
        const LibraryCheck check = checkLibraries(saverPart);
        if (!check.isProgram)
            throw Failure(QStringLiteral("%1.scr is not a program that can run on this computer.").arg(title));
        if (!check.missing.isEmpty())
            throw Failure(QStringLiteral("%1.scr cannot start on this computer: these libraries are missing: %2. "
                                         "Install them with your system's package manager, then run this installer again.")
                              .arg(title, check.missing.join(QStringLiteral(", "))));

        // The uninstaller is this installer without its payload.
        const QString appFolder = folders.app(title);
        ensureFolder(folders, appFolder, created);
        const QString uninstaller = folders.absolute(appFolder + '/' + UninstallerName);
        staged.append({uninstaller + PartSuffix, uninstaller, appFolder + '/' + UninstallerName});
        {
            std::unique_ptr<QFile> out = createFile(staged.last().part, true);
            installerFile.seek(0);
            qint64 left = reader.stubSize();
            while (left > 0) {
                const QByteArray block = installerFile.read(qMin<qint64>(left, 1 << 20));
                if (block.isEmpty() || out->write(block) != block.size())
                    throw Failure(QStringLiteral("Cannot write the uninstaller %1.").arg(uninstaller));
                left -= block.size();
            }
            finishFile(*out);
        }
        ensureFolder(folders, folders.menu(), created);
        for (const QString& name : info.menuEntries) {
            const QString relative = folders.menu() + '/' + desktopFileName(name);
            const QString target = folders.absolute(relative);
            staged.append({target + PartSuffix, target, relative});
            std::unique_ptr<QFile> out = createFile(staged.last().part, false);
            const QByteArray entry = desktopEntry(name, title, uninstaller);
            if (out->write(entry) != entry.size())
                throw Failure(QStringLiteral("Cannot write %1.").arg(target));
            finishFile(*out);
        }

        for (const Staged& s : staged) {
            if (kindOf(s.target) == Kind::Folder)
                throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(s.target));
            if (rename(encoded(s.part).constData(), encoded(s.target).constData()) != 0)
                throw Failure(QStringLiteral("Cannot create %1: %2").arg(s.target, systemError()));
        }
    } catch (...) {
        removeParts(staged);
        removeEmptyFolders(folders, created);
        throw;
    }

    InstallRecord record;
    record.title = title;
    for (const Staged& s : staged)
        record.files << s.relative;
    record.folders = previous ? previous->folders : QStringList();
    for (const QString& folder : created)
        if (!record.folders.contains(folder))
            record.folders << folder;
    record.xscreensaverEntry = previous ? previous->xscreensaverEntry : QString();
    // What the copy before this one had and this one has not goes now.
    if (previous) {
        const QSet<QString> kept(record.files.begin(), record.files.end());
        for (const QString& old : previous->files)
            if (!kept.contains(old) && isOwnPath(folders, title, old) && kindOf(folders.absolute(old)) != Kind::Folder)
                unlink(encoded(folders.absolute(old)).constData());
    }
    record.write(folders.recordPath(title));
    return folders.absolute(folders.savers() + '/' + title + QStringLiteral(".scr"));
}

void addToXScreenSaver(const InstallFolders& folders, const QString& title, const QString& home)
{
    std::optional<InstallRecord> record = InstallRecord::read(folders.recordPath(title));
    if (!record)
        throw Failure(QStringLiteral("%1 is not installed.").arg(title));
    const QString file = home + QStringLiteral("/.xscreensaver");
    const QString entry = xscreensaverEntry(title, folders.absolute(folders.savers() + '/' + title + QStringLiteral(".scr")));
    QStringList lines = readLinesLf(file);
    if (!record->xscreensaverEntry.isEmpty())
        lines = removeXScreenSaverEntry(lines, record->xscreensaverEntry);
    if (QFile::exists(file)) {
        const QString backup = file + QStringLiteral(".glimmerdeck-backup");
        QFile::remove(backup);
        if (!QFile::copy(file, backup))
            throw Failure(QStringLiteral("Cannot keep a backup of %1 in %2.").arg(file, backup));
    }
    writeLinesLf(file, addXScreenSaverEntry(lines, entry));
    record->xscreensaverEntry = entry;
    record->write(folders.recordPath(title));
}

QString uninstall(const InstallFolders& folders, const QString& recordPath, const QString& home)
{
    const std::optional<InstallRecord> record = InstallRecord::read(recordPath);
    if (!record)
        throw Failure(QStringLiteral("There is no installation to remove here (%1 is missing or unreadable).").arg(recordPath));
    const QString title = record->title;
    for (const QString& relative : record->files) {
        if (!isOwnPath(folders, title, relative))
            continue;
        const QString path = folders.absolute(relative);
        if (kindOf(path) != Kind::Folder && kindOf(path) != Kind::Missing)
            unlink(encoded(path).constData());
    }
    if (!record->xscreensaverEntry.isEmpty()) {
        const QString file = home + QStringLiteral("/.xscreensaver");
        const QStringList lines = readLinesLf(file);
        const QStringList changed = removeXScreenSaverEntry(lines, record->xscreensaverEntry);
        if (changed != lines)
            writeLinesLf(file, changed);
    }
    unlink(encoded(folders.recordPath(title)).constData());
    QStringList ownFolders;
    for (const QString& folder : record->folders)
        if (isOwnPath(folders, title, folder))
            ownFolders << folder;
    removeEmptyFolders(folders, ownFolders);
    return title;
}

} // namespace gd::installer
