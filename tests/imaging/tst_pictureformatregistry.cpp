/*
 * Tests the picture format registry: the order it keeps entries in, how the main window's entries
 * fill only the gaps the image library leaves, the file dialog filter it builds, which decoder a
 * file name selects, how loading fails, and how display sizes are chosen. Most cases build a small
 * registry from solid(), whose decoder ignores the file's bytes and returns a one-colour image, so
 * the colour of a decoded pixel shows which entry was chosen. programRegistry() repeats the
 * program's own registration order, decoders first and main window formats second, and both the
 * filter and the decoder choice depend on that order.
 */
#include "base/failure.h"
#include "imaging/pictureformatregistry.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using gd::PictureFormatOrigin;
using gd::PictureFormatRegistry;

namespace {

// A decoder that needs no real file: a picture of one colour and a size.
gd::PictureDecoder solid(QRgb colour, QSize size = QSize(4, 3))
{
    // The lambda captures colour and size by value and ignores both the bytes and the requested
    // size, so even an empty file decodes to the same picture.
    return [colour, size](const QByteArray&, QSize) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image;
    };
}

// The main window step adds an entry only where no earlier entry handles the extension, as
// mainWindowRegistersOnlyWhereNoHandlerExists shows, so it runs after the decoders.
PictureFormatRegistry programRegistry()
{
    PictureFormatRegistry registry;
    gd::registerPictureDecoders(registry);
    gd::registerMainWindowFormats(registry);
    return registry;
}

// Flattens each entry to "extension=description" in registry order so that whole registries
// compare as string lists; the entry without an extension shows as "=description".
QStringList describe(const PictureFormatRegistry& registry)
{
    QStringList rows;
    for (const gd::PictureFormat& format : registry.formats())
        rows.append(format.extension + QLatin1Char('=') + format.description);
    return rows;
}

} // namespace

class TestPictureFormatRegistry : public QObject {
    Q_OBJECT

private slots:
    // Registration keeps every entry instead of replacing earlier ones: jpg, jpeg, bmp, ico, wmf
    // and emf each appear twice with different descriptions. The first 18 entries come from the
    // decoders, one of them without an extension, and the last four come from the main window.
    void holdsTheEntriesInRegistrationOrder()
    {
        QStringList expected = {
            "wmf=Metafiles", "emf=Enhanced Metafiles", "ico=Icons", "bmp=Bitmaps", "tif=TIFF file",
            "tiff=TIFF file", "jpg=JPEG", "jpeg=JPEG", "=Pictures recognised by their content",
            "jpeg=JPEG Image File", "jpg=JPEG Image File", "pcx=ZSoft PC Paintbrush", "pcc=ZSoft PC Paintbrush",
            "dcx=DCX file", "tga=Truevision Targa", "vst=Truevision Vista", "afi=Truevision Targa",
            "png=Portable Network Graphic", "bmp=Bitmap file", "ico=Windows icon", "wmf=Windows meta file",
            "emf=Enhanced meta file"};
        QCOMPARE(describe(programRegistry()), expected);
        // The process-wide registry starts with the first 18, before the main window adds its four.
        expected.resize(18);
        // mid(0, 18) ignores whatever follows, so the check holds whether or not the main window's
        // four entries were already added to the process-wide instance.
        QCOMPARE(describe(PictureFormatRegistry::instance()).mid(0, 18), expected);
    }

    void mainWindowRegistersOnlyWhereNoHandlerExists()
    {
        // A full program registry already has a handler for each main window extension, so a
        // second registerMainWindowFormats call leaves the count at 22.
        PictureFormatRegistry twice = programRegistry();
        gd::registerMainWindowFormats(twice);
        QCOMPARE(twice.formats().size(), 22);

        // An image library that reads bitmaps and metafiles itself keeps them:
        // only the icon entry is added, and WMF and EMF go together on the WMF test.
        PictureFormatRegistry library;
        // The extension is given as "BMP" but describe() shows "bmp", so the registry stores
        // extensions in lower case and still treats this as the bitmap handler.
        library.registerFormat("BMP", "Library bitmap", solid(0xff000000), PictureFormatOrigin::ImageLibrary);
        // One library metafile entry is enough to keep both metafile kinds, so the main window
        // adds no emf entry either.
        library.registerFormat("wmf", "Library metafile", solid(0xff000000), PictureFormatOrigin::ImageLibrary);
        gd::registerMainWindowFormats(library);
        QCOMPARE(describe(library), QStringList({"bmp=Library bitmap", "wmf=Library metafile", "ico=Windows icon"}));
    }

