/*
 * Implements Folder and FolderTree on POSIX descriptors. Each Folder shares one open descriptor
 * through a reference-counted Handle, which closes it when the last copy goes. Every step below
 * the root passes a single checked name to an openat-family call with O_NOFOLLOW or
 * AT_SYMLINK_NOFOLLOW, so a link is reported rather than walked through. find and make walk a
 * relative path one child at a time, while createFile, replaceFile and rename act inside one
 * folder. FolderTree caches opened folders by relative path, resolving a path's parent recursively
 * before its last name, and empties the cache when it reaches MaxOpenFolders.
 */
#include "installer/folderchain.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gd::installer {

// Owns one descriptor. Copying is deleted so that only the shared_ptr shares it, and the
// descriptor is closed once, when the last Folder holding it is destroyed.
struct Folder::Handle {
    int fd;
    explicit Handle(int descriptor) : fd(descriptor) {}
    ~Handle() { ::close(fd); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
};

namespace {

// Reads errno, so it has to be called before any other call that may change errno.
QString systemError() { return QString::fromLocal8Bit(strerror(errno)); }

// One component: "/" would let openat walk (and follow) on its own.
QByteArray component(const QString& name)
{
    // "." and ".." are refused as well, since they name the folder itself or its parent and would
    // let a walk leave the root one component at a time.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains('/'))
        throw Failure(QStringLiteral("\"%1\" is not a file name.").arg(name));
    return QFile::encodeName(name);
}

// O_NOFOLLOW makes openat fail on a link, O_DIRECTORY makes it fail on anything but a folder, and
// O_CLOEXEC keeps the descriptor out of programs started later.
constexpr int FolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The most folders kept open at once, well below the usual limit of 1024
// descriptors; past it they are opened again when needed.
constexpr qsizetype MaxOpenFolders = 128;

} // namespace

// For example, "T.scr" is written as "T.scr\gd-part" in the same folder.
QString temporaryName(const QString& name) { return name + QStringLiteral("\\gd-part"); }

// A name with no slash gives an empty folder part, which FolderTree::find and make read as the
// root.
std::pair<QString, QString> splitPath(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf('/');
    if (slash < 0)
        return {QString(), relative};
    return {relative.left(slash), relative.mid(slash + 1)};
}

Folder Folder::makeRoot(const QString& path)
{
    // mkpath follows links on the way to the root, in line with the root being reached by the
    // user's own path. An existing non-folder at path is left for openRoot, whose O_DIRECTORY
    // makes it fail.
    if (!QFileInfo::exists(path) && !QDir().mkpath(path))
        throw Failure(QStringLiteral("Cannot create the folder %1.").arg(path));
    return openRoot(path);
}

Folder Folder::openRoot(const QString& path)
{
    // No O_NOFOLLOW here: a root that is itself a link is opened through it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        throw Failure(QStringLiteral("Cannot open the folder %1: %2").arg(path, systemError()));
    return Folder(std::make_shared<Handle>(fd), QDir::cleanPath(path));
}

// A default-constructed Folder yields -1, so every openat-family call on it fails with EBADF
// instead of acting relative to the working directory.
int Folder::descriptor() const { return m_handle ? m_handle->fd : -1; }

EntryKind Folder::kindOf(const QString& name) const
{
    struct stat info;
    // Any failure of fstatat, not only a missing entry, is reported as Missing.
    if (fstatat(descriptor(), component(name).constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Missing;
    if (S_ISLNK(info.st_mode))
        return EntryKind::Link;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    if (S_ISREG(info.st_mode))
        return EntryKind::File;
    return EntryKind::Other;
}

// With create false, every failed open gives nullopt. With create true, the result is never
// nullopt: the call either returns the folder or throws, and created must then be non-null.
std::optional<Folder> Folder::child(const QString& name, bool create, bool* created) const
{
    const QByteArray encoded = component(name);
    int fd = openat(descriptor(), encoded.constData(), FolderFlags);
    if (fd < 0 && errno == ENOENT && create) {
        // EEXIST is tolerated, because the folder may have appeared between the failed open and
        // mkdirat. created is set only when this call made the folder.
        if (mkdirat(descriptor(), encoded.constData(), 0755) == 0)
            *created = true;
        else if (errno != EEXIST)
            throw Failure(QStringLiteral("Cannot create the folder %1: %2").arg(pathOf(name), systemError()));
        fd = openat(descriptor(), encoded.constData(), FolderFlags);
    }
    if (fd >= 0)
        return Folder(std::make_shared<Handle>(fd), pathOf(name));
    if (!create)
        return std::nullopt;
    // The open failed although the entry exists or could not be made, so its kind is looked up to
    // tell a link or a file in the way from some other error.
    switch (kindOf(name)) {
    case EntryKind::Link:
        throw Failure(QStringLiteral("%1 is a symbolic link. The installer does not write through links.").arg(pathOf(name)));
    case EntryKind::Missing:
    case EntryKind::Folder:
        throw Failure(QStringLiteral("Cannot open the folder %1: %2").arg(pathOf(name), systemError()));
    default:
        throw Failure(QStringLiteral("%1 is in the way of the folder the installer needs.").arg(pathOf(name)));
    }
}

// Empty parts are skipped, so "a//b" is walked as "a/b", and "" returns this folder itself.
std::optional<Folder> Folder::find(const QString& relative) const
{
    std::optional<Folder> folder = *this;
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        folder = folder->child(part, false, nullptr);
        if (!folder)
            return std::nullopt;
    }
    return folder;
}

// soFar builds the reported path. With createdPrefix "glimmerdeck", a relative of "apps/T", and
// both folders new, created gets "glimmerdeck/apps" and then "glimmerdeck/apps/T".
Folder Folder::make(const QString& relative, QStringList* created, const QString& createdPrefix) const
{
    Folder folder = *this;
    QString soFar = createdPrefix;
    for (const QString& part : relative.split('/', Qt::SkipEmptyParts)) {
        soFar += (soFar.isEmpty() ? QString() : QStringLiteral("/")) + part;
        bool isNew = false;
        folder = *folder.child(part, true, &isNew);
        if (isNew && created)
            *created << soFar;
    }
    return folder;
}

std::unique_ptr<QFile> Folder::createFile(const QString& name, bool executable) const
{
    const QByteArray encoded = component(name);
    // unlinkat without AT_REMOVEDIR would fail on a folder anyway. Checking first gives a clearer
    // message.
    if (kindOf(name) == EntryKind::Folder)
        throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(pathOf(name)));
    if (unlinkat(descriptor(), encoded.constData(), 0) != 0 && errno != ENOENT)
        throw Failure(QStringLiteral("Cannot replace %1: %2").arg(pathOf(name), systemError()));
    // O_EXCL with O_NOFOLLOW makes the open fail if anything reappeared at name after the unlink,
    // instead of writing through it.
    const int fd = openat(descriptor(), encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          executable ? 0755 : 0644);
    if (fd < 0)
        throw Failure(QStringLiteral("Cannot create %1: %2").arg(pathOf(name), systemError()));
    auto file = std::make_unique<QFile>(pathOf(name));
    // AutoCloseHandle hands the descriptor to QFile. Only when QFile refuses it is the descriptor
    // closed here.
    if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw Failure(QStringLiteral("Cannot create %1").arg(pathOf(name)));
    }
    return file;
}

