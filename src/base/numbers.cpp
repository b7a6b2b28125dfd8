/*
 * Converts between text and numbers the same way in every locale. Integers and decimals are first
 * checked against a strict ASCII grammar and then converted with std::from_chars, which ignores
 * the locale. Hundredths are made by shifting the exponent in the text before a single conversion.
 * The result is rounded under a rounding mode that is forced for the call and then restored.
 */
#include "base/numbers.h"

#include <charconv>
#include <cfenv>
#include <cmath>
#include <limits>

namespace gd {

namespace {

// Only ASCII '0' to '9' count, so text that passes the grammar is pure ASCII and survives toLatin1
// unchanged.
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Strict check of the decimal grammar: [sign] digits [. digits] [e [sign] digits],
// with at least one digit in the mantissa. from_chars alone would accept
// "inf", "nan" and hexadecimal floats.
bool isDecimalSyntax(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." and
    // "-" fail.
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) { ++i; ++digits; }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isAsciiDigit(text[i])) { ++i; ++digits; }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isAsciiDigit(text[i])) { ++i; ++expDigits; }
        if (expDigits == 0)
            return false;
    }
    // Anything left over, such as a space or a second point, rejects the text.
    return i == n;
}

std::optional<double> fromChars(const QByteArray& latin)
{
    const char* begin = latin.constData();
    // from_chars does not take a leading '+', so it is skipped here; the grammar has already
    // allowed at most one sign.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto [ptr, ec] = std::from_chars(begin, latin.constData() + latin.size(), value);
    // Out-of-range text such as "1e400" reports result_out_of_range, and any unconsumed character
    // or infinite value is refused as well.
    if (ec != std::errc() || ptr != latin.constData() + latin.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<int> parseInteger(const QString& text)
{
    // An empty text is refused first, so the pointer below always points at a character.
    if (text.isEmpty())
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A sign counts only as the first character. A lone "+" or "-" gets through this loop, but
        // from_chars then finds no digits and fails.
        const bool sign = i == 0 && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'));
        if (!sign && !isAsciiDigit(text[i]))
            return std::nullopt;
    }
    const QByteArray latin = text.toLatin1();
    const char* begin = latin.constData();
    if (*begin == '+')
        ++begin;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(begin, latin.constData() + latin.size(), value);
    // Text beyond 32 bits, such as "2147483648", gives result_out_of_range and nullopt.
    if (ec != std::errc() || ptr != latin.constData() + latin.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDecimal(const QString& text)
{
    if (!isDecimalSyntax(text))
        return std::nullopt;
    return fromChars(text.toLatin1());
}

QString formatDecimal(double value)
{
    // This comparison is also true for -0.0.
    if (value == 0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(value, 'g', 15);
}

std::optional<qint64> parseHundredths(const QString& text)
{
    if (!isDecimalSyntax(text))
        return std::nullopt;
    // Move the decimal point two places by adding 2 to the exponent; the
    // conversion then rounds the exact decimal value once.
    QString mantissa = text;
    // Example: for "1.5e1" the mantissa is "1.5" and the exponent is 1 + 2 = 3, so "1.5e3"
    // converts to 1500.
    long exponent = 2;
    const qsizetype e = text.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        mantissa = text.left(e);
        bool ok = false;
        const long given = text.mid(e + 1).toLong(&ok);
        if (!ok)
            return std::nullopt;
        exponent += given;
    }
    const auto scaled = fromChars((mantissa + QLatin1Char('e') + QString::number(exponent)).toLatin1());
    // The bound stays under 2^53, so the rounded double is an exact integer that fits in qint64.
    if (!scaled || std::abs(*scaled) > 9.0e15)
        return std::nullopt;
    // nearbyint follows the current rounding mode. Forcing to-nearest gives ties to even (12.5
    // becomes 12, 13.5 becomes 14), and the caller's mode is put back afterwards.
    const int savedMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(*scaled);
    std::fesetround(savedMode);
    return static_cast<qint64>(rounded);
}

qint64 kilobyteFigure(qint64 bytes)
{
    // Example: 1536 bytes gives whole 1 and rest 512, and 1 is odd, so the result is 2. 2560 bytes
    // gives whole 2 and rest 512, and 2 is even, so the result stays 2.
    const qint64 whole = bytes / 1024;
    const qint64 rest = bytes % 1024;
    if (rest > 512 || (rest == 512 && whole % 2 == 1))
        return whole + 1;
    return whole;
}

} // namespace gd
