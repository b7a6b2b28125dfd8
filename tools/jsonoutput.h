#pragma once

#include "base/readresult.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace gd::tool {

// {"ok": bool, "failedAtLine": null | 0 | line}
QJsonObject readResultJson(const ReadResult& result);
QJsonValue stringListJson(const QStringList& list);
// Prints the object as indented JSON on standard output.
void printJson(const QJsonObject& object);

} // namespace gd::tool
