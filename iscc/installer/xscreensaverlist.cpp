#include "installer/xscreensaverlist.h"

#include <QStandardPaths>

namespace gd::installer {

namespace {

const QString ProgramsKey = QStringLiteral("programs:");
const QString MoreFollows = QStringLiteral(" \\n\\");
const QString LastEntry = QStringLiteral(" \\n");

qsizetype programsLine(const QStringList& lines)
{
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].trimmed().startsWith(ProgramsKey))
            return i;
    return -1;
}

} // namespace

QString xscreensaverEntry(const QString& title, const QString& saverPath)
{
    QString quotedPath = saverPath;
    quotedPath.replace('\'', QStringLiteral("'\\''"));
    QString name = title;
    name.replace('"', '\'');
    QString entry = QStringLiteral("\"%1\" '%2' /s").arg(name, quotedPath);
    // Resource files read "\\" as one backslash.
    return entry.replace('\\', QStringLiteral("\\\\"));
}

QStringList addXScreenSaverEntry(const QStringList& lines, const QString& entry)
{
    QStringList result = lines;
    const qsizetype at = programsLine(lines);
    if (at < 0) {
        result << ProgramsKey + QStringLiteral("\t\\") << QStringLiteral("\t\t") + entry + LastEntry;
        return result;
    }
    const QString line = lines[at];
    const QString rest = line.mid(line.indexOf(ProgramsKey) + ProgramsKey.size()).trimmed();
    if (rest == QStringLiteral("\\")) {
        // The list goes on below: ours becomes its first entry, the user's line stays as it was.
        result.insert(at + 1, QStringLiteral("\t\t") + entry + MoreFollows);
        return result;
    }
    result[at] = ProgramsKey + QStringLiteral("\t\\");
    if (rest.isEmpty()) {
        result.insert(at + 1, QStringLiteral("\t\t") + entry + LastEntry);
    } else {
        result.insert(at + 1, QStringLiteral("\t\t") + entry + MoreFollows);
        result.insert(at + 2, QStringLiteral("\t\t") + rest);
    }
    return result;
}

QStringList removeXScreenSaverEntry(const QStringList& lines, const QString& entry)
{
    QStringList result = lines;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QString trimmed = result[i].trimmed();
        if (trimmed == entry + MoreFollows) {
            result.removeAt(i);
            return result;
        }
        if (trimmed == entry + LastEntry) {
            result.removeAt(i);
            // The entry before it becomes the last one: end its continuation.
            if (i > 0 && result[i - 1].trimmed().endsWith('\\')) {
                QString previous = result[i - 1];
                while (!previous.isEmpty() && previous.back().isSpace())
                    previous.chop(1);
                previous.chop(1);
                while (!previous.isEmpty() && previous.back().isSpace())
                    previous.chop(1);
                result[i - 1] = previous;
            }
            return result;
        }
    }
    return result;
}

bool xscreensaverInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty();
}

} // namespace gd::installer
