/*
 * Checks the texture export end to end. Pictures are written to a temporary folder for each test
 * and passed to TextureExport::run; the tests then decode the numbered JPEG textures it leaves,
 * read the bytes of 3dtemp.dat and record the progress reports it sends to a callback. The helpers
 * progressStep, progressAfter and blackenMagicGlassCorners are checked on their own, against
 * tables of worked values and against a reference image drawn with QPainter. Runs that fail are
 * checked for what they leave behind: earlier textures and the parameter file must be untouched
 * past the point of failure.
 */
#include "base/failure.h"
#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"
#include "project/engineparameterfile.h"
#include "playback/textureexport.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace gd;

namespace {

// A file that cannot be opened yields an empty array, so a missing file and an empty one read
// alike; where that matters, existence is checked separately with QFile::exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The first value of the first quantisation table: 1 at quality 100, 3 at 90.
int firstQuantValue(const QByteArray& jpeg)
{
    // Starts after the two-byte start-of-image marker, and stops while the read at i + 5 is still
    // in bounds; -1 means no table was found.
    for (qsizetype i = 2; i + 5 < jpeg.size(); ++i) {
        // FF DB opens a quantisation-table segment; two length bytes and one precision/table byte
        // follow the marker, so the first value is at i + 5.
        if (uchar(jpeg[i]) == 0xFF && uchar(jpeg[i + 1]) == 0xDB)
            return uchar(jpeg[i + 5]);
    }
    return -1;
}

// The corners as the lines are described: a one-pixel black pen from the
// first point to the second and back, so both end points are painted.
QImage cornersByLines(QImage image)
{
    // With antialiasing off every pixel stays pure white or pure black, so the comparison with the
    // export can be exact.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    const auto line = [&](QPoint a, QPoint b) {
        painter.drawLine(a, b);
        painter.drawLine(b, a);
        painter.drawPoint(a);
        painter.drawPoint(b);
    };
    // Top-left: the line from (0, i) to (i, 0) holds the pixels with x + y = i, so i up to 200
    // covers x + y <= 200; (0, 200) is in and (0, 201) is out.
    for (int i = 0; i <= 200; ++i)
        line({0, i}, {i, 0});
    // Bottom-right: the same lines for i from 924, clipped to the image, cover x + y >= 924; (511,
    // 413) is in and (511, 412) is out.
    for (int i = 924; i <= 1024; ++i)
        line({0, i}, {i, 0});
    // Top-right: this line holds the pixels with (512 - x) + y = i, so the corner is (512 - x) + y
    // <= 200; (511, 199) is in and (511, 200) is out.
    for (int i = 0; i <= 200; ++i)
        line({512, i}, {512 - i, 0});
    // Bottom-left: x + (512 - y) <= 150; (149, 511) is in and (150, 511) is out.
    for (int i = 0; i <= 150; ++i)
        line({i, 512}, {0, 512 - i});
    return image;
}

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestTextureExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_folder;
    QString m_pictures;

    // Writes a source picture: a .jpg name goes through writeJpeg at quality 95, any other name
    // through QImage::save, which picks the format from the suffix.
    QString picture(const QString& name, const QImage& image)
    {
        const QString path = m_pictures + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1String(".jpg")))
            writeJpeg(image, path, 95);
        else
            image.save(path);
        return path;
    }

    // A missing file decodes to a null image of size 0 by 0, which fails the callers' 512 by 512
    // checks.
    QImage texture(int number)
    {
        QImage image;
        image.loadFromData(readAll(EngineParameterFile::textureFilePath(m_folder, number)), "JPEG");
        return image;
    }

