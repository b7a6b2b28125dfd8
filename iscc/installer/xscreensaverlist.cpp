#include "installer/xscreensaverlist.h"

#include <QStandardPaths>

namespace gd::installer {

namespace {

const QString ProgramsKey = QStringLiteral("programs:");
const QString SelectedKey = QStringLiteral("selected:");
const QString MoreFollows = QStringLiteral(" \\n\\");
const QString LastEntry = QStringLiteral(" \\n");

QString withoutCarriageReturn(const QString& line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// A line ending in an odd number of backslashes goes on in the next one.
bool continues(const QString& line)
{
    const QString text = withoutCarriageReturn(line);
    qsizetype backslashes = 0;
    while (backslashes < text.size() && text[text.size() - 1 - backslashes] == '\\')
        ++backslashes;
    return backslashes % 2 == 1;
}

// The line where the resource key begins; a line that goes on a value of
// the line before is no key's line.
qsizetype keyLine(const QStringList& lines, const QString& key)
{
    bool inValue = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!inValue && lines[i].trimmed().startsWith(key))
            return i;
        inValue = continues(lines[i]);
    }
    return -1;
}

QString trimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

struct ProgramList {
    qsizetype key = -1;  // the line of "programs:"; -1 when there is none
    qsizetype last = -1; // the value's last line
    QStringList entries;
    bool terminated = true; // nothing but blanks after the last "\n"
};

ProgramList programList(const QStringList& lines)
{
    ProgramList list;
    list.key = keyLine(lines, ProgramsKey);
    if (list.key < 0)
        return list;
    QString entry;
    const auto endEntry = [&] {
        if (!entry.trimmed().isEmpty())
            list.entries << entry.trimmed();
        entry.clear();
    };
    for (qsizetype i = list.key; i < lines.size(); ++i) {
        QString text = withoutCarriageReturn(lines[i]);
        if (i == list.key)
            text = text.mid(text.indexOf(ProgramsKey) + ProgramsKey.size());
        const bool more = continues(lines[i]);
        if (more)
            text.chop(1);
        for (qsizetype c = 0; c < text.size(); ++c) {
            if (text[c] == '\\' && c + 1 < text.size()) {
                if (text[c + 1] == 'n') {
                    endEntry();
                    ++c;
                    continue;
                }
                // An escaped character stays as written, escape and all.
                entry += text[c];
                entry += text[++c];
                continue;
            }
            entry += text[c];
        }
        list.last = i;
        if (!more)
            break;
    }
    list.terminated = entry.trimmed().isEmpty();
    endEntry();
    return list;
}

// The line in the list's value that holds exactly entry, or -1.
qsizetype entryLine(const QStringList& lines, const ProgramList& list, const QString& entry)
{
    if (entry.isEmpty())
        return -1;
    for (qsizetype i = list.key + 1; i <= list.last; ++i) {
        const QString trimmed = lines[i].trimmed();
        if (trimmed == entry + MoreFollows || trimmed == entry + LastEntry)
            return i;
    }
    return -1;
}

QStringList withSelected(QStringList lines, int selected)
{
    const qsizetype at = keyLine(lines, SelectedKey);
    if (at < 0)
        return lines;
    const QString& line = lines[at];
    qsizetype valueStart = line.indexOf(SelectedKey) + SelectedKey.size();
    while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
        ++valueStart;
    lines[at] = line.left(valueStart) + QString::number(selected);
    return lines;
}

} // namespace

QString shellQuoted(const QString& text)
{
    QString quoted = text;
    quoted.replace('\'', QStringLiteral("'\\''"));
    return '\'' + quoted + '\'';
}

QString xscreensaverEntry(const QString& title, const QString& saverPath)
{
    QString name = title;
    name.replace('"', '\'');
    QString entry = QStringLiteral("\"%1\" %2 /s").arg(name, shellQuoted(saverPath));
    // Resource files read "\\" as one backslash.
    return entry.replace('\\', QStringLiteral("\\\\"));
}

QStringList addXScreenSaverEntry(const QStringList& lines, const QString& entry, const QString& previous)
{
    QStringList result = lines;
    const ProgramList list = programList(lines);
    if (list.key < 0) {
        // A last line that goes on would swallow the key: end it first.
        if (!result.isEmpty() && continues(result.last()))
            result << QString();
        result << ProgramsKey + QStringLiteral("\t\\") << QStringLiteral("\t\t") + entry + LastEntry;
        return result;
    }
    for (const QString& replaced : {previous, entry}) {
        const qsizetype at = entryLine(lines, list, replaced);
        if (at >= 0) {
            result[at] = QStringLiteral("\t\t") + entry + (continues(lines[at]) ? MoreFollows : LastEntry);
            return result;
        }
    }
    // At the end, so that "selected:" still counts to the same saver.
    const QString ours = QStringLiteral("\t\t") + entry + LastEntry;
    if (continues(lines[list.last])) {
        // The value runs on to the end of the file: ours follows it.
        qsizetype at = list.last + 1;
        if (!list.terminated)
            result.insert(at++, QStringLiteral("\t\t\\n\\"));
        result.insert(at, ours);
        return result;
    }
    const QString line = trimmedRight(lines[list.last]);
    const QString ending = list.terminated ? QStringLiteral("\\") : QStringLiteral(" \\n\\");
    if (list.last == list.key && list.entries.isEmpty())
        result[list.last] = line + QStringLiteral("\t\\");
    else if (list.last > list.key && line.trimmed().isEmpty())
        result[list.last] = list.terminated ? QString() : QStringLiteral("\t\t\\n\\");
    else
        result[list.last] = line + ending;
    if (result[list.last].isEmpty())
        result[list.last] = ours;
    else
        result.insert(list.last + 1, ours);
    return result;
}

QStringList removeXScreenSaverEntry(const QStringList& lines, const QString& entry)
{
    const ProgramList list = programList(lines);
    const qsizetype at = entryLine(lines, list, entry);
    if (at < 0)
        return lines;
    QStringList result = lines;
    result.removeAt(at);
    // The entry before it becomes the last one: end its continuation.
    if (!continues(lines[at]) && continues(result[at - 1])) {
        QString previous = trimmedRight(withoutCarriageReturn(result[at - 1]));
        previous.chop(1);
        result[at - 1] = trimmedRight(previous);
    }
    const int position = int(list.entries.indexOf(entry));
    const int selected = xscreensaverSelected(lines);
    if (position >= 0 && selected == position)
        return withSelected(result, -1);
    if (position >= 0 && selected > position)
        return withSelected(result, selected - 1);
    return result;
}

QStringList xscreensaverPrograms(const QStringList& lines) { return programList(lines).entries; }

int xscreensaverSelected(const QStringList& lines)
{
    const qsizetype at = keyLine(lines, SelectedKey);
    if (at < 0)
        return -1;
    const QString& line = lines[at];
    bool ok = false;
    const int value = line.mid(line.indexOf(SelectedKey) + SelectedKey.size()).trimmed().toInt(&ok);
    return ok ? value : -1;
}

bool xscreensaverInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xscreensaver")).isEmpty();
}

} // namespace gd::installer
