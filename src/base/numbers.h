#pragma once

#include <QString>
#include <optional>

namespace gd {

// Numbers in files never depend on the user's locale.

// An optionally signed decimal integer that fits in 32 bits, nothing else:
// no spaces, no hexadecimal, no empty text.
std::optional<int> parseInteger(const QString& text);

// A decimal number with "." as separator (an optional exponent allowed).
std::optional<double> parseDecimal(const QString& text);

// The shortest general form with up to 15 significant digits and "." as the
// separator: 2 -> "2", 0.5 -> "0.5", 0.05 -> "0.05".
QString formatDecimal(double value);

// The decimal text times 100, rounded to the nearest integer with halves to
// the even neighbour. The scaling is done on the decimal text, so "0.125"
// gives 12 and "0.135" gives 14 exactly as written, without binary error.
std::optional<qint64> parseHundredths(const QString& text);

// A file size as the information boxes show it ("File size: N Kb."): whole
// kilobytes of 1024 bytes, halves rounded to the even neighbour.
qint64 kilobyteFigure(qint64 bytes);

} // namespace gd
