/*
 * Tests gd::fittedRect and gd::composeFrame in FitMode::Stretch and FitMode::Centre. fittedRect
 * gives the rectangle where a picture lands on a surface. composeFrame gives an RGB32 frame of the
 * surface's size, with the picture over a background colour. Further cases: an opaque frame
 * already of the surface's size comes back as the same image data, and surfaces of zero, negative
 * or too large size give a null image.
 */
#include "effects/composition.h"

#include <QTest>

using gd::FitMode;

class TestComposition : public QObject {
    Q_OBJECT
private slots:
    void fittedRect_data();
    void fittedRect();
    void composeStretch();
    void composeCentreOverBackground();
    void aFrameComposesToItself_data();
    void aFrameComposesToItself();
    void refusedSurfaces();
};

void TestComposition::fittedRect_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QRect>("expected");
    // Modes are passed as int so the data column has a plain type; fittedRect converts them back
    // to FitMode.
    const int stretch = int(FitMode::Stretch), centre = int(FitMode::Centre);
    QTest::newRow("stretch fills the surface, proportions lost") << QSize(100, 10) << QSize(400, 300) << stretch << QRect(0, 0, 400, 300);
    QTest::newRow("stretch enlarges a small picture") << QSize(4, 3) << QSize(400, 300) << stretch << QRect(0, 0, 400, 300);
    // A picture that fits is centred at its own size: (400 - 100) / 2 = 150 and (300 - 50) / 2 =
    // 125.
    QTest::newRow("centre keeps a fitting picture at its own size") << QSize(100, 50) << QSize(400, 300) << centre << QRect(150, 125, 100, 50);
    QTest::newRow("centre keeps an exactly fitting picture") << QSize(400, 300) << QSize(400, 300) << centre << QRect(0, 0, 400, 300);
    // Scale 400 / 800 = 0.5 makes 400x100, centred at y = (300 - 100) / 2 = 100.
    QTest::newRow("centre scales a wide picture down to the width") << QSize(800, 200) << QSize(400, 300) << centre << QRect(0, 100, 400, 100);
    // Scale 300 / 600 = 0.5 makes 150x300, centred at x = (400 - 150) / 2 = 125.
    QTest::newRow("centre scales a tall picture down to the height") << QSize(300, 600) << QSize(400, 300) << centre << QRect(125, 0, 150, 300);
    // Only the width is too large, yet both sides scale by 400 / 500 = 0.8 to give 400x80, at y =
    // (300 - 80) / 2 = 110.
    QTest::newRow("centre scales when only one side is too large") << QSize(500, 100) << QSize(400, 300) << centre << QRect(0, 110, 400, 80);
    // Scale 400 / 10000 would make the height 0.04, but it is kept at 1, and (300 - 1) / 2 gives
    // 149.
    QTest::newRow("centre keeps at least one pixel of a thin picture") << QSize(10000, 1) << QSize(400, 300) << centre << QRect(0, 149, 400, 1);
    // A null picture size gives an empty rectangle rather than a place on the surface.
    QTest::newRow("no picture, no place") << QSize() << QSize(400, 300) << centre << QRect();
}

void TestComposition::fittedRect()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, surface);
    QFETCH(int, mode);
    QFETCH(QRect, expected);
    QCOMPARE(gd::fittedRect(picture, surface, FitMode(mode)), expected);
}

void TestComposition::composeStretch()
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    const QImage frame = gd::composeFrame(picture, QSize(40, 30), FitMode::Stretch, qRgb(0, 255, 0));
    QCOMPARE(frame.size(), QSize(40, 30));
    QCOMPARE(frame.format(), QImage::Format_RGB32);
    // The thresholds allow smoothing when 2x1 is stretched to 40x30. The sampled pixels lie well
    // inside the red left half and the blue right half.
    QVERIFY(qRed(frame.pixel(2, 29)) > 200);
    QVERIFY(qBlue(frame.pixel(37, 0)) > 200);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            QVERIFY(qGreen(frame.pixel(x, y)) < 20); // no background shows
}

void TestComposition::composeCentreOverBackground()
{
    QImage picture(10, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(255, 0, 0, 255));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0)); // transparent corner shows the background
    const QRgb background = qRgb(0, 0, 200);
    // 10x4 fits 30x20, so it stays that size at ((30 - 10) / 2, (20 - 4) / 2) = (10, 8), covering
    // x 10..19 and y 8..11.
    const QImage frame = gd::composeFrame(picture, QSize(30, 20), FitMode::Centre, background);
    QCOMPARE(frame.pixel(0, 0), background);
    QCOMPARE(frame.pixel(29, 19), background);
    QCOMPARE(frame.pixel(10, 8), background);  // the transparent corner
    QCOMPARE(frame.pixel(11, 9), qRgb(255, 0, 0));
    QCOMPARE(frame.pixel(19, 11), qRgb(255, 0, 0));
    // x = 20 is the first column right of the picture.
    QCOMPARE(frame.pixel(20, 11), background);
    // no picture: only the background
    const QImage empty = gd::composeFrame(QImage(), QSize(5, 5), FitMode::Centre, background);
    QCOMPARE(empty.pixel(2, 2), background);
}

// A frame kept from an earlier start is put on a surface as its picture: it
// must come back pixel for pixel (and without a copy), whatever the fit or
// background, while a picture with alpha or of another size is still composed.
void TestComposition::aFrameComposesToItself_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("stretch") << int(FitMode::Stretch);
    QTest::newRow("centre") << int(FitMode::Centre);
}

void TestComposition::aFrameComposesToItself()
{
    QFETCH(int, mode);
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    picture.setPixel(6, 4, qRgb(200, 100, 0));
    // The first call yields an opaque RGB32 frame of the surface's size. Handing it back with a
    // different background must return it unchanged, and the equal constBits show the image data
    // is shared.
    const QImage frame = gd::composeFrame(picture, QSize(40, 30), FitMode(mode), qRgb(0, 0, 255));
    const QImage again = gd::composeFrame(frame, QSize(40, 30), FitMode(mode), qRgb(255, 0, 0));
    QCOMPARE(again, frame);
    QCOMPARE(again.constBits(), frame.constBits());

    // alpha: the background shows through, so it is composed
    QImage translucent(40, 30, QImage::Format_ARGB32);
    translucent.fill(qRgba(0, 0, 0, 0));
    // A fully transparent ARGB32 picture, even at the surface's size, is composed: the result is
    // RGB32 and shows the blue background.
    const QImage overBackground = gd::composeFrame(translucent, QSize(40, 30), FitMode(mode), qRgb(0, 0, 255));
    QCOMPARE(overBackground.format(), QImage::Format_RGB32);
    QCOMPARE(overBackground.pixel(3, 3), qRgb(0, 0, 255));
}

void TestComposition::refusedSurfaces()
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // A zero width, a negative width and a side one past MaxSurfaceSide all give a null image.
    QVERIFY(gd::composeFrame(picture, QSize(0, 10), FitMode::Stretch, 0).isNull());
    QVERIFY(gd::composeFrame(picture, QSize(-5, 10), FitMode::Centre, 0).isNull());
    QVERIFY(gd::composeFrame(picture, QSize(gd::MaxSurfaceSide + 1, 2), FitMode::Centre, 0).isNull());
}

QTEST_MAIN(TestComposition)
#include "tst_composition.moc"