    void filterListsEveryExtensionNewestFirst()
    {
        // The filter is a '|'-separated list of label and pattern pairs, built newest entry first.
        // The All item joins every non-empty extension and keeps duplicates, so jpg and jpeg each
        // appear twice. One item per entry follows, in reverse registration order. The entry
        // without an extension appears nowhere.
        const QString expected = QStringLiteral(
            "All (*.emf;*.wmf;*.ico;*.bmp;*.png;*.afi;*.vst;*.tga;*.dcx;*.pcc;*.pcx;*.jpg;*.jpeg;*.jpeg;*.jpg;"
            "*.tiff;*.tif;*.bmp;*.ico;*.emf;*.wmf)"
            "|*.emf;*.wmf;*.ico;*.bmp;*.png;*.afi;*.vst;*.tga;*.dcx;*.pcc;*.pcx;*.jpg;*.jpeg;*.jpeg;*.jpg;"
            "*.tiff;*.tif;*.bmp;*.ico;*.emf;*.wmf"
            "|Enhanced meta file (*.emf)|*.emf|Windows meta file (*.wmf)|*.wmf|Windows icon (*.ico)|*.ico"
            "|Bitmap file (*.bmp)|*.bmp|Portable Network Graphic (*.png)|*.png|Truevision Targa (*.afi)|*.afi"
            "|Truevision Vista (*.vst)|*.vst|Truevision Targa (*.tga)|*.tga|DCX file (*.dcx)|*.dcx"
            "|ZSoft PC Paintbrush (*.pcc)|*.pcc|ZSoft PC Paintbrush (*.pcx)|*.pcx"
            "|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|JPEG (*.jpeg)|*.jpeg|JPEG (*.jpg)|*.jpg"
            "|TIFF file (*.tiff)|*.tiff|TIFF file (*.tif)|*.tif|Bitmaps (*.bmp)|*.bmp|Icons (*.ico)|*.ico"
            "|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
        QCOMPARE(programRegistry().filter(), expected);
    }

    void filterOfFewEntries_data()
    {
        QTest::addColumn<QStringList>("extensions");
        QTest::addColumn<QString>("expected");
        // An empty registry gives an empty QString, not an All item with an empty pattern.
        QTest::newRow("no entries give no filter") << QStringList() << QString();
        QTest::newRow("one entry is its item alone") << QStringList{"png"} << "Picture (*.png)|*.png";
        // The extensionless entry does not count toward the two entries that make an All item
        // appear, so this row matches the single-png row exactly.
        QTest::newRow("the entry without extension never shows")
            << QStringList{"", "png"} << "Picture (*.png)|*.png";
        // The All pattern lists jpg before png because it runs newest first, not alphabetically.
        QTest::newRow("two entries get the All item first")
            << QStringList{"png", "jpg"} << "All (*.jpg;*.png)|*.jpg;*.png|Picture (*.jpg)|*.jpg|Picture (*.png)|*.png";
    }
    void filterOfFewEntries()
    {
        QFETCH(QStringList, extensions);
        QFETCH(QString, expected);
        PictureFormatRegistry registry;
        for (const QString& extension : extensions)
            registry.registerFormat(extension, "Picture", solid(0xff000000));
        QCOMPARE(registry.filter(), expected);
    }

    void chooseDecoder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QRgb>("colour");
        // The registry below has jpg, then the empty extension, then JPG, each with its own
        // colour. This colour belongs to the JPG entry registered last, which replaces the earlier
        // jpg entry when decoding is chosen.
        QTest::newRow("the last registered entry of an extension wins") << "photo.jpg" << QRgb(0xff00ff00);
        QTest::newRow("extensions compare without case") << "PHOTO.JpG" << QRgb(0xff00ff00);
        // Here the expected colour is the one registered for the empty extension.
        QTest::newRow("a file without extension goes to the empty entry") << "photo" << QRgb(0xff0000ff);
        // The dot belongs to the folder name, so the file name has no extension and goes to the
        // empty entry.
        QTest::newRow("a dot in a folder name is no extension") << "pictures.old/photo" << QRgb(0xff0000ff);
        QTest::newRow("only the last extension counts") << "photo.png.jpg" << QRgb(0xff00ff00);
    }
    void chooseDecoder()
    {
        QFETCH(QString, fileName);
        QFETCH(QRgb, colour);
        PictureFormatRegistry registry;
        registry.registerFormat("jpg", "first", solid(0xffff0000));
        registry.registerFormat("", "no extension", solid(0xff0000ff));
        registry.registerFormat("JPG", "second", solid(0xff00ff00));
        // Each row gets its own temporary folder, and the file is left empty because the decoders
        // never read it.
        QTemporaryDir dir;
        // mkpath creates the folder part of the name, such as pictures.old, so that the nested
        // file can be created.
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(fileName)).path()));
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // pixel(0, 0) holds the colour of the decoder that load() chose.
        QCOMPARE(registry.load(file.fileName()).pixel(0, 0), colour);
    }

    void loadFails_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("create");
        // Nothing is created for this row, so load() meets a path that does not exist.
        QTest::newRow("missing file") << "absent.png" << false;
        // No registered entry handles gif, so a file that exists is still refused.
        QTest::newRow("extension without entry (GIF is not read)") << "picture.gif" << true;
        // This file also receives the GIF-like bytes below, which the PNG decoder refuses.
        QTest::newRow("decoder refuses the bytes") << "empty.png" << true;
        QTest::newRow("folder named like a picture") << "folder.jpg" << false;
        // The FIFO has no writer, so opening it for reading would wait. The row expects load() to
        // refuse the pipe instead of hanging.
        QTest::newRow("pipe named like a picture (opening it would block)") << "pipe.jpg" << false;
    }
    void loadFails()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, create);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (create) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Every created file receives the same bytes, which look like a GIF and are not a
            // valid PNG.
            file.write("GIF89a not a png");
        } else if (fileName.startsWith("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (fileName.startsWith("pipe")) {
            // mkfifo gives the owner read and write permission only (0600) and returns 0 on
            // success.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        }
        const PictureFormatRegistry registry = programRegistry();
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry.load(path));
        // Both entry points must throw gd::Failure for each case, so a fault cannot turn into an
        // empty image.
        QVERIFY_THROWS_EXCEPTION(gd::Failure, registry.loadForDisplay(path, QSize(100, 100)));
    }

    void displaySize_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<QSize>("expected");
        // The result keeps the picture's shape and is the smallest such size that covers the
        // target on both sides. Here the factor is max(1920/4000, 1080/3000) = 0.48, which gives
        // 4000 × 0.48 = 1920 and 3000 × 0.48 = 1440.
        QTest::newRow("wide photo on a screen: the height decides") << QSize(4000, 3000) << QSize(1920, 1080) << QSize(1920, 1440);
        // The factor is max(1920/3000, 1080/4000) = 0.64, which gives 1920 × 2560.
        QTest::newRow("tall photo on a screen: the width decides") << QSize(3000, 4000) << QSize(1920, 1080) << QSize(1920, 2560);
        QTest::newRow("exact half") << QSize(3840, 2160) << QSize(1920, 1080) << QSize(1920, 1080);
        QTest::newRow("smaller than the target stays as it is") << QSize(800, 600) << QSize(1920, 1080) << QSize(800, 600);
        // 500 is already below the target's 1080, so covering the target would need enlarging; the
        // picture is kept at full size instead.
        QTest::newRow("one side smaller: never enlarged") << QSize(4000, 500) << QSize(1920, 1080) << QSize(4000, 500);
        QTest::newRow("rounded up, never below the target") << QSize(1001, 1001) << QSize(500, 500) << QSize(500, 500);
        // The factor is max(100/999, 100/333) ≈ 0.3003, which gives 999 → 300 and 333 → 100. Sides
        // round up, so neither falls below the target.
        QTest::newRow("odd ratio rounds up") << QSize(999, 333) << QSize(100, 100) << QSize(300, 100);
        // An empty QSize target means no scaling at all.
        QTest::newRow("no target: full size") << QSize(640, 480) << QSize() << QSize(640, 480);
    }
    void displaySize()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        QCOMPARE(gd::displaySize(picture, target), expected);
    }

    void loadForDisplayScalesFullDecodesOnce()
    {
        PictureFormatRegistry registry;
        // A 400 × 300 picture whatever the file holds, so the scaling can be traced exactly.
        registry.registerFormat("raw", "test", solid(0xff123456, QSize(400, 300)));
        QTemporaryDir dir;
        QFile file(dir.filePath("a.raw"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QImage image = registry.loadForDisplay(file.fileName(), QSize(100, 100));
        QCOMPARE(image.size(), QSize(134, 100)); // 400 x 1/3 = 133.3, rounded up
        // A pixel inside the scaled image still has the solid colour, so scaling kept the content.
        QCOMPARE(image.pixel(60, 50), QRgb(0xff123456));
        // load() ignores display sizing and returns the decoder's full size.
        QCOMPARE(registry.load(file.fileName()).size(), QSize(400, 300));
        // Less than twice the display size: no second resampling, the player scales it.
        QCOMPARE(registry.loadForDisplay(file.fileName(), QSize(300, 200)).size(), QSize(400, 300));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestPictureFormatRegistry)
#include "tst_pictureformatregistry.moc"
