/*
 * Checks gd::writeJpeg and gd::encodeJpeg from outside. The written file's first baseline frame
 * must have three components, and ImageMagick's decode must come within a given tolerance of the
 * source picture at each quality used. Higher quality must give larger output, and qualities
 * outside the range are clamped rather than refused. Alpha is dropped while colour is kept. A
 * failed write throws gd::Failure and leaves any existing file byte for byte as it was.
 */
#include "base/failure.h"
#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"

#include "imagingtestutils.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace imagingtest;

namespace {

// A 96x64 picture whose channels change along x and y, so a smooth gradient shows any colour
// drift; the left 48 columns are opaque and the rest fully transparent.
QImage gradient(QImage::Format format)
{
    QImage image(96, 64, format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 2, y * 3, 200 - x, x < 48 ? 255 : 0));
    return image;
}

// Components of the first baseline frame (SOF0), or -1 when there is none.
int baselineComponents(const QByteArray& jpeg)
{
    // The frame marker is followed by length (2 bytes), precision (1), height (2) and width (2),
    // so the component count sits 9 bytes after the 0xFF. The bound keeps that read inside the
    // data, and the scan starts past the first two bytes.
    for (qsizetype i = 2; i + 9 < jpeg.size(); ++i) {
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xC0)
            return uchar(jpeg[i + 9]);
    }
    return -1;
}

} // namespace

class TestJpegEncoder : public QObject {
    Q_OBJECT

private slots:
    void writesBaselineColourJpeg_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("maxDifference");
        QTest::addColumn<double>("meanDifference");
        // Tolerances: the lossy round trip of a smooth gradient; 100 keeps it nearly exact.
        QTest::newRow("quality 100 for the wall picture") << 100 << 6 << 1.0;
        QTest::newRow("quality 90 for the textures") << 90 << 16 << 2.0;
    }
    void writesBaselineColourJpeg()
    {
        QFETCH(int, quality);
        QFETCH(int, maxDifference);
        QFETCH(double, meanDifference);
        if (!haveConvert())
            QSKIP("ImageMagick's convert is needed as the independent decoder");
        QTemporaryDir dir;
        const QString path = dir.filePath("texture.jpg");
        const QImage source = gradient(QImage::Format_RGB32);
        gd::writeJpeg(source, path, quality);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(baselineComponents(file.readAll()), 3);
        // If ImageMagick fails, the null image gives sameSize false and the check below fails.
        const QImage decoded = referenceDecode(path, dir.filePath("reference.png"));
        const Difference d = compareImages(decoded, source);
        QVERIFY2(d.sameSize && d.maximum <= maxDifference && d.mean <= meanDifference,
                 qPrintable(QStringLiteral("max %1, mean %2").arg(d.maximum).arg(d.mean)));
    }

    void qualityChangesTheSize()
    {
        const QImage source = gradient(QImage::Format_RGB32);
        const QByteArray low = gd::encodeJpeg(source, 20);
        const QByteArray high = gd::encodeJpeg(source, 100);
        QVERIFY(low.size() < high.size());
        // Out-of-range qualities are clamped, not refused.
        QCOMPARE(gd::encodeJpeg(source, 500), high);
        QCOMPARE(gd::encodeJpeg(source, -3), gd::encodeJpeg(source, 1));
    }

    void alphaIsDroppedColoursKept()
    {
        const QImage source = gradient(QImage::Format_ARGB32);
        const QImage decoded = gd::PictureFormatRegistry::instance().decode(gd::encodeJpeg(source, 100), "jpg");
        QVERIFY(!decoded.hasAlphaChannel());
        // A pixel that was fully transparent keeps its colour.
        const QRgb pixel = decoded.pixel(80, 32);
        QVERIFY(std::abs(qRed(pixel) - 160) <= 6 && std::abs(qGreen(pixel) - 96) <= 6 && std::abs(qBlue(pixel) - 120) <= 6);
    }

    void failuresKeepThePreviousFile()
    {
        QTemporaryDir dir;
        // An empty picture throws before any file is created.
        QVERIFY_THROWS_EXCEPTION(gd::Failure, gd::writeJpeg(QImage(), dir.filePath("empty.jpg"), 90));
        QVERIFY(!QFile::exists(dir.filePath("empty.jpg")));
        QVERIFY_THROWS_EXCEPTION(gd::Failure,
                                 gd::writeJpeg(gradient(QImage::Format_RGB32), dir.filePath("missing/x.jpg"), 90));
        // An existing file is replaced whole, or not at all.
        const QString path = dir.filePath("kept.jpg");
        gd::writeJpeg(gradient(QImage::Format_RGB32), path, 90);
        // Saves the good file's bytes so the failed write below can be shown to leave them
        // unchanged.
        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY_THROWS_EXCEPTION(gd::Failure, gd::writeJpeg(QImage(), path, 90));
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }
};

QTEST_GUILESS_MAIN(TestJpegEncoder)
#include "tst_jpegencoder.moc"
