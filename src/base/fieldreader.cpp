/*
 * Converts the next line into a number and clamps it to the given range. A line that does not
 * convert throws Stop, which readAll turns into a failure at that line.
 */
#include "base/fieldreader.h"

#include "base/numbers.h"

#include <algorithm>

namespace gd {

int FieldReader::integer()
{
    const auto value = parseInteger(m_reader.next());
    if (!value)
        stop();
    return *value;
}

int FieldReader::integer(int low, int high)
{
    return std::clamp(integer(), low, high);
}

double FieldReader::decimal(double low, double high)
{
    const auto value = parseDecimal(m_reader.next());
    if (!value)
        stop();
    return std::clamp(*value, low, high);
}

int FieldReader::hundredths(int low, int high)
{
    const auto value = parseHundredths(m_reader.next());
    if (!value)
        stop();
    // The value is clamped while still 64-bit and only then narrowed, so a stored value far above
    // high becomes high instead of wrapping.
    return static_cast<int>(std::clamp<qint64>(*value, low, high));
}

void FieldReader::stop()
{
    throw Stop{};
}

} // namespace gd
