/*
 * Finds a folder that holds the Flash player plugin and its page and script files, loads the
 * plugin once per process, and makes players through the plugin's backend. One function-static
 * State holds everything: the search folders set from outside, whether loading was tried, the
 * chosen folder, the error text and the backend. Only the first createPlayer call searches the
 * folders and loads the plugin. Later calls reuse the backend or the stored error, so
 * setSearchFolders must come before that first call to have any effect.
 */
#include "platform/flashplayer.h"

#include "base/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPluginLoader>

Q_LOGGING_CATEGORY(lcFlash, "glimmerdeck.flash", QtWarningMsg)

namespace gd::FlashPlayerLibrary {

namespace {

// The files a usable folder holds besides the plugin.
const char* const RequiredFiles[] = {"player.html", "adapter.js", "ruffle/ruffle.js"};
const char* const PluginFile = "libgdflashplayer.so";

struct State {
    QStringList folders;
    bool foldersSet = false;
    bool tried = false;
    QString error;
    QString folder;
    FlashPlayerBackend* backend = nullptr;
};

State& state()
{
    static State s;
    return s;
}

// The first folder holding the plugin and every file it needs; the reason
// otherwise.
QString findFolder(QString* error)
{
    QStringList missing;
    // Each folder that fails adds one entry, so two folders give a reason like "A (missing
    // libgdflashplayer.so) or B (missing adapter.js)".
    for (const QString& folder : searchFolders()) {
        const QDir dir(folder);
        QStringList absent;
        if (!QFileInfo::exists(dir.filePath(QString::fromLatin1(PluginFile))))
            absent << QString::fromLatin1(PluginFile);
        for (const char* name : RequiredFiles)
            if (!QFileInfo::exists(dir.filePath(QString::fromLatin1(name))))
                absent << QString::fromLatin1(name);
        if (absent.isEmpty())
            return folder;
        missing << QStringLiteral("%1 (missing %2)").arg(QDir::toNativeSeparators(folder), absent.join(QStringLiteral(", ")));
    }
    *error = QStringLiteral("The Flash player files were not found in %1.").arg(missing.join(QStringLiteral(" or ")));
    return QString();
}

} // namespace

QStringList searchFolders()
{
    // A list that was set is returned as given, even when empty, and is not de-duplicated.
    if (state().foldersSet)
        return state().folders;
    const ExecutableFolders folders = ExecutableFolders::ofRunningProgram();
    QStringList result;
    for (const QString& base : {folders.ProgramFolder, folders.DataFolder})
        if (!base.isEmpty())
            result << joinPath(base, QString::fromLatin1(FolderName));
    // When the program and data folders are the same, that folder is searched once.
    result.removeDuplicates();
    return result;
}

void setSearchFolders(const QStringList& folders)
{
    state().folders = folders;
    state().foldersSet = true;
}

FlashPlayer* createPlayer(QWidget* parent, QString* error, bool dedicatedProcess)
{
    State& s = state();
    // The flag is set before the attempt, so a failed load is not retried and its error is given
    // to every later caller.
    if (!s.tried) {
        s.tried = true;
        s.folder = findFolder(&s.error);
        if (!s.folder.isEmpty()) {
            QPluginLoader loader(QDir(s.folder).filePath(QString::fromLatin1(PluginFile)));
            // This gives null when the plugin cannot be loaded or its root object is not a
            // FlashPlayerBackend; errorString then holds the reason.
            s.backend = qobject_cast<FlashPlayerBackend*>(loader.instance());
            if (!s.backend)
                s.error = QStringLiteral("The Flash player in %1 cannot be loaded: %2")
                              .arg(QDir::toNativeSeparators(s.folder), loader.errorString());
        }
        if (!s.backend)
            qCWarning(lcFlash) << s.error;
    }
    if (!s.backend) {
        // The error pointer may be null for callers that only need the player.
        if (error)
            *error = s.error;
        return nullptr;
    }
    return s.backend->createPlayer(s.folder, parent, dedicatedProcess);
}

bool isLoaded()
{
    // False both before the first createPlayer and after a failed load.
    return state().backend != nullptr;
}

} // namespace gd::FlashPlayerLibrary
