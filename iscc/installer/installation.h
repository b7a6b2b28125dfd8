#pragma once

// Per-user installation of a screensaver from an installer's payload, and
// its removal. Everything goes below the user's data folder
// (${XDG_DATA_HOME:-~/.local/share}):
//   glimmerdeck/screensavers/TITLE.scr and glimmerdeck/screensavers/TITLE/
//   glimmerdeck/apps/TITLE/ (uninstaller "uninstall" and record "install.json")
//   applications/glimmerdeck-...desktop (the "Uninstall TITLE" menu entry)
// Nothing is written or removed through a symbolic link, and nothing outside
// these: every file is reached through its folders one by one without
// following a link (folderchain.h), the user's data folder itself excepted.

#include "iscc/payload.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace gd::installer {

struct InstallFolders {
    QString dataHome;

    // XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static InstallFolders fromEnvironment();
    QString savers() const;                    // relative to dataHome, like all below
    QString app(const QString& title) const;
    QString menu() const;
    QString absolute(const QString& relative) const { return dataHome + '/' + relative; }
    QString recordPath(const QString& title) const { return absolute(app(title) + QStringLiteral("/install.json")); }
};

// What an installation wrote, kept beside its uninstaller.
struct InstallRecord {
    QString title;
    QStringList files;        // relative to the data folder
    QStringList folders;      // created by the installer, relative to the data folder
    QString xscreensaverEntry; // the line added to ~/.xscreensaver; "" when none

    // nullopt for anything but a JSON object with a valid title.
    static std::optional<InstallRecord> parse(const QByteArray& json);
    // The record file at path (not followed when it is a link).
    static std::optional<InstallRecord> read(const QString& path);
    QByteArray toJson() const;
};

// (bytes done, bytes in all, file being written)
using InstallProgress = std::function<void(qint64, qint64, const QString&)>;

// Installs the payload of the installer file. Reinstalling replaces the
// installed copy. Any failure (a damaged payload, a link in the way, missing
// libraries, a full disk) removes what this run wrote and throws
// gd::Failure with a message for the user. Returns the installed saver's path.
QString install(const iscc::PayloadReader& reader, QIODevice& installerFile, const InstallFolders& folders,
                const InstallProgress& progress = {});

// Adds the installed saver to the user's XScreenSaver list (keeping a backup
// of the file) and notes it in the record. Throws gd::Failure.
void addToXScreenSaver(const InstallFolders& folders, const QString& title, const QString& home);

// Removes exactly what the record at recordPath lists, then the record, the
// uninstaller and the folders the installation created when they are empty.
// Returns the title. Throws gd::Failure when there is no readable record.
QString uninstall(const InstallFolders& folders, const QString& recordPath, const QString& home);

// The menu entry's Exec line for the uninstaller at path (quoted as desktop
// entries require).
QString desktopExec(const QString& path);
// The file name of a menu entry with the given name.
QString desktopFileName(const QString& entryName);

} // namespace gd::installer
