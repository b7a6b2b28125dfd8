#pragma once

// The "programs:" list of the user's ~/.xscreensaver: one entry per line,
// each ending in "\n\" except the last, which ends in "\n".

#include <QString>
#include <QStringList>

namespace gd::installer {

// The entry that runs the saver at path with "/s" (the path shell-quoted, as
// XScreenSaver runs entries through the shell).
QString xscreensaverEntry(const QString& title, const QString& saverPath);
QStringList addXScreenSaverEntry(const QStringList& lines, const QString& entry);
QStringList removeXScreenSaverEntry(const QStringList& lines, const QString& entry);

bool xscreensaverInstalled();

} // namespace gd::installer
