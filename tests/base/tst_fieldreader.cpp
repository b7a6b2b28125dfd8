#include "base/fieldreader.h"

#include <QTest>

using namespace gd;

// One field of each type after a text line: the value it takes, or the line
// at which it stops the reading; the text read before a stop stays taken.
class tst_FieldReader : public QObject {
    Q_OBJECT
private slots:
    void typedFields_data();
    void typedFields();
    void listPastTheEndStopsAtTheFirstMissingLine();
    void ownRuleStopsAtTheCurrentLine();
};

void tst_FieldReader::typedFields_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("failedAtLine"); // -1: read
    QTest::newRow("integer") << "integer" << QByteArray("-12") << -12.0 << -1;
    QTest::newRow("integer with a blank stops") << "integer" << QByteArray(" 12") << 0.0 << 2;
    QTest::newRow("integer past the end stops") << "integer" << QByteArray() << 0.0 << 2;
    // With a range, out-of-range integers are clamped instead of stopping: 250 becomes 100 and -3
    // becomes 0.
    QTest::newRow("integer clamped high") << "integer 0..100" << QByteArray("250") << 100.0 << -1;
    QTest::newRow("integer clamped low") << "integer 0..100" << QByteArray("-3") << 0.0 << -1;
    QTest::newRow("decimal") << "decimal 0..100" << QByteArray("2.5") << 2.5 << -1;
    QTest::newRow("decimal clamped") << "decimal 0..100" << QByteArray("1e9") << 100.0 << -1;
    QTest::newRow("decimal with a comma stops") << "decimal 0..100" << QByteArray("2,5") << 0.0 << 2;
    // hundredths gives the value times 100, rounded half to even: 0.125 is 12.5 hundredths, which
    // becomes 12.
    QTest::newRow("hundredths, half to even") << "hundredths 0..100" << QByteArray("0.125") << 12.0 << -1;
    // The range bounds the count of hundredths, not the decimal: 0.5 is 50 hundredths, clamped to
    // 10.
    QTest::newRow("hundredths clamped") << "hundredths 0..10" << QByteArray("0.5") << 10.0 << -1;
    QTest::newRow("hundredths of a word stop") << "hundredths 0..10" << QByteArray("half") << 0.0 << 2;
}

void tst_FieldReader::typedFields()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, line);
    QFETCH(double, value);
    QFETCH(int, failedAtLine);

    // With an empty field line, no second line is written at all, so the field reads past the end;
    // otherwise the field line follows "first", both ended by CRLF.
    LineReader lines = LineReader::fromBytes(line.isEmpty() ? QByteArray("first\r\n") : "first\r\n" + line + "\r\n");
    QString first;
    double read = 0;
    const ReadResult result = FieldReader::readAll(lines, [&](FieldReader& in) {
        first = in.text();
        if (type == "integer")
            read = in.integer();
        else if (type == "integer 0..100")
            read = in.integer(0, 100);
        else if (type == "decimal 0..100")
            read = in.decimal(0, 100);
        else if (type == "hundredths 0..100")
            read = in.hundredths(0, 100);
        else if (type == "hundredths 0..10")
            read = in.hundredths(0, 10);
        else
            QFAIL("unknown field type");
    });
    // first is checked in stop rows too, showing that text read before the failing field is kept.
    QCOMPARE(first, QStringLiteral("first"));
    QCOMPARE(result, failedAtLine < 0 ? ReadResult::success() : ReadResult::failedAt(failedAtLine));
    QCOMPARE(read, value);
}

void tst_FieldReader::listPastTheEndStopsAtTheFirstMissingLine()
{
    LineReader lines = LineReader::fromBytes("a\r\nb\r\n");
    QStringList items;
    const ReadResult result = FieldReader::readAll(
        lines, [&](FieldReader& in) { in.items(1000000, [&](const QString& item) { items << item; }); });
    QCOMPARE(items, (QStringList{"a", "b"}));
    QCOMPARE(result, ReadResult::failedAt(3));
}

void tst_FieldReader::ownRuleStopsAtTheCurrentLine()
{
    LineReader lines = LineReader::fromBytes("1\r\nno\r\nlater\r\n");
    QString taken;
    const ReadResult result = FieldReader::readAll(lines, [&](FieldReader& in) {
        in.skip();
        taken = in.text();
        if (taken != QLatin1String("yes"))
            in.stop();
        // The check below expects "no", so this read after stop() must leave taken unchanged.
        taken = in.text();
    });
    QCOMPARE(result, ReadResult::failedAt(2));
    QCOMPARE(taken, QStringLiteral("no"));
}

QTEST_APPLESS_MAIN(tst_FieldReader)
#include "tst_fieldreader.moc"
