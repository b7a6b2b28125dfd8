// Every format and variant that the registry reads, decoded by us and by an
// independent decoder (ImageMagick), compared pixel by pixel; damaged files;
// EXIF orientation; decoding for display; our hand-made metafiles and PCX.

#include "base/failure.h"
#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"

#include "imagingtestutils.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace imagingtest;

namespace {

gd::PictureFormatRegistry& registry()
{
    static gd::PictureFormatRegistry programRegistry = [] {
        gd::PictureFormatRegistry r;
        gd::registerPictureDecoders(r);
        gd::registerMainWindowFormats(r);
        return r;
    }();
    return programRegistry;
}

// A small picture with smooth gradients, hard edges and, when asked, a
// transparent part: enough to show swapped channels, flipped rows or a
// wrong palette.
QImage sourcePicture(bool withAlpha)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = withAlpha && x < 16 ? 255 * y / (image.height() - 1) : 255;
            image.setPixel(x, y, qRgba(x * 4, y * 5, 255 - x * 3, alpha));
        }
    }
    QPainter painter(&image);
    painter.fillRect(QRect(20, 4, 12, 10), QColor(255, 0, 0));
    painter.fillRect(QRect(40, 30, 20, 14), QColor(0, 200, 0));
    painter.fillRect(QRect(4, 36, 6, 6), QColor(255, 255, 255));
    return image;
}



// The minimal EXIF block (big-endian TIFF, one IFD entry) that carries an orientation.
QByteArray exifSegment(int orientation)
{
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                                     // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);                  // Orientation, SHORT, 1 value
    tiff += char(0) + QByteArray(1, char(orientation)) + QByteArray(2, 0);
    tiff += QByteArray(4, 0);                                            // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    const int length = payload.size() + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return segment + payload;
}

