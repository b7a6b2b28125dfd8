// Thumbnails of the slide list: decoded off the window thread, once per
// version of a file, with a mark for what cannot be read.
#include "editors/thumbnailcache.h"
#include "imaging/pictureformatregistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

namespace {

QString writePicture(const QString& path, QColor colour, QSize size = {320, 240})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path))
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

// Sets a file's modification time, as an editor saving the picture would.
void touch(const QString& path, const QDateTime& when)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(when, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

ThumbnailCache::Thumbnail settled(ThumbnailCache& cache, const QString& path)
{
    cache.thumbnail(path);
    cache.waitForIdle();
    return cache.thumbnail(path);
}

QRgb centreOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

class tst_ThumbnailCache : public QObject {
    Q_OBJECT
private slots:
    void samePathAndTimeDecodeOnce();
    void changedTimeDecodesAgain();
    void unreadableFilesShowTheBrokenMark_data();
    void unreadableFilesShowTheBrokenMark();
    void readyRowsAreAnnounced();
    void manyRequestsAllSettle();
};

void tst_ThumbnailCache::samePathAndTimeDecodeOnce()
{
    QTemporaryDir dir;
    const QString path = writePicture(dir.filePath("red.png"), Qt::red);
    ThumbnailCache cache;
    QCOMPARE(cache.thumbnail(path).state, ThumbnailCache::State::Pending);
    cache.thumbnail(path); // asked again while pending: no second decode
    cache.waitForIdle();
    const auto ready = cache.thumbnail(path);
    QCOMPARE(ready.state, ThumbnailCache::State::Ready);
    QCOMPARE(cache.decodeCount(), 1);
    // decoded at thumbnail size, proportions kept
    QCOMPARE(ready.pixmap.size(), QSize(40, 30));
    QCOMPARE(QColor(centreOf(ready.pixmap)), QColor(Qt::red));
    for (int i = 0; i < 5; ++i)
        cache.thumbnail(path);
    QCOMPARE(cache.decodeCount(), 1);
}

void tst_ThumbnailCache::changedTimeDecodesAgain()
{
    QTemporaryDir dir;
    const QString path = writePicture(dir.filePath("photo.png"), Qt::red);
    touch(path, QDateTime::currentDateTimeUtc().addSecs(-3600));
    ThumbnailCache cache;
    QCOMPARE(QColor(centreOf(settled(cache, path).pixmap)), QColor(Qt::red));

    writePicture(path, Qt::blue);
    touch(path, QDateTime::currentDateTimeUtc());
    const auto again = settled(cache, path);
    QCOMPARE(cache.decodeCount(), 2);
    QCOMPARE(QColor(centreOf(again.pixmap)), QColor(Qt::blue));
}

void tst_ThumbnailCache::unreadableFilesShowTheBrokenMark_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("decodes");
    QTest::newRow("missing file") << "missing.jpg" << QByteArray() << 0;
    QTest::newRow("forged jpeg") << "forged.jpg" << QByteArray("\xFF\xD8\xFF\xE0 not a jpeg at all", 22) << 1;
    QTest::newRow("truncated png") << "cut.png" << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << 1;
    QTest::newRow("gif has no format") << "anim.gif" << QByteArray("GIF89a", 6) << 1;
    QTest::newRow("folder named like a picture") << "folder.jpg" << QByteArray() << 0;
}

void tst_ThumbnailCache::unreadableFilesShowTheBrokenMark()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, decodes);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name.startsWith("folder"))
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    ThumbnailCache cache;
    const auto thumbnail = settled(cache, path);
    QCOMPARE(thumbnail.state, ThumbnailCache::State::Broken);
    QCOMPARE(thumbnail.pixmap.toImage(), ThumbnailCache::brokenMark().toImage());
    QCOMPARE(cache.decodeCount(), decodes);
    settled(cache, path);
    QCOMPARE(cache.decodeCount(), decodes); // a broken version is not tried again
}

void tst_ThumbnailCache::readyRowsAreAnnounced()
{
    QTemporaryDir dir;
    const QString path = writePicture(dir.filePath("a.bmp"), Qt::green);
    ThumbnailCache cache;
    QSignalSpy ready(&cache, &ThumbnailCache::thumbnailReady);
    cache.thumbnail(path);
    QVERIFY(ready.wait(5000) || ready.size() == 1);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.first().first().toString(), path);
}

void tst_ThumbnailCache::manyRequestsAllSettle()
{
    // More requests than the queue holds: the newest are served, the dropped
    // ones are asked again when their rows paint again, and nothing is lost.
    QTemporaryDir dir;
    QStringList paths;
    for (int i = 0; i < 300; ++i)
        paths << writePicture(dir.filePath(QStringLiteral("%1.png").arg(i)), QColor(i % 256, 0, 0), {16, 12});
    ThumbnailCache cache;
    for (const QString& path : paths)
        cache.thumbnail(path);
    cache.waitForIdle();
    QCOMPARE(cache.thumbnail(paths.last()).state, ThumbnailCache::State::Ready);
    for (const QString& path : paths)
        cache.thumbnail(path);
    cache.waitForIdle();
    for (const QString& path : paths)
        QCOMPARE(cache.thumbnail(path).state, ThumbnailCache::State::Ready);
    QCOMPARE(cache.decodeCount(), 300);
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    registerMainWindowFormats(PictureFormatRegistry::instance());
    tst_ThumbnailCache test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_thumbnailcache.moc"
