#pragma once

// The "programs:" list of the user's ~/.xscreensaver. Its value runs over
// lines that end in "\" (continued) and holds one entry per "\n"; the file
// XScreenSaver writes puts each entry on a line of its own ending in "\n\",
// the last in "\n". "selected:" is the position in that list of the saver
// chosen in the "Only One Screen Saver" mode, so an edit keeps the other
// entries in their places and moves that number with them.

#include <QString>
#include <QStringList>

namespace gd::installer {

// Text in single quotes for a POSIX shell ("'" written as '\'').
QString shellQuoted(const QString& text);

// The entry that runs the saver at path with "/s" (the path shell-quoted, as
// XScreenSaver runs entries through the shell).
QString xscreensaverEntry(const QString& title, const QString& saverPath);

// Adds entry to the list: in the place of previous (an older entry of the
// same saver) or of entry itself when the list holds one, else at its end,
// so no other entry moves. No file's list is made from nothing but ours.
QStringList addXScreenSaverEntry(const QStringList& lines, const QString& entry, const QString& previous = {});
// Removes the line that holds entry; "selected:" follows the entries after
// it, and is -1 (none) when it was entry.
QStringList removeXScreenSaverEntry(const QStringList& lines, const QString& entry);

// The list's entries as written (escapes kept, blanks at the ends trimmed;
// empty entries are no entries).
QStringList xscreensaverPrograms(const QStringList& lines);
// The "selected:" number; -1 when there is none.
int xscreensaverSelected(const QStringList& lines);

bool xscreensaverInstalled();

} // namespace gd::installer