// Little-endian 32-bit fields, as metafile records hold them.
QByteArray le32(std::initializer_list<qint64> values)
{
    QByteArray bytes;
    for (qint64 value : values)
        for (int i = 0; i < 4; ++i)
            bytes += char((quint64(value) >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray le16(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += char(value & 0xFF) + QByteArray(1, char((value >> 8) & 0xFF));
    return bytes;
}

// One EMF record: type, size, parameters.
QByteArray emfRecord(int type, std::initializer_list<qint64> parameters)
{
    const QByteArray body = le32(parameters);
    return le32({type, 8 + body.size()}) + body;
}

// An enhanced metafile of a 256 x 256 picture (bounds only, no frame: its
// device pixels are the canvas's) holding the records and the end record.
QByteArray emfPicture(const QByteArray& records)
{
    QByteArray header = le32({1, 88, 0, 0, 255, 255, 0, 0, 0, 0, 0x464D4520, 0x10000, 0, 0});
    header += le16({1, 0});              // handles, reserved
    header += le32({0, 0, 0, 1024, 768, 320, 240});
    return header + records + emfRecord(14, {0, 16, 20});
}

QByteArray readAllBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestPictureDecoders : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString makeSource(bool withAlpha)
    {
        const QString path = m_dir.filePath(withAlpha ? "source-alpha.png" : "source.png");
        if (!QFile::exists(path))
            sourcePicture(withAlpha).save(path);
        return path;
    }

    // Writes a fixture with ImageMagick from the source picture.
    QString makeFixture(const QString& name, QStringList options, bool withAlpha)
    {
        // An option ending in ":" names the writer ("PNG8:", "BMP3:", "tga:"): it prefixes the path.
        const QString path = m_dir.filePath(name);
        QStringList arguments{makeSource(withAlpha)};
        if (QFileInfo(name).suffix() == "dcx")
            arguments.append(makeSource(!withAlpha)); // a second page that must not be shown
        QString writer;
        if (!options.isEmpty() && options.last().endsWith(':'))
            writer = options.takeLast();
        arguments += options;
        arguments += writer + path;
        const QString error = runConvert(arguments);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
        return error.isEmpty() ? path : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        if (!haveConvert())
            QSKIP("ImageMagick's convert is needed as the independent decoder");
    }

    void matchesIndependentDecoder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("withAlpha");
        QTest::addColumn<int>("maxDifference");
        QTest::addColumn<double>("meanDifference");
        // Tolerances: lossless formats must match exactly. JPEG rows allow a
        // few levels, since two libjpeg builds may round the inverse DCT
        // and the colour conversion differently; CMYK more, since the
        // CMYK-to-RGB formula is each decoder's own.
        const auto row = [](const char* tag, const char* name, QStringList options, bool alpha = false,
                            int maxDiff = 0, double meanDiff = 0) {
            QTest::newRow(tag) << QString::fromLatin1(name) << options << alpha << maxDiff << meanDiff;
        };
        row("jpeg baseline 4:2:0", "baseline.jpg", {"-quality", "90", "-sampling-factor", "2x2"}, false, 4, 0.5);
        row("jpeg 4:4:4", "full-chroma.jpeg", {"-quality", "95", "-sampling-factor", "1x1"}, false, 4, 0.5);
        row("jpeg progressive", "progressive.jpg", {"-interlace", "JPEG"}, false, 4, 0.5);
        row("jpeg grey", "grey.jpg", {"-colorspace", "Gray"}, false, 4, 0.5);
        row("jpeg cmyk", "cmyk.jpg", {"-colorspace", "CMYK"}, false, 12, 3.0);
        row("png rgb", "rgb.png", {"-define", "png:color-type=2"});
        row("png rgba", "rgba.png", {"-define", "png:color-type=6"}, true);
        row("png 16 bits per channel", "deep.png", {"-depth", "16", "-define", "png:color-type=6"}, true, 1, 0.5);
        row("png palette with transparency", "palette.png", {"-colors", "32", "PNG8:"}, true);
        row("png grey", "grey.png", {"-colorspace", "Gray", "-define", "png:color-type=0"});
        row("png grey with alpha", "grey-alpha.png", {"-colorspace", "Gray", "-define", "png:color-type=4"}, true);
        row("png one bit", "bilevel.png", {"-type", "Bilevel"});
        row("png interlaced", "interlaced.png", {"-interlace", "PNG"}, true);
        row("tiff plain", "plain.tif", {"-compress", "None"});
        row("tiff lzw", "lzw.tiff", {"-compress", "LZW"});
        row("tiff deflate with alpha", "deflate.tif", {"-compress", "Zip"}, true);
        row("tiff jpeg-compressed", "jpeg.tif", {"-compress", "JPEG"}, false, 4, 0.5);
        row("tiff grey", "grey.tif", {"-colorspace", "Gray"});
        // ImageMagick keeps 16-bit palette entries; scaling them to 8 bits may round one level apart.
        row("tiff palette", "palette.tif", {"-type", "Palette"}, false, 1, 0.5);
        row("tiff 16 bits per channel", "deep.tif", {"-depth", "16"}, false, 1, 0.5);
        row("tiff tiled", "tiled.tif", {"-define", "tiff:tile-geometry=16x16"});
        row("tiff cmyk", "cmyk.tif", {"-colorspace", "CMYK"}, false, 2, 1.0);
        row("bmp 24 bits", "rgb.bmp", {"-type", "TrueColor", "BMP3:"});
        row("bmp 8-bit palette", "palette.bmp", {"-type", "Palette", "BMP3:"});
        row("bmp one bit", "bilevel.bmp", {"-type", "Bilevel", "BMP3:"});
        row("bmp 32 bits with alpha", "alpha.bmp", {"-type", "TrueColorAlpha", "BMP:"}, true);
        row("icon 32-bit", "icon.ico", {}, true);
        row("targa true colour", "plain.tga", {"-compress", "None"});
        row("targa run-length", "rle.tga", {"-compress", "RLE"});
        row("targa with alpha", "alpha.tga", {"-compress", "RLE"}, true);
        row("targa colour-mapped", "mapped.tga", {"-type", "Palette"});
        row("targa grey", "grey.tga", {"-colorspace", "Gray"});
        row("targa as vst", "picture.vst", {"-compress", "RLE", "tga:"});
        row("targa as afi", "picture.afi", {"tga:"});
        row("pcx one bit", "bilevel.pcx", {"-type", "Bilevel"});
        row("pcx 8-bit palette", "palette.pcx", {"-type", "Palette"});
        row("pcx 24 bits", "rgb.pcx", {"-type", "TrueColor"});
        row("pcx as pcc", "palette.pcc", {"-type", "Palette", "pcx:"});
        row("dcx first of two pages", "two-pages.dcx", {"dcx:"});
    }
    void matchesIndependentDecoder()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(bool, withAlpha);
        QFETCH(int, maxDifference);
        QFETCH(double, meanDifference);
        const QString path = makeFixture(name, options, withAlpha);
        QVERIFY(!path.isEmpty());
        const QImage ours = registry().load(path);
        // ImageMagick knows Targa files under "afi" only when told.
        const QString readerPath = name.endsWith(".afi") ? "tga:" + path : path;
        QImage reference = referenceDecode(readerPath, m_dir.filePath(name + ".reference.png"));
        QVERIFY(!reference.isNull());
        const Difference d = compareImages(ours, reference);
        QVERIFY2(d.sameSize, qPrintable(QStringLiteral("size %1x%2, expected %3x%4")
                                            .arg(ours.width()).arg(ours.height())
                                            .arg(reference.width()).arg(reference.height())));
        QVERIFY2(d.maximum <= maxDifference && d.mean <= meanDifference,
                 qPrintable(QStringLiteral("max %1, mean %2").arg(d.maximum).arg(d.mean)));
    }

    void damagedFilesFail_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("keepPercent"); // how much of the file is kept
        const char* files[][2] = {{"cut.jpg", ""}, {"cut.png", ""}, {"cut.tif", ""}, {"cut.tga", "RLE"},
                                  {"cut.pcx", ""}, {"cut.dcx", "dcx:"}, {"cut.bmp", "BMP3:"}, {"cut.ico", ""}};
        for (const auto& file : files) {
            QStringList options;
            if (QByteArray(file[1]) == "RLE")
                options = {"-compress", "RLE"};
            else if (*file[1])
                options = {QString::fromLatin1(file[1])};
            for (int keep : {0, 10, 40, 70}) {
                if (QByteArray(file[0]).endsWith(".dcx") && keep > 45)
                    continue; // past its first page a DCX still holds a whole picture
                const QByteArray tag = QByteArray(file[0]) + " keeping " + QByteArray::number(keep) + "%";
                QTest::newRow(tag.constData()) << QString::fromLatin1(file[0]) << options << keep;
            }
        }
        QTest::newRow("wmf cut before its end record") << "shapes.wmf" << QStringList() << 90;
        QTest::newRow("emf cut before its end record") << "shapes.emf" << QStringList() << 90;
        QTest::newRow("wmf header only") << "shapes.wmf" << QStringList() << 10;
        QTest::newRow("emf header cut") << "shapes.emf" << QStringList() << 5;
    }
    void damagedFilesFail()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, options);
        QFETCH(int, keepPercent);
        const bool handMade = name.startsWith("shapes");
        const QString path = handMade ? QString(qgetenv("GD_TEST_DATA")) + "/imaging/" + name
                                      : makeFixture(name, options, false);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const QByteArray cut = whole.left(whole.size() * keepPercent / 100);
        const QString extension = QFileInfo(name).suffix();
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry().decode(cut, extension));
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry().decode(cut, extension, QSize(16, 16)));
    }

    void exifOrientationTurnsPhotosUpright_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        const char* names[] = {"", "1 as stored", "2 mirrored", "3 upside down", "4 flipped", "5 transposed",
                               "6 turned right", "7 transverse", "8 turned left"};
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::newRow(names[orientation]) << orientation << (orientation >= 5 ? QSize(48, 64) : QSize(64, 48));
    }
    void exifOrientationTurnsPhotosUpright()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        const QString plain = makeFixture("exif-source.jpg", {"-quality", "95"}, false);
        QVERIFY(!plain.isEmpty());
        QFile source(plain);
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // The EXIF segment goes right after the start-of-image marker.
        const QString path = m_dir.filePath(QStringLiteral("oriented-%1.jpg").arg(orientation));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(2) + exifSegment(orientation) + bytes.mid(2));
        out.close();

        const QImage ours = registry().load(path);
        QCOMPARE(ours.size(), size);
        const QImage reference = referenceDecode(path, m_dir.filePath("oriented.reference.png"));
        const Difference d = compareImages(ours, reference);
        QVERIFY2(d.sameSize && d.maximum <= 4 && d.mean <= 0.5,
                 qPrintable(QStringLiteral("max %1, mean %2").arg(d.maximum).arg(d.mean)));
        // The display decode turns the target with the picture: a tall photo stays tall.
        const QImage shown = registry().decode(readAllBytes(path), "jpg", QSize(size.width() / 2, size.height() / 2));
        QCOMPARE(shown.size(), size / 2);
    }

    void displayDecode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("expected");
        // JPEG decodes at the smallest n/8 scale that still covers the target;
        // others are decoded whole and scaled once to the display size when
        // they are at least twice as large.
        QTest::newRow("jpeg at half scale") << "big.jpg" << QSize(400, 300) << QSize(400, 300);
        QTest::newRow("jpeg at an eighth") << "big.jpg" << QSize(100, 50) << QSize(100, 75);
        QTest::newRow("jpeg between scales takes the next larger one") << "big.jpg" << QSize(450, 100) << QSize(500, 375);
        QTest::newRow("jpeg target larger than the picture") << "big.jpg" << QSize(1600, 1600) << QSize(800, 600);
        QTest::newRow("png scaled once") << "big.png" << QSize(200, 200) << QSize(267, 200);
        QTest::newRow("tiff scaled once") << "big.tif" << QSize(400, 100) << QSize(400, 300);
        QTest::newRow("png less than twice the display size is left whole") << "big.png" << QSize(500, 300) << QSize(800, 600);
    }
    void displayDecode()
    {
        QFETCH(QString, name);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        const QString path = m_dir.filePath(name);
        if (!QFile::exists(path))
            QVERIFY(runConvert({"-size", "600x800", "gradient:red-blue", "-rotate", "90", "-fill", "yellow", "-draw",
                                "rectangle 100,100 300,300", "-quality", "95", path}).isEmpty());
        const QImage shown = registry().loadForDisplay(path, target);
        QCOMPARE(shown.size(), expected);
        // Same picture as the full decode brought to that size (smooth scaling on
        // both sides; JPEG's reduced transform differs a little more).
        const QImage full = registry().load(path).scaled(expected, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const Difference d = compareImages(shown, full);
        QVERIFY2(d.mean <= 3.0, qPrintable(QStringLiteral("mean %1").arg(d.mean)));
    }

    // Large decoded pictures get recycled pixel buffers: a buffer must go back
    // only when the last copy of its picture is gone, and never show in two
    // pictures at once.
    void bigPicturesKeepTheirPixels()
    {
        QList<QByteArray> files;
        QList<QImage> expected;
        for (int i = 0; i < 3; ++i) {
            QImage picture(1400, 1000, QImage::Format_RGB32); // 5.6 MB of pixels
            picture.fill(QColor::fromHsv(i * 120, 200, 220));
            QPainter(&picture).fillRect(100 * i, 50, 300, 200, Qt::white);
            files << gd::encodeJpeg(picture, 90);
            expected << registry().decode(files.last(), QStringLiteral("jpg"), QSize()).copy();
        }
        const auto decode = [&files](int i) { return registry().decode(files[i], QStringLiteral("jpg"), QSize()); };

        QImage first = decode(0);
        QImage second = decode(1);
        QCOMPARE(first, expected[0]);
        QCOMPARE(second, expected[1]);
        first = QImage(); // its buffer goes back and is reused by the next
        QImage third = decode(2);
        QCOMPARE(third, expected[2]);
        QCOMPARE(second, expected[1]);

        const QImage shared = second; // the buffer stays while a copy lives
        second = QImage();
        QImage again = decode(0);
        QCOMPARE(again, expected[0]);
        QCOMPARE(shared, expected[1]);

        // writing into one picture touches no other
        third.fill(Qt::black);
        QCOMPARE(again, expected[0]);
        QCOMPARE(shared, expected[1]);
        third = QImage();
        again = QImage();
        QCOMPARE(decode(1), expected[1]);
        QCOMPARE(shared, expected[1]);
    }

    void metafilesDrawTheirRecords_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("hasBitmapAndPath");
        QTest::newRow("placeable wmf") << "shapes.wmf" << QSize() << false;
        QTest::newRow("standard wmf sized by its window") << "shapes-standard.wmf" << QSize() << false;
        QTest::newRow("emf with anisotropic mapping") << "shapes.emf" << QSize() << true;
        QTest::newRow("wmf drawn for display at half size") << "shapes.wmf" << QSize(150, 50) << false;
        QTest::newRow("emf drawn for display at half size") << "shapes.emf" << QSize(150, 50) << true;
    }
    void metafilesDrawTheirRecords()
    {
        QFETCH(QString, name);
        QFETCH(QSize, target);
        QFETCH(bool, hasBitmapAndPath);
        const QString path = QString(qgetenv("GD_TEST_DATA")) + "/imaging/" + name;
        const QImage image = target.isEmpty() ? registry().load(path) : registry().loadForDisplay(path, target);
        const QSize size = target.isEmpty() ? QSize(300, 100) : target;
        QCOMPARE(image.size(), size);
        // Probes in the 300 x 100 layout of make_fixtures.py, scaled to the picture, away from edges.
        const double scale = size.width() / 300.0;
        const auto at = [&](int x, int y) { return QColor::fromRgba(image.pixel(int(x * scale), int(y * scale))); };
        QCOMPARE(at(35, 35), QColor(255, 0, 0));      // rectangle with the red brush
        QCOMPARE(at(140, 50), QColor(0, 0, 255));     // ellipse with the blue brush
        QCOMPARE(at(90, 20), QColor(255, 255, 0));    // polygon with the yellow brush
        QCOMPARE(at(75, 50), QColor(Qt::transparent)); // outside the polygon: nothing drawn
        QCOMPARE(at(50, 80), QColor(0, 255, 0));      // 5-wide green line
        QCOMPARE(at(35, 70), QColor(Qt::transparent));
        QCOMPARE(at(105, 12), QColor(Qt::transparent)); // corner of the ellipse's box
        QCOMPARE(at(210, 20), QColor(255, 0, 255));    // bitmap: top row magenta, cyan
        QCOMPARE(at(230, 20), QColor(0, 255, 255));
        QCOMPARE(at(210, 40), QColor(0, 255, 0));      // bottom row green, white
        QCOMPARE(at(230, 40), QColor(255, 255, 255));
        if (hasBitmapAndPath) {
            QCOMPARE(at(290, 70), QColor(255, 255, 0)); // filled path triangle
            QCOMPARE(at(260, 90), QColor(Qt::transparent));
        }
        // The text "Hi" in black somewhere right of x = 250, above y = 50.
        int dark = 0;
        for (int y = int(8 * scale); y < int(50 * scale); ++y)
            for (int x = int(248 * scale); x < size.width(); ++x)
                dark += qAlpha(image.pixel(x, y)) == 255 && qGray(image.pixel(x, y)) < 64;
        QVERIFY2(dark > 20 * scale * scale, qPrintable(QString::number(dark)));
    }

    // A forged mapping can blow a shape up to billions of pixels, more than
    // Qt's rasteriser walks in any reasonable time: such shapes are cut to
    // the canvas first and draw what they would have drawn on it.
    void hugeShapesAreCutToTheCanvas_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("edge"); // x where the white fill ends; 256: it covers the canvas
        const QByteArray anisotropic = emfRecord(17, {8}) + emfRecord(9, {1, 1});
        QTest::newRow("emf ellipse scaled to 1.9e9 pixels")
            << emfPicture(anisotropic + emfRecord(11, {1900000000, 1900000000}) + emfRecord(42, {-1, -1, 1, 1}))
            << "emf" << 256;
        QTest::newRow("emf ellipse 200000 pixels wide ending mid-canvas")
            << emfPicture(anisotropic + emfRecord(11, {100000, 100000}) + emfRecord(12, {128, 128})
                          + emfRecord(42, {-2, -1, 0, 1}))
            << "emf" << 128;
        // Placeable WMF of 256 x 256 pixels whose window is 2 units: a unit is half the canvas.
        QByteArray wmf = le32({qint64(0x9AC6CDD7)}) + le16({0, 0, 0, 256, 256, 96, 0, 0, 0});
        wmf += le16({1, 9, 0x300}) + le32({0}) + le16({0}) + le32({0}) + le16({0});
        wmf += le32({5}) + le16({0x020C, 2, 2});                       // window extent 2 x 2
        wmf += le32({7}) + le16({0x0418, 32000, 1, -32000, -32000});   // ellipse: bottom, right, top, left
        wmf += le32({3}) + le16({0});
        QTest::newRow("wmf ellipse 4 million pixels wide ending mid-canvas") << wmf << "wmf" << 128;
    }
    void hugeShapesAreCutToTheCanvas()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, extension);
        QFETCH(int, edge);
        const QImage image = registry().decode(file, extension);
        QCOMPARE(image.size(), QSize(256, 256));
        for (int y : {2, 128, 253}) {
            QCOMPARE(QColor::fromRgba(image.pixel(edge / 2, y)), QColor(Qt::white));
            if (edge < 256) {
                QCOMPARE(QColor::fromRgba(image.pixel(edge + 40, y)), QColor(Qt::transparent));
                // the pen's outline runs along the edge
                QVERIFY(qGray(image.pixel(edge, y)) < 128 || qGray(image.pixel(edge - 1, y)) < 128);
            }
        }
    }

    // Every decode has a budget of drawing work: a small file that paints its
    // canvas over and over is refused with the reason, not drawn for minutes.
    void overlongDrawingIsRefused_data()
    {
        QTest::addColumn<QByteArray>("file");
        QByteArray fills;
        for (int i = 0; i < 1100; ++i)
            fills += emfRecord(43, {-10, -10, 300, 300});
        QTest::newRow("emf filling its canvas 1100 times") << emfPicture(fills);
        QByteArray texts = emfRecord(82, {1, -12, 0, 0, 0, 400, 0, 0, 0, 0}) + emfRecord(37, {1});
        const QByteArray text(2000, 'W');
        // ANSI text: bounds, graphics mode, scales, reference, length, offset 76, options, rectangle, spacing
        for (int i = 0; i < 200; ++i)
            texts += le32({83, 76 + text.size(), 0, 0, 0, 0, 1, 0, 0, 0, 0, text.size(), 76, 0, 0, 0, 0, 0, 0}) + text;
        QTest::newRow("emf with 400000 characters of text") << emfPicture(texts);
    }
    void overlongDrawingIsRefused()
    {
        QFETCH(QByteArray, file);
        try {
            registry().decode(file, "emf");
            QFAIL("decoded");
        } catch (const gd::Failure& failure) {
            const QString message = QString::fromUtf8(failure.what());
            QVERIFY2(message.contains("times over"), qPrintable(message));
        }
    }

    void planarPcxUsesHeaderPalette()
    {
        const QString path = QString(qgetenv("GD_TEST_DATA")) + "/imaging/ega16.pcx";
        const QImage image = registry().load(path);
        QCOMPARE(image.size(), QSize(16, 4));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 16; ++x) {
                const int i = (x + y) % 16;
                QCOMPARE(QColor(image.pixel(x, y)), QColor(i * 16, 255 - i * 16, (i * 53) % 256));
            }
        }
    }

    void iconShowsItsLargestImage()
    {
        const QString path = m_dir.filePath("sizes.ico");
        QVERIFY(runConvert({makeSource(true), "-define", "icon:auto-resize=16,48,32", path}).isEmpty());
        QCOMPARE(registry().load(path).size(), QSize(48, 48));
    }

    void fileWithoutExtensionIsRecognised_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("jpeg") << "plain.jpg";
        QTest::newRow("png") << "rgb.png";
        QTest::newRow("tiff") << "plain.tif";
        QTest::newRow("bmp") << "rgb.bmp";
        QTest::newRow("pcx") << "rgb.pcx";
        QTest::newRow("dcx") << "two-pages.dcx";
    }
    void fileWithoutExtensionIsRecognised()
    {
        QFETCH(QString, from);
        const QString source = m_dir.filePath(from);
        if (!QFile::exists(source))
            QVERIFY(!makeFixture(from, from.endsWith("dcx") ? QStringList{"dcx:"} : QStringList{"-type", "TrueColor"}, false).isEmpty());
        const QString path = m_dir.filePath("noextension-" + QFileInfo(from).suffix());
        QFile::remove(path);
        QVERIFY(QFile::copy(source, path));
        const QImage byContent = registry().load(path);
        const QImage byExtension = registry().load(source);
        QCOMPARE(byContent, byExtension);
    }

    // Headers that claim a large picture (within the size limits) over a few
    // kilobytes of data: refused by the plausibility checks with a failure,
    // before a buffer for 81 megapixels is allocated.
    void forgedSizesAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpeg frame of 9000 x 9000") << "forge.jpg" << "jpg";
        QTest::newRow("png header of 9000 x 9000") << "forge.png" << "png";
        QTest::newRow("pcx window of 9000 x 9000") << "forge.pcx" << "pcx";
        QTest::newRow("bmp of 9000 x 9000") << "forge.bmp" << "bmp";
        QTest::newRow("targa of 9000 x 9000") << "forge.tga" << "tga";
    }
    void forgedSizesAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        const QString path = makeFixture(name, extension == "bmp" ? QStringList{"BMP3:"} : QStringList{}, false);
        QVERIFY(!path.isEmpty());
        QByteArray bytes = readAllBytes(path);
        const auto put16 = [&bytes](qsizetype at, int value, bool bigEndian) {
            bytes[at] = char(bigEndian ? value >> 8 : value & 0xFF);
            bytes[at + 1] = char(bigEndian ? value & 0xFF : value >> 8);
        };
        if (extension == "jpg") {
            const qsizetype frame = bytes.indexOf("\xFF\xC0");
            QVERIFY(frame > 0);
            put16(frame + 5, 9000, true);
            put16(frame + 7, 9000, true);
        } else if (extension == "png") {
            // Width and height of IHDR, then its CRC over type and data.
            for (int at : {16, 20}) {
                bytes[at] = 0; bytes[at + 1] = 0;
                put16(at + 2, 9000, true);
            }
            quint32 crc = 0xFFFFFFFF;
            for (qsizetype i = 12; i < 29; ++i) {
                crc ^= uchar(bytes[i]);
                for (int k = 0; k < 8; ++k)
                    crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
            }
            crc = ~crc;
            for (int i = 0; i < 4; ++i)
                bytes[29 + i] = char(crc >> (24 - 8 * i));
        } else if (extension == "pcx") {
            put16(8, 8999, false);
            put16(10, 8999, false);
        } else if (extension == "bmp") {
            put16(18, 9000, false);
            put16(22, 9000, false);
        } else {
            put16(12, 9000, false);
            put16(14, 9000, false);
        }
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry().decode(bytes, extension));
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry().decode(bytes, extension, QSize(64, 64)));
    }
};

QTEST_MAIN(TestPictureDecoders)
#include "tst_picturedecoders.moc"