void Folder::rename(const QString& from, const QString& to) const
{
    if (renameat(descriptor(), component(from).constData(), descriptor(), component(to).constData()) != 0)
        throw Failure(QStringLiteral("Cannot create %1: %2").arg(pathOf(to), systemError()));
}

bool Folder::removeFile(const QString& name) const
{
    const EntryKind kind = kindOf(name);
    // A missing entry or a folder returns false without any unlink. true means the entry was
    // removed.
    return kind != EntryKind::Folder && kind != EntryKind::Missing
        && unlinkat(descriptor(), component(name).constData(), 0) == 0;
}

bool Folder::removeFolder(const QString& name) const
{
    // Fails, returning false, for a folder that still holds anything and for a link, which
    // AT_REMOVEDIR does not remove.
    return unlinkat(descriptor(), component(name).constData(), AT_REMOVEDIR) == 0;
}

std::optional<QByteArray> Folder::readFile(const QString& name, qint64 maxSize) const
{
    // Non-blocking: a pipe planted there would otherwise wait for a writer.
    const int fd = openat(descriptor(), component(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QFile file;
    struct stat info;
    // fstat on the opened descriptor checks the very file that was opened, not whatever the name
    // points to by then.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxSize
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    // Reading one byte past maxSize catches a file that grew after fstat. With a maxSize of 16
    // MiB, a read that returns 16 MiB + 1 bytes gives nullopt.
    QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize)
        return std::nullopt;
    return bytes;
}

void Folder::replaceFile(const QString& name, const QByteArray& bytes, std::optional<int> mode) const
{
    const QString part = temporaryName(name);
    struct stat old;
    // Permission bits are taken from the old entry only when it is a regular file, so a link or a
    // missing name gets 0644.
    if (!mode)
        mode = fstatat(descriptor(), component(name).constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode)
            ? int(old.st_mode & 07777)
            : 0644;
    try {
        std::unique_ptr<QFile> file = createFile(part, false);
        // fchmod sets the exact mode whatever the umask did to createFile's mode. fsync puts the
        // content on disk before the rename makes it visible under name.
        if (file->write(bytes) != bytes.size() || !file->flush() || fchmod(file->handle(), mode_t(*mode)) != 0
            || fsync(file->handle()) != 0)
            throw Failure(QStringLiteral("Cannot write %1: %2 (is the disk full?)").arg(pathOf(name), systemError()));
        file->close();
        // A folder that appeared at name since the start would make renameat fail. Checking first
        // gives the same message as createFile.
        if (kindOf(name) == EntryKind::Folder)
            throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(pathOf(name)));
        rename(part, name);
    } catch (...) {
        // Removes the partial temporary file on any failure; its own result is ignored so that the
        // original exception is rethrown.
        unlinkat(descriptor(), component(part).constData(), 0);
        throw;
    }
}

