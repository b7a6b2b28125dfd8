#pragma once

// Files and folders reached without following a symbolic link. A Folder is
// an open descriptor of a folder; everything below it is reached one name
// at a time relative to the folder before (openat with O_NOFOLLOW |
// O_DIRECTORY, mkdirat, renameat, unlinkat), so a link planted on the way,
// even while the installer runs, is met as a link and never gone through.
// Only the root itself is opened by its path: it is the folder the user
// chose, and links on the way to it are the user's own.

#include "base/failure.h"

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace gd::installer {

enum class EntryKind { Missing, File, Folder, Link, Other };

// The name a file is written under before it is moved over name. Names the
// installer puts in place never hold a backslash (payload paths, records
// and menu entries are refused with one), so no such name can be this.
QString temporaryName(const QString& name);

class Folder {
public:
    Folder() = default;

    // The folder at an absolute path; makeRoot creates it with its parents
    // when missing. Throw Failure.
    static Folder openRoot(const QString& path);
    static Folder makeRoot(const QString& path);

    bool isOpen() const { return m_handle != nullptr; }
    int descriptor() const;
    // The folder's path, for messages only.
    const QString& path() const { return m_path; }
    QString pathOf(const QString& name) const { return m_path + '/' + name; }

    // name is one component: no "/" in it. Links are reported, not followed.
    EntryKind kindOf(const QString& name) const;

    // The folder relative ("a/b/c") below this one, component by component;
    // nullopt when a component is missing, a link or not a folder.
    std::optional<Folder> find(const QString& relative) const;
    // The same, creating missing folders; each one created is appended to
    // created as createdPrefix + its path below this folder. A link or a file
    // on the way throws Failure.
    Folder make(const QString& relative, QStringList* created = nullptr, const QString& createdPrefix = {}) const;

    // A new file of that name, open for writing. A file or link already there
    // is removed first (the link itself, never its target); the new one is
    // created exclusively, so nothing in its place is written through.
    std::unique_ptr<QFile> createFile(const QString& name, bool executable) const;
    // Moves from over to, both in this folder; a link at to is replaced.
    // Throws Failure.
    void rename(const QString& from, const QString& to) const;
    // Removes a file or a link (the link itself); never a folder.
    bool removeFile(const QString& name) const;
    // Removes an empty folder (not a link to one).
    bool removeFolder(const QString& name) const;
    // The content of a plain file of at most maxSize bytes; nullopt when it
    // is missing, a link, not a plain file, too large or unreadable.
    std::optional<QByteArray> readFile(const QString& name, qint64 maxSize) const;
    // Replaces name with bytes in one step (a temporary file synced, then
    // moved over it). The new file gets mode, or by default the permissions
    // of the file it replaces (0644 for a new one). Throws Failure.
    void replaceFile(const QString& name, const QByteArray& bytes, std::optional<int> mode = {}) const;

private:
    struct Handle;
    Folder(std::shared_ptr<Handle> handle, QString path) : m_handle(std::move(handle)), m_path(std::move(path)) {}
    std::optional<Folder> child(const QString& name, bool create, bool* created) const;

    std::shared_ptr<Handle> m_handle;
    QString m_path;
};

// Folders below one root, each opened once while a task runs (installing
// many files into a few folders does not walk the chain for every file).
class FolderTree {
public:
    explicit FolderTree(Folder root) : m_root(std::move(root)) {}
    const Folder& root() const { return m_root; }
    // relative "" is the root. nullopt: missing, a link or not a folder.
    std::optional<Folder> find(const QString& relative);
    // Creates what is missing; created gets the new folders' relative paths.
    // Throws Failure for a link or a file in the way.
    Folder make(const QString& relative, QStringList& created);

private:
    Folder m_root;
    QHash<QString, Folder> m_open;
    void remember(const QString& relative, const Folder& folder);
};

// Splits "a/b/c.txt" into the folder "a/b" and the name "c.txt".
std::pair<QString, QString> splitPath(const QString& relative);

} // namespace gd::installer
