/*
 * Installs, records and removes a screensaver package below the user's data folder. install writes
 * each payload file under a temporary name beside its destination, checks the staged saver's
 * libraries, and writes the uninstaller from the installer's own leading bytes along with menu
 * entries. It then renames everything into place and writes install.json, which lists the files
 * and the created folders. A failure in that sequence removes the remaining temporary files and
 * the empty folders the run created. addToXScreenSaver and uninstall read that record back, and
 * every path below the data folder is reached through FolderTree, so links there are not followed.
 */
#include "installer/installation.h"

#include "installer/folderchain.h"
#include "installer/librarycheck.h"
#include "installer/xscreensaverlist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace gd::installer {

using iscc::PayloadFile;
using iscc::PayloadReader;

namespace {

QString systemError() { return QString::fromLocal8Bit(strerror(errno)); }

const QString UninstallerName = QStringLiteral("uninstall");
const QString RecordName = QStringLiteral("install.json");
// The same 16 MiB cap applies to install.json and to ~/.xscreensaver.
constexpr qint64 MaxRecordSize = 16 * 1024 * 1024;

// A record path must stay inside one of the installation's own places.
bool isOwnPath(const InstallFolders& folders, const QString& title, const QString& relative)
{
    // With title "T", this accepts "glimmerdeck/screensavers/T.scr", "glimmerdeck/screensavers/T"
    // and anything below it, and "glimmerdeck/apps/T" and anything below it. It also accepts
    // "applications/glimmerdeck-…" directly inside applications and the shared parent folders
    // themselves. Any other path in a record is left alone.
    if (!iscc::isSafeRelativePath(relative))
        return false;
    const QString saver = folders.savers() + '/' + title;
    return relative == saver + QStringLiteral(".scr") || relative == saver || relative.startsWith(saver + '/')
        || relative == folders.app(title) || relative.startsWith(folders.app(title) + '/')
        || (relative.startsWith(folders.menu() + QStringLiteral("/glimmerdeck-")) && relative.count('/') == 1)
        || relative == folders.savers() || relative == QStringLiteral("glimmerdeck/apps")
        || relative == QStringLiteral("glimmerdeck") || relative == folders.menu();
}

void finishFile(QFile& file)
{
    // flush moves Qt's buffer to the descriptor, and fsync puts the bytes on disk before the file
    // is renamed into place.
    if (!file.flush() || fsync(file.handle()) != 0)
        throw Failure(QStringLiteral("Cannot write %1: %2 (is the disk full?)").arg(file.fileName(), systemError()));
    file.close();
}

// Escapes a value for a desktop entry string, so that "a\b" becomes "a\\b". An escaped newline
// keeps a name from starting a line of its own.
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
    // Exec goes through desktopExec rather than desktopString, because it needs quoting for the
    // command line as well as string escaping.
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

// A file written under its temporary name in folder, to be moved over name.
struct Staged {
    QString folder; // relative to the data folder
    QString name;
    // For example, {"glimmerdeck/apps/T", "uninstall"} gives "glimmerdeck/apps/T/uninstall".
    QString relative() const { return folder + '/' + name; }
};

void removeParts(FolderTree& tree, const QList<Staged>& staged)
{
    // Only temporary names are removed, so files already renamed into place before a failure stay.
    // An entry whose folder cannot be found is skipped.
    for (const Staged& s : staged)
        if (const std::optional<Folder> folder = tree.find(s.folder))
            folder->removeFile(temporaryName(s.name));
}

void removeEmptyFolders(FolderTree& tree, QStringList relatives)
{
    // Deepest first, so a folder's own subfolders go before it.
    std::sort(relatives.begin(), relatives.end(), [](const QString& a, const QString& b) {
        // Sorts "a/b/c" before "a/b" and "a/b" before "a". At equal depth, reverse name order just
        // fixes the order. removeFolder refuses folders that are not empty, so folders that still
        // hold other files stay.
        return a.count('/') > b.count('/') || (a.count('/') == b.count('/') && a > b);
    });
    for (const QString& relative : relatives) {
        const auto [parent, name] = splitPath(relative);
        if (const std::optional<Folder> folder = tree.find(parent))
            folder->removeFolder(name);
    }
}

// Removes a file the record lists, reached through no link; a link or a
// folder on the way leaves it where it is.
void removeRecorded(FolderTree& tree, const QString& relative)
{
    const auto [parent, name] = splitPath(relative);
    if (const std::optional<Folder> folder = tree.find(parent))
        folder->removeFile(name);
}

const QString XScreenSaverFile = QStringLiteral(".xscreensaver");

QStringList linesOf(const QByteArray& bytes)
{
    // Dropping one trailing newline makes "a\nb\n" become ["a", "b"], which bytesOf turns back
    // into the same bytes. Empty content gives no lines rather than one empty line.
    QString text = QString::fromUtf8(bytes);
    if (text.endsWith('\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split('\n');
}

QByteArray bytesOf(const QStringList& lines) { return (lines.join('\n') + '\n').toUtf8(); }

// The user's ~/.xscreensaver, or nothing when there is none. A link there is
// not followed: the installer leaves a linked file to its owner.
std::optional<QByteArray> readXScreenSaverFile(const Folder& home)
{
    // nullopt comes only from Missing. A file that is unreadable or over the cap falls through to
    // the "not a plain file" refusal, and a link breaks out to the link refusal.
    switch (home.kindOf(XScreenSaverFile)) {
    case EntryKind::Missing:
        return std::nullopt;
    case EntryKind::File:
        if (std::optional<QByteArray> bytes = home.readFile(XScreenSaverFile, MaxRecordSize))
            return bytes;
        [[fallthrough]];
    case EntryKind::Folder:
    case EntryKind::Other:
        throw Failure(QStringLiteral("%1 is not a plain file the installer can change.").arg(home.pathOf(XScreenSaverFile)));
    case EntryKind::Link:
        break;
    }
    throw Failure(QStringLiteral("%1 is a symbolic link. The installer does not write through links.").arg(home.pathOf(XScreenSaverFile)));
}

std::optional<InstallRecord> readRecord(FolderTree& tree, const InstallFolders& folders, const QString& title)
{
    // A missing app folder, a missing record or JSON that fails to parse all give nullopt, which
    // install treats as a first installation.
    const std::optional<Folder> app = tree.find(folders.app(title));
    if (!app)
        return std::nullopt;
    const std::optional<QByteArray> bytes = app->readFile(RecordName, MaxRecordSize);
    return bytes ? InstallRecord::parse(*bytes) : std::nullopt;
}

// The saver is checked as it will be once in place, before anything is:
// the loader looks at a private folder of links that give each staged file
// of the saver its final name, so libraries the payload carries (found
// through the program's RUNPATH) are found as they will be, and none of an
// earlier installation, which this one replaces, stands in for them. The
// program library that the saver's first stage loads is checked too.
void checkStagedSaver(const InstallFolders& folders, const QString& title, const QList<Staged>& staged)
{
    QTemporaryDir view(QDir::tempPath() + QStringLiteral("/glimmerdeck-check-XXXXXX"));
    if (!view.isValid())
        throw Failure(QStringLiteral("Cannot make a temporary folder in %1: %2").arg(QDir::tempPath(), view.errorString()));
    const QString savers = folders.savers();
    // Only files staged below the savers folder get a link. Each link points at the absolute path
    // of the temporary name, so "glimmerdeck/screensavers/T/lib/x.so" in the view leads to
    // "…/x.so\gd-part".
    for (const Staged& s : staged) {
        if (s.folder != savers && !s.folder.startsWith(savers + '/'))
            continue;
        const QString link = view.path() + '/' + s.relative();
        if (!QDir().mkpath(QFileInfo(link).path())
            || !QFile::link(folders.absolute(s.folder + '/' + temporaryName(s.name)), link))
            throw Failure(QStringLiteral("Cannot write into the temporary folder %1.").arg(view.path()));
    }
    const auto refuse = [&title](const LibraryCheck& check) {
        if (!check.missing.isEmpty())
            throw Failure(QStringLiteral("%1.scr cannot start on this computer: these libraries are missing: %2. "
                                         "Install them with your system's package manager, then run this installer again.")
                              .arg(title, check.missing.join(QStringLiteral(", "))));
    };
    // The view folder is removed when view goes out of scope, whether the checks pass or throw.
    const LibraryCheck saver = checkLibraries(view.path() + '/' + savers + '/' + title + QStringLiteral(".scr"));
    if (!saver.isProgram)
        throw Failure(QStringLiteral("%1.scr is not a program that can run on this computer.").arg(title));
    refuse(saver);
    const QString program = view.path() + '/' + savers + '/' + title + '/' + QLatin1String(SaverProgramLibrary);
    // The link exists only when the payload staged that library, so a saver without it skips this
    // check.
    if (QFileInfo::exists(program)) {
        const LibraryCheck library = checkLibraries(program, LibraryCheck::Kind::Library);
        if (!library.isProgram)
            throw Failure(QStringLiteral("%1.scr is not a program that can run on this computer.").arg(title));
        refuse(library);
    }
}

} // namespace

InstallFolders InstallFolders::fromEnvironment()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    InstallFolders folders;
    // A relative XDG_DATA_HOME, such as "data", is ignored in favour of ~/.local/share, as are an
    // empty or unset one.
    folders.dataHome = QDir::isAbsolutePath(xdg) ? QDir::cleanPath(xdg) : QDir::homePath() + QStringLiteral("/.local/share");
    return folders;
}

// These three paths are relative to dataHome and are the same ones that isOwnPath checks.
QString InstallFolders::savers() const { return QStringLiteral("glimmerdeck/screensavers"); }
QString InstallFolders::app(const QString& title) const { return QStringLiteral("glimmerdeck/apps/") + title; }
QString InstallFolders::menu() const { return QStringLiteral("applications"); }

std::optional<InstallRecord> InstallRecord::parse(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    InstallRecord record;
    // Missing keys give empty strings or lists, and array elements that are not strings become
    // empty strings. Only an invalid title rejects the whole record.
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

std::optional<InstallRecord> InstallRecord::read(const QString& path)
{
    // The record's own name is not followed either; its folder is where the
    // uninstaller runs from.
    const QFileInfo info(path);
    try {
        // The folder part is opened as a root, following links on the way, and only the file name
        // itself is read without following.
        const std::optional<QByteArray> bytes = Folder::openRoot(info.absolutePath()).readFile(info.fileName(), MaxRecordSize);
        return bytes ? parse(*bytes) : std::nullopt;
    } catch (const Failure&) {
        return std::nullopt;
    }
}

QByteArray InstallRecord::toJson() const
{
    const QJsonObject object{{"title", title},
                             {"files", QJsonArray::fromStringList(files)},
                             {"folders", QJsonArray::fromStringList(folders)},
                             {"xscreensaverEntry", xscreensaverEntry}};
    return QJsonDocument(object).toJson();
}

QString desktopExec(const QString& path)
{
    // Inside the quotes ", `, $ and \ are escaped; then the value's own
    // string escaping doubles every backslash; "%" is a field code.
    QString quoted;
    // tracing "/x$y": the "$" gets a backslash, giving "/x\$y". That backslash is then doubled to
    // "/x\\$y", and the result is "\"/x\\$y\" --uninstall". A "%" in the path becomes "%%".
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
    // Non-ASCII and other characters become "_", so "Ölbild" reads "_lbild". The readable part is
    // cut to 60 characters, and the first 8 hex digits of the SHA-256 of the full name keep names
    // that map to the same readable text apart.
    for (QChar c : entryName)
        readable += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == '-' || c == '_' ? c : QChar('_');
    const QByteArray hash = QCryptographicHash::hash(entryName.toUtf8(), QCryptographicHash::Sha256).toHex().left(8);
    // The "glimmerdeck-" prefix is what lets isOwnPath accept these files for removal.
    return QStringLiteral("glimmerdeck-%1-%2.desktop").arg(readable.left(60), QString::fromLatin1(hash));
}

QString install(const PayloadReader& reader, QIODevice& installerFile, const InstallFolders& folders,
                const InstallProgress& progress)
{
    const iscc::PayloadInfo& info = reader.info();
    const QString title = info.appName;
    FolderTree tree(Folder::makeRoot(folders.dataHome));
    // The previous record is read before anything is written, so its files and folders can be
    // compared and carried over afterwards.
    const std::optional<InstallRecord> previous = readRecord(tree, folders, title);

    qint64 total = 0;
    // The total is the sum of the sizes the payload claims, and it is used both for the space
    // check and for progress.
    for (const PayloadFile& file : info.files)
        total += file.size;
    qint64 done = 0;
    // A payload may claim more than the disk holds; say so before writing.
    const qint64 available = QStorageInfo(folders.dataHome).bytesAvailable();
    // bytesAvailable is negative when unknown, and then the check is skipped. Needed megabytes
    // round up, so 1.5 MiB is reported as 2 MB.
    if (available >= 0 && total > available)
        throw Failure(QStringLiteral("There is not enough free space in %1: %2 MB are needed, %3 MB are free.")
                          .arg(folders.dataHome)
                          .arg((total >> 20) + 1)
                          .arg(available >> 20));

    QStringList created;
    QList<Staged> staged;
    // Each file is written under its temporary name in its own folder, then
    // all are moved into place once every one is whole.
    const auto stage = [&](const QString& relative, bool executable) {
        const auto [folderPath, name] = splitPath(relative);
        const Folder folder = tree.make(folderPath, created);
        if (folder.kindOf(name) == EntryKind::Folder)
            throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(folder.pathOf(name)));
        staged.append({folderPath, name});
        return folder.createFile(temporaryName(name), executable);
    };
    const QString saverRelative = folders.savers() + '/' + title + QStringLiteral(".scr");
    try {
        for (const PayloadFile& file : info.files) {
            // mid(4) drops the payload's "sys/" prefix, so "sys/T.scr" lands at
            // "glimmerdeck/screensavers/T.scr".
            const QString relative = folders.savers() + '/' + file.path.mid(4);
            std::unique_ptr<QFile> out = stage(relative, file.executable);
            if (progress)
                progress(done, total, relative);
            reader.extract(file, *out, [&](qint64 written) {
                if (progress)
                    progress(done + written, total, relative);
            });
            finishFile(*out);
            done += file.size;
        }

        // Every payload file is whole by this point, and nothing has replaced an earlier
        // installation yet.
        checkStagedSaver(folders, title, staged);

        // The uninstaller is this installer without its payload.
        const QString uninstallerRelative = folders.app(title) + '/' + UninstallerName;
        const QString uninstaller = folders.absolute(uninstallerRelative);
        {
            std::unique_ptr<QFile> out = stage(uninstallerRelative, true);
            // The first stubSize bytes of the installer file, copied in 1 MiB blocks, make the
            // uninstaller. An empty read before the count is reached means a short file and
            // throws.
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
        for (const QString& name : info.menuEntries) {
            std::unique_ptr<QFile> out = stage(folders.menu() + '/' + desktopFileName(name), false);
            const QByteArray entry = desktopEntry(name, title, uninstaller);
            if (out->write(entry) != entry.size())
                throw Failure(QStringLiteral("Cannot write %1.").arg(out->fileName()));
            finishFile(*out);
        }
        // The record's folder is opened now, so a link there stops the
        // installation before anything is moved into place.
        tree.make(folders.app(title), created);

        // Renames run in staging order: payload, uninstaller, then menu entries. A failure partway
        // leaves the earlier ones in place, and removeParts only clears the rest.
        for (const Staged& s : staged) {
            const Folder folder = tree.make(s.folder, created);
            if (folder.kindOf(s.name) == EntryKind::Folder)
                throw Failure(QStringLiteral("%1 is a folder; the installer needs to put a file there.").arg(folder.pathOf(s.name)));
            folder.rename(temporaryName(s.name), s.name);
        }
    } catch (...) {
        removeParts(tree, staged);
        removeEmptyFolders(tree, created);
        throw;
    }

    InstallRecord record;
    record.title = title;
    // The record lists every staged file. Its folders are the previous ones plus those created
    // now, so folders made by the first installation are still removed at uninstall.
    for (const Staged& s : staged)
        record.files << s.relative();
    record.folders = previous ? previous->folders : QStringList();
    for (const QString& folder : created)
        if (!record.folders.contains(folder))
            record.folders << folder;
    record.xscreensaverEntry = previous ? previous->xscreensaverEntry : QString();
    // What the copy before this one had and this one has not goes now.
    if (previous) {
        const QSet<QString> kept(record.files.begin(), record.files.end());
        for (const QString& old : previous->files)
            if (!kept.contains(old) && isOwnPath(folders, title, old))
                removeRecorded(tree, old);
    }
    // The record is written last, through replaceFile, so it appears only once everything it lists
    // is in place.
    tree.make(folders.app(title), created).replaceFile(RecordName, record.toJson());
    return folders.absolute(saverRelative);
}

void addToXScreenSaver(const InstallFolders& folders, const QString& title, const QString& home)
{
    FolderTree tree(Folder::openRoot(folders.dataHome));
    // Only an installed package can be added, and its record supplies the entry added earlier, if
    // any, so that it can be replaced.
    std::optional<InstallRecord> record = readRecord(tree, folders, title);
    if (!record)
        throw Failure(QStringLiteral("%1 is not installed.").arg(title));
    const Folder homeFolder = Folder::openRoot(home);
    const QString entry = xscreensaverEntry(title, folders.absolute(folders.savers() + '/' + title + QStringLiteral(".scr")));
    std::optional<QByteArray> original;
    try {
        original = readXScreenSaverFile(homeFolder);
    } catch (const Failure& e) {
        // The message carries the entry, so that the user can add it to the programs: list by
        // hand.
        throw Failure(QStringLiteral("%1\nTo add the screensaver yourself, put this entry into its programs: list:\n%2")
                          .arg(QString::fromStdString(e.what()), entry));
    }
    // A backup of the original is written before the file is changed. With no file, the entry goes
    // into an empty list of lines.
    if (original)
        homeFolder.replaceFile(XScreenSaverFile + QStringLiteral(".glimmerdeck-backup"), *original);
    const QStringList lines = original ? linesOf(*original) : QStringList();
    homeFolder.replaceFile(XScreenSaverFile, bytesOf(addXScreenSaverEntry(lines, entry, record->xscreensaverEntry)));
    // The record is updated only after ~/.xscreensaver was written, so that uninstall removes the
    // entry that is actually there.
    record->xscreensaverEntry = entry;
    QStringList created;
    tree.make(folders.app(title), created).replaceFile(RecordName, record->toJson());
}

QString uninstall(const InstallFolders& folders, const QString& recordPath, const QString& home)
{
    const std::optional<InstallRecord> record = InstallRecord::read(recordPath);
    if (!record)
        throw Failure(QStringLiteral("There is no installation to remove here (%1 is missing or unreadable).").arg(recordPath));
    const QString title = record->title;
    FolderTree tree(Folder::openRoot(folders.dataHome));
    // Record entries that isOwnPath rejects are skipped, and files already gone are ignored by
    // removeRecorded.
    for (const QString& relative : record->files)
        if (isOwnPath(folders, title, relative))
            removeRecorded(tree, relative);
    if (!record->xscreensaverEntry.isEmpty()) {
        try {
            const Folder homeFolder = Folder::openRoot(home);
            if (const std::optional<QByteArray> original = readXScreenSaverFile(homeFolder)) {
                const QStringList lines = linesOf(*original);
                const QStringList changed = removeXScreenSaverEntry(lines, record->xscreensaverEntry);
                // Empty lines are dropped only for this comparison. The file is rewritten with
                // changed, which keeps them.
                QStringList left = changed;
                left.removeAll(QString());
                // A file that holds nothing but the empty list is the one we created.
                if (left == QStringList{QStringLiteral("programs:")})
                    homeFolder.removeFile(XScreenSaverFile);
                else if (changed != lines)
                    homeFolder.replaceFile(XScreenSaverFile, bytesOf(changed));
            }
        } catch (const Failure&) {
            // The saver goes all the same; a list it cannot change keeps an entry that no longer runs.
        }
    }
    // The record is removed after the files and before the folders, so that the app folder can be
    // empty when removeEmptyFolders reaches it.
    removeRecorded(tree, folders.app(title) + '/' + RecordName);
    QStringList ownFolders;
    for (const QString& folder : record->folders)
        if (isOwnPath(folders, title, folder))
            ownFolders << folder;
    removeEmptyFolders(tree, ownFolders);
    return title;
}

} // namespace gd::installer
