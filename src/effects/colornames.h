#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace gd {

// The 42 colour names of the background colour box, in list order.
const QStringList& ColorNames();

// Converts the text of the background colour box to a colour: one of the
// names (any case), or an integer, decimal or hexadecimal after "$", whose low
// three bytes are red, green and blue, lowest first ("$0000FF" is red).
// System colour names take the colour of the current application palette.
// "clNone" gives black: the surfaces it colours sit on black windows.
// Anything else is no colour.
std::optional<QColor> StringToColor(const QString& text);

} // namespace gd
