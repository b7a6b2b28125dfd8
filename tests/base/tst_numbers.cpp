/*
 * Checks how numbers are written to and read from the program's text files. parseInteger accepts
 * only ASCII digits with an optional sign, within 32-bit range. parseDecimal takes '.' and
 * exponents but rejects commas, infinities, NaN, hex floats, overflow and trailing text.
 * formatDecimal rounds to fifteen significant digits and drops trailing zeros. parseHundredths
 * turns decimal text into a count of hundredths, rounded half to even. All of these keep '.' even
 * when the process locale uses ','.
 */
#include "base/numbers.h"

#include <QLocale>
#include <QTest>
#include <clocale>

using namespace gd;

class tst_Numbers : public QObject {
    Q_OBJECT
private slots:
    void parsesIntegers_data();
    void parsesIntegers();
    void parsesDecimals_data();
    void parsesDecimals();
    void formatsDecimals_data();
    void formatsDecimals();
    void roundsHundredthsHalfToEven_data();
    void roundsHundredthsHalfToEven();
    void ignoresACommaLocale();
};

void tst_Numbers::parsesIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("negative") << "-5" << true << -5;
    QTest::newRow("plus sign") << "+7" << true << 7;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("largest 32-bit") << "2147483647" << true << 2147483647;
    QTest::newRow("smallest 32-bit") << "-2147483648" << true << int(-2147483648LL);
    // One past the largest int is rejected, not wrapped or clamped.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("sign only") << "-" << false << 0;
    // Nothing is trimmed: a leading blank makes the text unreadable.
    QTest::newRow("spaces") << " 1" << false << 0;
    QTest::newRow("decimal") << "1.5" << false << 0;
    QTest::newRow("word") << "TRUE" << false << 0;
    // A '$' prefix does not mark hexadecimal; any character that is not a digit fails.
    QTest::newRow("hexadecimal") << "$10" << false << 0;
    // Only ASCII digits count, so digits from other scripts are rejected.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("١٢") << false << 0;
}

void tst_Numbers::parsesIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    const auto parsed = parseInteger(text);
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
}

void tst_Numbers::parsesDecimals_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "2" << true << 2.0;
    QTest::newRow("half") << "0.5" << true << 0.5;
    // A missing leading digit is accepted here, while a '.' alone is not.
    QTest::newRow("no leading digit") << ".25" << true << 0.25;
    QTest::newRow("negative") << "-1.5" << true << -1.5;
    QTest::newRow("exponent") << "1E-5" << true << 1e-5;
    QTest::newRow("comma is no separator") << "0,5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("dot only") << "." << false << 0.0;
    QTest::newRow("infinity") << "inf" << false << 0.0;
    QTest::newRow("not a number") << "nan" << false << 0.0;
    QTest::newRow("hex float") << "0x1p3" << false << 0.0;
    // 1e999 overflows a double and is rejected rather than read as infinity.
    QTest::newRow("too large") << "1e999" << false << 0.0;
    QTest::newRow("trailing text") << "1.5x" << false << 0.0;
}

void tst_Numbers::parsesDecimals()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    const auto parsed = parseDecimal(text);
    QCOMPARE(parsed.has_value(), ok);
    if (ok)
        QCOMPARE(*parsed, value);
}

void tst_Numbers::formatsDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << 2.0 << "2";
    QTest::newRow("half") << 0.5 << "0.5";
    QTest::newRow("five hundredths") << 0.05 << "0.05";
    // 7 / 100.0 is not exactly 0.07 in binary, yet it prints as 0.07.
    QTest::newRow("slider 7 / 100") << 7 / 100.0 << "0.07";
    // 0.1 + 0.2 differs from 0.3 only after the fifteenth significant digit, so it prints as 0.3.
    QTest::newRow("fifteen significant digits") << 0.1 + 0.2 << "0.3";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero prints without its sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("hundred") << 100.0 << "100";
}

void tst_Numbers::formatsDecimals()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatDecimal(value), text);
    // Each expected text is parsed and printed again, so writing what was read gives the same
    // text.
    QCOMPARE(formatDecimal(*parseDecimal(text)), text); // stable when read back and written again
}

void tst_Numbers::roundsHundredthsHalfToEven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("hundredths");
    QTest::newRow("exact") << "0.5" << qint64(50);
    QTest::newRow("one") << "1" << qint64(100);
    // 0.125 is 12.5 hundredths, an exact half, so it goes down to the even 12; 0.135 in the next
    // row is 13.5 and goes up to 14.
    QTest::newRow("half down to even") << "0.125" << qint64(12);
    QTest::newRow("half up to even") << "0.135" << qint64(14);
    QTest::newRow("below half") << "0.1249" << qint64(12);
    QTest::newRow("above half") << "0.1251" << qint64(13);
    // 0.07 is not exact as a double, yet it yields exactly 7.
    QTest::newRow("binary-inexact 0.07") << "0.07" << qint64(7);
    QTest::newRow("with exponent") << "2.5e-2" << qint64(2);
    // Negative halves go to even as well: -2.5 hundredths becomes -2.
    QTest::newRow("negative half") << "-0.025" << qint64(-2);
}

void tst_Numbers::roundsHundredthsHalfToEven()
{
    QFETCH(QString, text);
    QFETCH(qint64, hundredths);
    QCOMPARE(parseHundredths(text), std::optional<qint64>(hundredths));
}

// Files written and read under a "," locale still use ".".
void tst_Numbers::ignoresACommaLocale()
{
    // The Qt default locale is saved and restored at the end, so later tests do not run under the
    // German one.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null when this locale is not installed; the checks below still run, then
    // under the unchanged C locale.
    const char* cLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QCOMPARE(formatDecimal(0.5), QStringLiteral("0.5"));
    QCOMPARE(formatDecimal(12.25), QStringLiteral("12.25"));
    QCOMPARE(parseDecimal(QStringLiteral("0.5")), std::optional<double>(0.5));
    QVERIFY(!parseDecimal(QStringLiteral("0,5")));
    QCOMPARE(parseHundredths(QStringLiteral("0.25")), std::optional<qint64>(25));
    // The C numeric locale is set back only when it was actually changed.
    if (cLocale)
        std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(saved);
}

QTEST_GUILESS_MAIN(tst_Numbers)
#include "tst_numbers.moc"
