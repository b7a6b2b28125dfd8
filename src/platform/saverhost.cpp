/*
 * Turns the screensaver command line into a HostDecision: the argument count and the upper-cased
 * second character of the first argument choose the action, and a preview's window id is read as
 * decimal or as hexadecimal after "0x".
 */
#include "platform/saverhost.h"

namespace gd {

quint64 parseWindowId(const QString& text)
{
    bool ok = false;
    quint64 id = 0;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        id = text.mid(2).toULongLong(&ok, 16);
    else
        id = text.toULongLong(&ok, 10);
    return ok ? id : 0;
}

HostDecision classifyHostArguments(const QStringList& arguments)
{
    if (arguments.isEmpty())
        return {};
    const QString& first = arguments.first();
    // "/p" and "-P" both give 'P'; a one-character argument gives a null QChar, which matches no
    // letter below.
    const QChar second = first.size() >= 2 ? first.at(1).toUpper() : QChar();
    if (second == QLatin1Char('C'))
        return {};
    if (arguments.size() == 1)
        return {HostAction::Run, 0};
    if (second == QLatin1Char('A'))
        return {HostAction::ChangePassword, 0};
    if (second == QLatin1Char('P'))
        return {HostAction::Preview, parseWindowId(arguments.at(1))};
    return {HostAction::Run, 0};
}

} // namespace gd
