// The first slide kept at display size: a valid entry gives back exactly the
// pixels stored; a changed photo, another display size, a damaged or foreign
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
    void onlyTheDecodersLayoutsAreKept();

private:
    QString entryFile() const;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_photo;
    DisplayPictureCache m_cache{QString()};
    const QSize m_target{1920, 1080};
};

namespace {

QImage noise(QSize size, QImage::Format format)
{
    QImage image(size, format);
    quint32 state = 12345;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state = state * 1664525u + 1013904223u;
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
    photo.write(QByteArray(1000, 'x'));
    photo.close();
    m_cache = DisplayPictureCache(m_dir->filePath("cache/pictures"));
}

QString tst_DisplayPictureCache::entryFile() const
{
    const QStringList entries = QDir(m_cache.folder()).entryList(QDir::Files);
    return entries.size() == 1 ? m_cache.folder() + "/" + entries.first() : QString();
}

void tst_DisplayPictureCache::anEntryGivesBackThePixelsStored_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("format");
    QTest::newRow("opaque, wider than the screen") << QSize(2121, 1414) << int(QImage::Format_RGB32);
    QTest::newRow("with alpha, odd width") << QSize(333, 77) << int(QImage::Format_ARGB32);
    QTest::newRow("one pixel") << QSize(1, 1) << int(QImage::Format_RGB32);
}

void tst_DisplayPictureCache::anEntryGivesBackThePixelsStored()
{
    QFETCH(QSize, size);
    QFETCH(int, format);
    const QImage picture = noise(size, QImage::Format(format));
    QVERIFY(m_cache.load(m_photo, m_target).isNull());
    QVERIFY(m_cache.store(m_photo, m_target, picture));
    const QImage kept = m_cache.load(m_photo, m_target);
    QCOMPARE(kept.format(), picture.format());
    QCOMPARE(kept, picture);
    // a second store replaces the entry
    const QImage other = noise(QSize(10, 10), QImage::Format_RGB32).mirrored();
    QVERIFY(m_cache.store(m_photo, m_target, other));
    QCOMPARE(m_cache.load(m_photo, m_target), other);
    QVERIFY(!entryFile().isEmpty());
}

void tst_DisplayPictureCache::aStaleOrDamagedEntryGivesNothing_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("photo rewritten with another size") << "photo size";
    QTest::newRow("photo touched") << "photo time";
    QTest::newRow("photo gone") << "photo gone";
    QTest::newRow("another display size") << "target";
    QTest::newRow("entry cut short") << "truncate";
    QTest::newRow("entry not ours") << "magic";
    QTest::newRow("entry claims a larger picture") << "size field";
}

void tst_DisplayPictureCache::aStaleOrDamagedEntryGivesNothing()
{
    QFETCH(QString, change);
    const QImage picture = noise(QSize(64, 48), QImage::Format_RGB32);
    QVERIFY(m_cache.store(m_photo, m_target, picture));
    QVERIFY(!m_cache.load(m_photo, m_target).isNull());
    QSize target = m_target;
    QFile entry(entryFile());
    if (change == "photo size") {
        QFile photo(m_photo);
        QVERIFY(photo.open(QIODevice::Append));
        photo.write("y");
    } else if (change == "photo time") {
        QFile photo(m_photo);
        QVERIFY(photo.open(QIODevice::ReadWrite));
        QVERIFY(photo.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    } else if (change == "photo gone") {
        QVERIFY(QFile::remove(m_photo));
    } else if (change == "target") {
        target = QSize(1280, 1024);
    } else if (change == "truncate") {
        QVERIFY(entry.resize(entry.size() - 1));
    } else if (change == "magic") {
        QVERIFY(entry.open(QIODevice::ReadWrite));
        entry.write("PNG");
    } else if (change == "size field") {
        // width and height follow the key; a larger height no longer fits the file
        QVERIFY(entry.open(QIODevice::ReadWrite));
        const QByteArray bytes = entry.readAll();
        const qsizetype at = bytes.size() - qsizetype(64) * 48 * 4 - 12 + 4; // the height field
        entry.seek(at);
        entry.write(QByteArray::fromHex("00000031"));
    }
    entry.close();
    QVERIFY(m_cache.load(m_photo, target).isNull());
}

void tst_DisplayPictureCache::onlyTheDecodersLayoutsAreKept()
{
    // a conversion would make the picture shown from the cache differ from the decoded one
    QVERIFY(!m_cache.store(m_photo, m_target, noise(QSize(8, 8), QImage::Format_ARGB32).convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    QVERIFY(!m_cache.store(m_photo, m_target, QImage()));
    QVERIFY(!m_cache.store(m_dir->filePath("missing.jpg"), m_target, noise(QSize(8, 8), QImage::Format_RGB32)));
    QVERIFY(!DisplayPictureCache(QString()).store(m_photo, m_target, noise(QSize(8, 8), QImage::Format_RGB32)));
    QVERIFY(QDir(m_cache.folder()).entryList(QDir::Files).isEmpty());
}

QTEST_MAIN(tst_DisplayPictureCache)
#include "tst_displaypicturecache.moc"
