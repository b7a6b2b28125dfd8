/*
 * Holds the JSON helpers the commands share: a read result becomes an ok flag plus the failing
 * line, a string list becomes an array, and an object prints as indented text on standard output.
 */
#include "jsonoutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

namespace gd::tool {

QJsonObject readResultJson(const ReadResult& result)
{
    return {{QStringLiteral("ok"), result.ok},
            {QStringLiteral("failedAtLine"),
             result.ok ? QJsonValue(QJsonValue::Null) : QJsonValue(result.failedAtLine)}};
}

QJsonValue stringListJson(const QStringList& list)
{
    return QJsonArray::fromStringList(list);
}

void printJson(const QJsonObject& object)
{
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace gd::tool