private slots:
    // Runs before every test function and every data row; the folders are named after the
    // function, so the rows of one test share them and different tests never do.
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString run = m_dir.path() + QStringLiteral("/%1").arg(QTest::currentTestFunction());
        m_folder = run + QStringLiteral("/program");
        m_pictures = run + QStringLiteral("/pictures");
        QVERIFY(QDir().mkpath(m_folder + QStringLiteral("/temp_photos")));
        QVERIFY(QDir().mkpath(m_pictures));
    }

    // Rows follow step = 100 / count rounded half to even, and final = count × step capped at 100:
    // 6 gives 16.67 → 17 and 102 → 100; 199 gives 0.503 → 1 and 199 → 100.
    void progressRoundsHalvesToEven_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("final");
        QTest::newRow("one texture fills the bar") << 1 << 100 << 100;
        QTest::newRow("three end at 99") << 3 << 33 << 99;
        QTest::newRow("eight: 12.5 rounds down to even") << 8 << 12 << 96;
        QTest::newRow("forty: 2.5 rounds down to even") << 40 << 2 << 80;
        QTest::newRow("six overshoot stops at the maximum") << 6 << 17 << 100;
        QTest::newRow("199: just over a half rounds up") << 199 << 1 << 100;
        QTest::newRow("200: a half rounds to zero") << 200 << 0 << 0;
        QTest::newRow("500 leave the bar at 0") << 500 << 0 << 0;
        QTest::newRow("empty list") << 0 << 0 << 0;
    }
    void progressRoundsHalvesToEven()
    {
        QFETCH(int, count);
        QFETCH(int, step);
        QFETCH(int, final);
        QCOMPARE(TextureExport::progressStep(count), step);
        QCOMPARE(TextureExport::progressAfter(count, count), final);
        if (count >= 2)
            QCOMPARE(TextureExport::progressAfter(1, count), std::min(step, 100));
    }

    void magicGlassCornersMatchTheLines()
    {
        // The reference is drawn on a copy before the export blackens image in place; all 262,144
        // pixels must match.
        QImage image = filled(QSize(512, 512), Qt::white);
        const QImage expected = cornersByLines(image);
        TextureExport::blackenMagicGlassCorners(image);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                QVERIFY2(image.pixel(x, y) == expected.pixel(x, y),
                         qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
    }

    void magicGlassCornerEdges_data()
    {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<bool>("black");
        QTest::newRow("top-left on x+y=200") << QPoint(0, 200) << true;
        QTest::newRow("top-left beyond") << QPoint(0, 201) << false;
        QTest::newRow("top-left diagonal") << QPoint(100, 100) << true;
        QTest::newRow("top-right last row in") << QPoint(511, 199) << true;
        QTest::newRow("top-right first row out") << QPoint(511, 200) << false;
        QTest::newRow("top-right along the top") << QPoint(312, 0) << true;
        QTest::newRow("top-right just left of it") << QPoint(311, 0) << false;
        QTest::newRow("bottom-right on x+y=924") << QPoint(511, 413) << true;
        QTest::newRow("bottom-right beyond") << QPoint(511, 412) << false;
        QTest::newRow("bottom-left last column in") << QPoint(149, 511) << true;
        QTest::newRow("bottom-left first column out") << QPoint(150, 511) << false;
        QTest::newRow("bottom-left up the side") << QPoint(0, 362) << true;
        QTest::newRow("bottom-left above it") << QPoint(0, 361) << false;
        QTest::newRow("centre untouched") << QPoint(256, 256) << false;
    }
    void magicGlassCornerEdges()
    {
        QFETCH(QPoint, pixel);
        QFETCH(bool, black);
        QImage image = filled(QSize(512, 512), Qt::white);
        TextureExport::blackenMagicGlassCorners(image);
        QCOMPARE(image.pixel(pixel) == qRgb(0, 0, 0), black);
    }

    // Scene 10 is exported at quality 100 with blackened corners, other scenes at quality 90
    // without them; the first quantisation value tells the two qualities apart.
    void exportsStretchedTexturesAndParameterFile_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<int>("quantValue");
        QTest::newRow("ordinary scene: quality 90, no corners") << 3 << 3;
        QTest::newRow("Magic glass: quality 100, black corners") << 10 << 1;
    }
    void exportsStretchedTexturesAndParameterFile()
    {
        QFETCH(int, scene);
        QFETCH(int, quantValue);
        // A wide JPEG (decoded at a reduced scale) and a small tall PNG
        // (enlarged), each half red, half blue across its width.
        QImage wide = filled(QSize(2400, 600), Qt::red);
        QPainter(&wide).fillRect(1200, 0, 1200, 600, Qt::blue);
        QImage tall = filled(QSize(40, 120), Qt::red);
        QPainter(&tall).fillRect(20, 0, 20, 120, Qt::blue);

        ProjectDocument document = ProjectDocument::atProgramStart();
        document.SceneIndex = scene;
        document.Textures = {picture(QStringLiteral("wide.jpg"), wide), picture(QStringLiteral("tall.png"), tall)};
        QList<TextureExport::Progress> steps;
        const auto result = TextureExport::run(document, m_folder, QSize(1280, 1024), PictureFormatRegistry::instance(),
                                               [&](const TextureExport::Progress& step) { steps << step; });
        QCOMPARE(result.textures, 2);
        QCOMPARE(result.progress, 100);
        // Two reports per picture: reports 0 and 2 name pictures 1 and 2, and reports 1 and 3
        // carry progress 50 and 100.
        QCOMPARE(steps.size(), 4);
        QCOMPARE(steps[0].picturePath, document.Textures[0]);
        QVERIFY(!steps[0].converted);
        QCOMPARE(steps[1].progress, 50);
        QCOMPARE(steps[2].number, 2);
        QCOMPARE(steps[3].progress, 100);

        for (int number = 1; number <= 2; ++number) {
            const QByteArray bytes = readAll(EngineParameterFile::textureFilePath(m_folder, number));
            QCOMPARE(firstQuantValue(bytes), quantValue);
            const QImage image = texture(number);
            QCOMPARE(image.size(), QSize(512, 512));
            QVERIFY(!image.hasAlphaChannel());
            // Stretched: the colour boundary sits in the middle whatever the shape.
            QVERIFY(qRed(image.pixel(200, 256)) > 220 && qBlue(image.pixel(200, 256)) < 35);
            // x = 200 and x = 312 lie 56 pixels either side of the centre; the limits of 220 and
            // 35 allow for JPEG and scaling error.
            QVERIFY(qBlue(image.pixel(312, 256)) > 220 && qRed(image.pixel(312, 256)) < 35);
            // (40, 40) sums to 80, inside the top-left corner on the red half, and (471, 471) sums
            // to 942, inside the bottom-right corner on the blue half; each is tested on its
            // otherwise bright channel.
            const bool cornersBlack = qRed(image.pixel(40, 40)) < 20 && qBlue(image.pixel(471, 471)) < 20;
            QCOMPARE(cornersBlack, scene == 10);
            QCOMPARE(qRed(image.pixel(140, 140)) > 220, true); // inside, never blackened
        }
        // Width and height come from the screen size, screen mode 0, camera 1 and speed 30 from
        // the start document, then come the scene and the texture count.
        QCOMPARE(readAll(m_folder + QStringLiteral("/3dtemp.dat")),
                 QByteArray("1280\r\n1024\r\n0\r\n1\r\n30\r\n") + QByteArray::number(scene) + "\r\n2\r\n");
    }

    void oldTexturesAreReplacedNotDeleted()
    {
        writeAll(EngineParameterFile::textureFilePath(m_folder, 1), "old first");
        writeAll(EngineParameterFile::textureFilePath(m_folder, 2), "old second");
        writeAll(EngineParameterFile::textureFilePath(m_folder, 5), "old fifth");
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {picture(QStringLiteral("one.png"), filled(QSize(64, 64), Qt::green))};
        // A one-picture export writes texture 1 only; textures 2 and 5 left by an earlier run keep
        // their contents.
        TextureExport::run(document, m_folder, QSize(800, 600), PictureFormatRegistry::instance());
        QCOMPARE(texture(1).size(), QSize(512, 512));
        QCOMPARE(readAll(EngineParameterFile::textureFilePath(m_folder, 2)), QByteArray("old second"));
        QCOMPARE(readAll(EngineParameterFile::textureFilePath(m_folder, 5)), QByteArray("old fifth"));
        QVERIFY(readAll(m_folder + QStringLiteral("/3dtemp.dat")).endsWith("\r\n1\r\n"));
    }

    void unloadablePictureEndsTheExport_data()
    {
        QTest::addColumn<QString>("badName");
        QTest::addColumn<QByteArray>("badContent");
        QTest::newRow("missing file") << QStringLiteral("gone.jpg") << QByteArray();
        QTest::newRow("broken JPEG") << QStringLiteral("broken.jpg") << QByteArray("\xFF\xD8\xFF\xE0 not a picture");
        QTest::newRow("extension without a decoder") << QStringLiteral("notes.txt") << QByteArray("text");
    }
    void unloadablePictureEndsTheExport()
    {
        QFETCH(QString, badName);
        QFETCH(QByteArray, badContent);
        const QString bad = m_pictures + QLatin1Char('/') + badName;
        if (!badContent.isEmpty())
            writeAll(bad, badContent);
        writeAll(m_folder + QStringLiteral("/3dtemp.dat"), "previous\r\n");
        writeAll(EngineParameterFile::textureFilePath(m_folder, 3), "old third");

        ProjectDocument document = ProjectDocument::atProgramStart();
        const QString good = picture(QStringLiteral("good.png"), filled(QSize(30, 30), Qt::yellow));
        // The bad picture is second, so the checks below show where the export stopped: texture 1
        // written, texture 2 never created, and the old texture 3 and 3dtemp.dat untouched.
        document.Textures = {good, bad, good};
        try {
            TextureExport::run(document, m_folder, QSize(800, 600), PictureFormatRegistry::instance());
            QFAIL("the export went on past an unloadable picture");
        } catch (const Failure& failure) {
            QVERIFY2(QString::fromUtf8(failure.what()).contains(bad), failure.what());
        }
        QCOMPARE(texture(1).size(), QSize(512, 512));
        QVERIFY(!QFile::exists(EngineParameterFile::textureFilePath(m_folder, 2)));
        QCOMPARE(readAll(EngineParameterFile::textureFilePath(m_folder, 3)), QByteArray("old third"));
        QCOMPARE(readAll(m_folder + QStringLiteral("/3dtemp.dat")), QByteArray("previous\r\n"));
    }

    void missingTextureFolderFailsBeforeTheParameterFile()
    {
        // Without temp_photos the run must throw before it writes 3dtemp.dat, and it must not
        // create the folder itself.
        QVERIFY(QDir(m_folder + QStringLiteral("/temp_photos")).removeRecursively());
        ProjectDocument document = ProjectDocument::atProgramStart();
        document.Textures = {picture(QStringLiteral("one.png"), filled(QSize(8, 8), Qt::gray))};
        QVERIFY_THROWS_EXCEPTION(Failure, TextureExport::run(document, m_folder, QSize(800, 600),
                                                              PictureFormatRegistry::instance()));
        QVERIFY(!QFile::exists(m_folder + QStringLiteral("/3dtemp.dat")));
        QVERIFY(!QFileInfo::exists(m_folder + QStringLiteral("/temp_photos")));
    }

    void emptyListWritesOnlyTheParameterFile()
    {
        ProjectDocument document = ProjectDocument::atProgramStart();
        const auto result = TextureExport::run(document, m_folder, QSize(800, 600), PictureFormatRegistry::instance());
        QCOMPARE(result.textures, 0);
        QCOMPARE(result.progress, 0);
        QVERIFY(readAll(m_folder + QStringLiteral("/3dtemp.dat")).endsWith("\r\n0\r\n"));
        QVERIFY(QDir(m_folder + QStringLiteral("/temp_photos")).isEmpty());
    }
};

QTEST_MAIN(TestTextureExport)
#include "tst_textureexport.moc"
