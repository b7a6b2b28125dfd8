// The first slide kept as its surface showed it: a valid entry gives back
// exactly the frame stored; a changed photo (also one changed while it was
// being decoded), another look (size, fit, background), a damaged or foreign
// entry give nothing, so the photo is decoded again.
#include "playback/displaypicturecache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class tst_DisplayPictureCache : public QObject {
    Q_OBJECT
private slots:
    void init();
    void anEntryGivesBackThePixelsStored_data();
    void anEntryGivesBackThePixelsStored();
    void aStaleOrDamagedEntryGivesNothing_data();
    void aStaleOrDamagedEntryGivesNothing();
    void onlyFramesOfTheLookAreKept();

private:
    QString entryFile() const;
    // Recreated in init, so each case starts with an empty cache folder and a fresh photo.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
    // Built with no folder only to have a value before init replaces it.
    DisplayPictureCache m_cache{QString()};
    // The look most cases store under: a 64×48 surface, centred, on a dark blue background.
    const FrameLook m_look{QSize(64, 48), FitMode::Centre, qRgb(0, 0, 128)};
};

namespace {

// Fills an image from a fixed-seed linear congruential sequence. Equal sizes give equal pixels, so
// any reordering or loss in a round trip shows in the comparison.
QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        // Each pixel is written as one 32-bit word, which holds for the two 32-bit formats used
        // here.
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // RGB32 must stay opaque, so the top byte is forced to 0xFF; ARGB32 keeps random
            // alpha.
            line[x] = format == QImage::Format_RGB32 ? (state | 0xff000000u) : state;
        }
    }
    return image;
}

} // namespace

void tst_DisplayPictureCache::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_photo = m_dir->filePath("photo.jpg");
    QFile photo(m_photo);
    QVERIFY(photo.open(QIODevice::WriteOnly));
    // The photo is never decoded here. The cases change only its size, time or existence, so any
    // 1000 bytes do.
    photo.write(QByteArray(1000, 'x'));
    photo.close();
    // The cache folder sits under a folder that does not exist yet, so a successful store has to
    // create it.
    m_cache = DisplayPictureCache(m_dir->filePath("cache/pictures"));
}

QString tst_DisplayPictureCache::entryFile() const
{
    // Returns a path only when exactly one entry exists, so an empty result also flags a second
    // file left beside the first.
    const QStringList entries = QDir(m_cache.folder()).entryList(QDir::Files);
    return entries.size() == 1 ? m_cache.folder() + "/" + entries.first() : QString();
}

void tst_DisplayPictureCache::anEntryGivesBackThePixelsStored_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("fit");
    QTest::newRow("a screen, centred") << QSize(1920, 1080) << int(FitMode::Centre);
    QTest::newRow("odd width, stretched") << QSize(333, 77) << int(FitMode::Stretch);
    // The smallest frame there is; the rows above cover a full screen and odd widths and heights.
    QTest::newRow("one pixel") << QSize(1, 1) << int(FitMode::Centre);
}

void tst_DisplayPictureCache::anEntryGivesBackThePixelsStored()
{
    QFETCH(QSize, size);
    QFETCH(int, fit);
    const FrameLook look{size, FitMode(fit), qRgb(20, 40, 60)};
    const QImage frame = noise(size, QImage::Format_RGB32);
    // Nothing is cached yet, so the first load is null.
    QVERIFY(m_cache.load(m_photo, look).isNull());
    QVERIFY(m_cache.store(m_photo, look, DisplayPictureCache::keyOf(m_photo, look), frame));
    const QImage kept = m_cache.load(m_photo, look);
    QCOMPARE(kept.format(), QImage::Format_RGB32);
    QCOMPARE(kept, frame);
    // a second store replaces the entry
    const QImage other = frame.mirrored();
    // Storing again for the same photo and look replaces the frame, and entryFile then confirms
    // one file, not two.
    QVERIFY(m_cache.store(m_photo, look, DisplayPictureCache::keyOf(m_photo, look), other));
    QCOMPARE(m_cache.load(m_photo, look), other);
    QVERIFY(!entryFile().isEmpty());
}

void tst_DisplayPictureCache::aStaleOrDamagedEntryGivesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("photo rewritten with another size") << "photo size";
    QTest::newRow("photo touched") << "photo time";
    QTest::newRow("photo touched while it was decoded") << "photo time during decode";
    QTest::newRow("photo gone") << "photo gone";
    QTest::newRow("another surface size") << "surface";
    QTest::newRow("another fit") << "fit";
    QTest::newRow("another background") << "background";
    QTest::newRow("entry cut short") << "truncate";
    QTest::newRow("entry not ours") << "magic";
    QTest::newRow("entry claims a larger frame") << "size field";
}

