// The installer's edits of ~/.xscreensaver, on any file: adding the saver's
// entry puts it after the user's entries and keeps "selected:" on the same
// saver; adding again changes nothing; removing it gives back the user's
// list and selection.

#include "fuzzsupport.h"
#include "installer/xscreensaverlist.h"

#include <QString>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gd::installer;
    static const QString entry = xscreensaverEntry("Fuzz \"Saver\"", "/data/It's a\\b/Fuzz.scr");
    static const QString previous = xscreensaverEntry("Fuzz \"Saver\"", "/old/Fuzz.scr");
    const QStringList lines = QString::fromUtf8(fuzzBytes(data, size)).split('\n');
    const QStringList before = xscreensaverPrograms(lines);
    const int selected = xscreensaverSelected(lines);

    const QStringList added = addXScreenSaverEntry(lines, entry, previous);
    if (addXScreenSaverEntry(added, entry, previous) != added)
        fuzzFinding("adding twice changes the file", added);
    // A file that already names the saver somewhere may get it replaced in
    // place; the rest must hold exactly.
    if (lines.join('\n').contains(QStringLiteral("Fuzz.scr")))
        return 0;
    if (xscreensaverPrograms(added) != before + QStringList{entry})
        fuzzFinding("adding changes the user's entries", added);
    if (xscreensaverSelected(added) != selected)
        fuzzFinding("adding changes the selection", added);

    const QStringList removed = removeXScreenSaverEntry(added, entry);
    if (xscreensaverPrograms(removed) != before)
        fuzzFinding("removing does not give back the user's entries", removed);
    if (selected >= -1 && selected < before.size() && xscreensaverSelected(removed) != selected)
        fuzzFinding("removing changes the selection", removed);
    return 0;
}
