/*
 * Tests gd::ColorNames and gd::StringToColor. It checks the list of names, the sixteen fixed
 * colours, case-insensitive names, system names read from the application palette, and number
 * forms. Numbers come as "$" plus hex digits or as plain decimal. Their bytes are read low to high
 * as red, green, blue, and any byte above those three is dropped. Text that fits none of these
 * forms gives an empty optional rather than a colour.
 */
#include "effects/colornames.h"

#include <QGuiApplication>
#include <QPalette>
#include <QTest>

class TestColorNames : public QObject {
    Q_OBJECT
private slots:
    void names();
    void convert_data();
    void convert();
    void systemColoursFollowThePalette();
};

void TestColorNames::names()
{
    const QStringList& names = gd::ColorNames();
    // The list must hold 42 names, with these as its first and last entries.
    QCOMPARE(names.size(), 42);
    QCOMPARE(names.first(), QStringLiteral("cl3DDkShadow"));
    QCOMPARE(names.last(), QStringLiteral("clYellow"));
    QVERIFY(names.contains(QStringLiteral("clNone")));
    // Every listed name must convert, so the list and the converter cannot drift apart.
    for (const QString& name : names)
        QVERIFY2(gd::StringToColor(name).has_value(), qPrintable(name));
}

void TestColorNames::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isColour");
    QTest::addColumn<QColor>("colour");

    // Each fixed name paired with its expected value written as 0xRRGGBB, the order QRgb uses.
    const struct {
        const char* name;
        QRgb rgb;
    } fixed[] = {{"clAqua", 0x00ffff}, {"clBlack", 0x000000}, {"clBlue", 0x0000ff}, {"clFuchsia", 0xff00ff},
                 {"clGray", 0x808080}, {"clGreen", 0x008000}, {"clLime", 0x00ff00}, {"clMaroon", 0x800000},
                 {"clNavy", 0x000080}, {"clOlive", 0x808000}, {"clPurple", 0x800080}, {"clRed", 0xff0000},
                 {"clSilver", 0xc0c0c0}, {"clTeal", 0x008080}, {"clWhite", 0xffffff}, {"clYellow", 0xffff00}};
    for (const auto& f : fixed)
        QTest::addRow("%s", f.name) << QString::fromLatin1(f.name) << true << QColor::fromRgb(f.rgb);

    QTest::newRow("names ignore case: clblack") << "clblack" << true << QColor(Qt::black);
    QTest::newRow("names ignore case: CLWHITE") << "CLWHITE" << true << QColor(Qt::white);
    QTest::newRow("clNone is black") << "clNone" << true << QColor(Qt::black);
    // "$0000FF" has its set byte lowest, and the lowest byte is red, so the result is red even
    // though the hex reads like blue.
    QTest::newRow("$0000FF is red: blue green red order") << "$0000FF" << true << QColor(255, 0, 0);
    QTest::newRow("$FF0000 is blue") << "$FF0000" << true << QColor(0, 0, 255);
    QTest::newRow("$00ff00 lower-case hex is green") << "$00ff00" << true << QColor(0, 255, 0);
    // "$8040C0": the low byte C0 is red, 40 is green and 80 is blue.
    QTest::newRow("$8040C0 keeps each byte") << "$8040C0" << true << QColor(0xc0, 0x40, 0x80);
    QTest::newRow("decimal 255 is red") << "255" << true << QColor(255, 0, 0);
    // 65280 is 0xFF00, which sets only the second byte, green.
    QTest::newRow("decimal 65280 is green") << "65280" << true << QColor(0, 255, 0);
    QTest::newRow("decimal 0 is black") << "0" << true << QColor(0, 0, 0);
    // The top byte 12 is dropped, leaving 0000FF, which is red.
    QTest::newRow("high byte is ignored") << "$120000FF" << true << QColor(255, 0, 0);
    // -1 as 32 bits is FFFFFFFF; its low three bytes are all FF, giving white.
    QTest::newRow("-1 keeps its low three bytes") << "-1" << true << QColor(255, 255, 255);
    QTest::newRow("a word is no colour") << "sunshine" << false << QColor();
    QTest::newRow("a colour name with a blank is no colour") << "clBlack " << false << QColor();
    QTest::newRow("empty text is no colour") << "" << false << QColor();
    QTest::newRow("a lone $ is no colour") << "$" << false << QColor();
    QTest::newRow("$ with a non-hex digit is no colour") << "$00GG00" << false << QColor();
    // Nine hex digits go past 32 bits, so the text is refused rather than cut short.
    QTest::newRow("nine hex digits are no colour") << "$123456789" << false << QColor();
    QTest::newRow("digits then letters are no colour") << "12abc" << false << QColor();
    QTest::newRow("a leading blank is no colour") << " 255" << false << QColor();
    // 99999999999 is more than 2^32, so the decimal form is refused too.
    QTest::newRow("past 32 bits is no colour") << "99999999999" << false << QColor();
    QTest::newRow("0x hexadecimal is no colour") << "0xFF" << false << QColor();
}

void TestColorNames::convert()
{
    QFETCH(QString, text);
    QFETCH(bool, isColour);
    QFETCH(QColor, colour);
    const std::optional<QColor> result = gd::StringToColor(text);
    QCOMPARE(result.has_value(), isColour);
    // QColor::rgb() always reports an opaque alpha, so only red, green and blue are compared.
    if (isColour)
        QCOMPARE(result->rgb(), colour.rgb());
}

void TestColorNames::systemColoursFollowThePalette()
{
    QPalette palette = QGuiApplication::palette();
    // Each palette role gets its own colour so a wrong mapping shows as a mismatch: clBtnFace
    // reads Button, clWindow reads Base, clHighlight reads Highlight and clInfoBk reads
    // ToolTipBase.
    palette.setColor(QPalette::Active, QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    palette.setColor(QPalette::Active, QPalette::ToolTipBase, QColor(10, 11, 12));
    QGuiApplication::setPalette(palette);
    QCOMPARE(gd::StringToColor(QStringLiteral("clBtnFace"))->rgb(), QColor(1, 2, 3).rgb());
    // Lower-case "clwindow" shows that system names also ignore case.
    QCOMPARE(gd::StringToColor(QStringLiteral("clwindow"))->rgb(), QColor(4, 5, 6).rgb());
    QCOMPARE(gd::StringToColor(QStringLiteral("clHighlight"))->rgb(), QColor(7, 8, 9).rgb());
    QCOMPARE(gd::StringToColor(QStringLiteral("clInfoBk"))->rgb(), QColor(10, 11, 12).rgb());
}

QTEST_MAIN(TestColorNames)
#include "tst_colornames.moc"