void tst_DisplayPictureCache::aStaleOrDamagedEntryGivesNothing()
{
    QFETCH(QString, change);
    const QImage frame = noise(m_look.surface, QImage::Format_RGB32);
    // the key is taken before the photo is decoded
    const QByteArray key = DisplayPictureCache::keyOf(m_photo, m_look);
    // Sets the modification time an hour back, which differs from the time the photo had when the
    // key was taken.
    const auto touchPhoto = [this] {
        QFile photo(m_photo);
        return photo.open(QIODevice::ReadWrite)
               && photo.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime);
    };
    if (change == "photo time during decode") {
        // The photo changes after the key but before store, as if during a decode. Store still
        // writes, yet load checks the photo as it now is and finds no match.
        QVERIFY(touchPhoto());
        QVERIFY(m_cache.store(m_photo, m_look, key, frame));
        QVERIFY(m_cache.load(m_photo, m_look).isNull());
        return;
    }
    QVERIFY(m_cache.store(m_photo, m_look, key, frame));
    QVERIFY(!m_cache.load(m_photo, m_look).isNull());
    FrameLook look = m_look;
    // Opened only by the cases that damage the entry; for the others close does nothing.
    QFile entry(entryFile());
    if (change == "photo size") {
        QFile photo(m_photo);
        QVERIFY(photo.open(QIODevice::Append));
        photo.write("y");
    } else if (change == "photo time") {
        QVERIFY(touchPhoto());
    } else if (change == "photo gone") {
        QVERIFY(QFile::remove(m_photo));
    } else if (change == "surface") {
        look.surface = QSize(48, 64);
    } else if (change == "fit") {
        look.fit = FitMode::Stretch;
    } else if (change == "background") {
        look.background = qRgb(0, 0, 129);
    } else if (change == "truncate") {
        // Dropping the last byte leaves the pixel data one byte short.
        QVERIFY(entry.resize(entry.size() - 1));
    } else if (change == "magic") {
        QVERIFY(entry.open(QIODevice::ReadWrite));
        // Overwrites the first three bytes, which mark the entry as belonging to this cache.
        entry.write("PNG");
    } else if (change == "size field") {
        // width and height follow the key; a larger height no longer fits the file
        QVERIFY(entry.open(QIODevice::ReadWrite));
        const QByteArray bytes = entry.readAll();
        // The 64 × 48 × 4 = 12288 pixel bytes end the file. 8 bytes before them is the width, and
        // 4 bytes further on is the height.
        const qsizetype at = bytes.size() - qsizetype(64) * 48 * 4 - 8 + 4; // the height field
        entry.seek(at);
        // Height 49 asks for one more row than the file holds.
        entry.write(QByteArray::fromHex("00000031"));
    }
    entry.close();
    QVERIFY(m_cache.load(m_photo, look).isNull());
}

void tst_DisplayPictureCache::onlyFramesOfTheLookAreKept()
{
    // anything else would be shown as a frame it is not
    const QByteArray key = DisplayPictureCache::keyOf(m_photo, m_look);
    // An ARGB32 frame, a 65-pixel width, a null image and an empty key are each refused.
    QVERIFY(!m_cache.store(m_photo, m_look, key, noise(m_look.surface, QImage::Format_ARGB32)));
    QVERIFY(!m_cache.store(m_photo, m_look, key, noise(QSize(65, 48), QImage::Format_RGB32)));
    QVERIFY(!m_cache.store(m_photo, m_look, key, QImage()));
    QVERIFY(!m_cache.store(m_photo, m_look, QByteArray(), noise(m_look.surface, QImage::Format_RGB32)));
    // A photo that does not exist has no key.
    QVERIFY(DisplayPictureCache::keyOf(m_dir->filePath("missing.jpg"), m_look).isEmpty());
    // A cache with no folder refuses every store.
    QVERIFY(!DisplayPictureCache(QString()).store(m_photo, m_look, key, noise(m_look.surface, QImage::Format_RGB32)));
    // None of the refused stores left a file behind.
    QVERIFY(QDir(m_cache.folder()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(tst_DisplayPictureCache)
#include "tst_displaypicturecache.moc"