void FolderTree::remember(const QString& relative, const Folder& folder)
{
    // The whole cache is dropped rather than one entry. Folders still held elsewhere stay open,
    // because their Handle is shared.
    if (m_open.size() >= MaxOpenFolders)
        m_open.clear();
    m_open.insert(relative, folder);
}

// find("a/b/c") on an empty cache opens and caches "a", "a/b" and "a/b/c" in turn. A missing
// result is not cached, so it is looked up again next time.
std::optional<Folder> FolderTree::find(const QString& relative)
{
    if (relative.isEmpty())
        return m_root;
    if (const auto it = m_open.constFind(relative); it != m_open.constEnd())
        return *it;
    const auto [parentPath, name] = splitPath(relative);
    const std::optional<Folder> parent = find(parentPath);
    if (!parent)
        return std::nullopt;
    std::optional<Folder> folder = parent->find(name);
    if (folder)
        remember(relative, *folder);
    return folder;
}

// The parent is made first. Its path is then passed as the prefix so that created gets full paths
// below the root; with parent "a/b" already present, a new "c" adds "a/b/c".
Folder FolderTree::make(const QString& relative, QStringList& created)
{
    if (relative.isEmpty())
        return m_root;
    if (const auto it = m_open.constFind(relative); it != m_open.constEnd())
        return *it;
    const auto [parentPath, name] = splitPath(relative);
    const Folder parent = make(parentPath, created);
    const Folder folder = parent.make(name, &created, parentPath);
    remember(relative, folder);
    return folder;
}

} // namespace gd::installer
