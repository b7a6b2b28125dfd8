// The SWF header reader on movies of our own writer, and on cut, forged and
// oversized ones made from them.

#include "base/failure.h"
#include "swf/swfheader.h"
#include "swf/swfwriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace gd;

// Lets the compression enum travel in a QTest data column, because addColumn and QFETCH need a
// registered metatype.
Q_DECLARE_METATYPE(gd::SwfMovieOptions::Compression)

namespace {

// Default writer options apart from compression, so the damaged rows differ from a writer-made
// movie only in what they change.
QByteArray movie(SwfMovieOptions::Compression compression = SwfMovieOptions::Compression::None)
{
    SwfMovieOptions movieOptions;
    movieOptions.compression = compression;
    return writeSwfMovie(movieOptions);
}

// Overwrites bytes 4 to 7, the little-endian length the header declares. The parameter is taken by
// value, so the caller's array stays as it was. The array needs at least eight bytes.
QByteArray withLength(QByteArray bytes, quint32 length)
{
    qToLittleEndian(length, bytes.data() + 4);
    return bytes;
}

// A plain movie whose body is replaced: header, then the given bytes.
QByteArray plainBody(const QByteArray& body)
{
    // Three signature bytes and a version byte come first. Then come four zero bytes that
    // withLength fills with the real total, header included, so a 5-byte body gives 13.
    QByteArray bytes("FWS\x0a", 4);
    bytes.append(QByteArray(4, '\0'));
    bytes.append(body);
    return withLength(bytes, quint32(bytes.size()));
}

// The movie with its first tag's header replaced by a long-form one that
// claims the given length.
QByteArray withFirstTagLength(const QByteArray& plainMovie, quint32 length)
{
    // The stage rectangle after the 8-byte header packs a 5-bit field width and four fields of
    // that width, rounded up to whole bytes. A byte of 0x78 gives width 15, so 5 + 60 = 65 bits,
    // (65 + 7) / 8 = 9 bytes.
    const int rectBytes = (5 + 4 * (quint8(plainMovie[8]) >> 3) + 7) / 8;
    // Past the rectangle come four more bytes, the frame rate and the frame count, so offset is
    // where the first tag's header starts.
    const int offset = 8 + rectBytes + 4;
    QByteArray tagHeader(6, '\0');
    // Tag code 9 sits in the upper ten bits and all six length bits are set, which in SWF means
    // the real length follows as 32 bits.
    qToLittleEndian(quint16(9 << 6 | 0x3f), tagHeader.data());
    qToLittleEndian(length, tagHeader.data() + 2);
    // mid(offset + 2) drops the old two-byte tag header, so the first tag must have been written
    // in short form. Its body now follows the six-byte long header.
    QByteArray bytes = plainMovie.left(offset) + tagHeader + plainMovie.mid(offset + 2);
    // The declared movie length is rewritten for the new size, so only the tag's claim is out of
    // range.
    return withLength(bytes, quint32(bytes.size()));
}

} // namespace

class TestSwfHeader : public QObject {
    Q_OBJECT

private slots:
    void readsGeneratedMovies_data();
    void readsGeneratedMovies();
    void refusesDamagedMovies_data();
    void refusesDamagedMovies();
    void readsOnlyTheHeaderOfALargeMovie();
    void readsFromAFile();
};

void TestSwfHeader::readsGeneratedMovies_data()
{
    QTest::addColumn<SwfMovieOptions::Compression>("compression");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<int>("version");
    QTest::addColumn<QSize>("stage");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QColor>("background");

    using C = SwfMovieOptions::Compression;
    QTest::newRow("plain, 320x240, 12 fps") << C::None << "FWS" << 10 << QSize(320, 240) << 12.0 << 24 << QColor(0x33, 0x66, 0x99);
    QTest::newRow("zlib, fractional rate") << C::Zlib << "CWS" << 9 << QSize(550, 400) << 12.5 << 300 << QColor(0xff, 0xff, 0xff);
    QTest::newRow("lzma") << C::Lzma << "ZWS" << 13 << QSize(800, 600) << 30.0 << 2 << QColor(0, 0, 0);
    // An invalid QColor is expected to give a header with no background and an empty
    // backgroundName.
    QTest::newRow("no background tag") << C::Zlib << "CWS" << 6 << QSize(100, 50) << 24.0 << 1 << QColor();
    // 65535 is the largest frame count the 16-bit SWF field can hold.
    QTest::newRow("one pixel stage, old version") << C::None << "FWS" << 4 << QSize(1, 1) << 1.0 << 65535 << QColor(1, 2, 3);
    QTest::newRow("largest stage") << C::None << "FWS" << 10 << QSize(16384, 16384) << 60.0 << 5 << QColor(0x10, 0x20, 0x30);
}

void TestSwfHeader::readsGeneratedMovies()
{
    QFETCH(SwfMovieOptions::Compression, compression);
    QFETCH(QString, signature);
    QFETCH(int, version);
    QFETCH(QSize, stage);
    QFETCH(double, rate);
    QFETCH(int, frames);
    QFETCH(QColor, background);

    SwfMovieOptions movieOptions;
    movieOptions.compression = compression;
    movieOptions.version = version;
    movieOptions.stage = stage;
    movieOptions.frameRate = rate;
    movieOptions.frames = frames;
    movieOptions.background = background;
    movieOptions.shapeSide = 1;
    const SwfHeader header = readSwfHeader(writeSwfMovie(movieOptions));
    QCOMPARE(header.signature, signature);
    QCOMPARE(header.version, version);
    QCOMPARE(header.width, stage.width());
    QCOMPARE(header.height, stage.height());
    // 12.5 in the zlib row checks that the fractional part of the rate, kept as 8.8 fixed point in
    // SWF, comes back exactly.
    QCOMPARE(header.frameRate, rate);
    QCOMPARE(header.frameCount, frames);
    QCOMPARE(header.background.has_value(), background.isValid());
    if (background.isValid()) {
        // QColor::rgb() puts 0xff in the alpha byte, so only the low 24 colour bits are compared.
        QCOMPARE(*header.background & 0xffffff, background.rgb() & 0xffffff);
        // backgroundName must match QColor::name(), the lower-case #rrggbb form.
        QCOMPARE(header.backgroundName(), background.name());
    } else {
        QCOMPARE(header.backgroundName(), QString());
    }
}

void TestSwfHeader::refusesDamagedMovies_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    using C = SwfMovieOptions::Compression;
    const QByteArray plain = movie();
    const QByteArray zlib = movie(C::Zlib);
    const QByteArray lzma = movie(C::Lzma);

    QTest::newRow("empty file") << QByteArray() << "shorter than a SWF header";
    QTest::newRow("PNG file") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "does not start with FWS, CWS or ZWS";
    QTest::newRow("lower-case signature") << QByteArray("fws").append(plain.mid(3)) << "does not start with";
    // Byte 3 is the version; only that byte is zeroed, so the reader must refuse on the version
    // alone.
    QTest::newRow("version 0") << QByteArray(plain).replace(3, 1, QByteArray(1, '\0')) << "version is 0";
    QTest::newRow("plain, cut") << plain.left(plain.size() - 1) << "cut";
    QTest::newRow("plain, header only") << plain.left(8) << "cut";
    // Nine bytes are the header plus one byte of compressed stream, which ends before the stage
    // size can be inflated.
    QTest::newRow("zlib, cut in the stage size") << zlib.left(9) << "cut";
    // 64 bytes of 'x' are no zlib stream. A declared length of 200 passes the length checks, so
    // the refusal has to come from inflating.
    QTest::newRow("zlib, body not deflate") << withLength(QByteArray("CWS\x0a", 4) + QByteArray(4, '\0') + QByteArray(64, 'x'), 200)
                                            << "damaged";
    // LZMA movies carry further fields after the 8-byte header, and 12 bytes end inside them.
    QTest::newRow("lzma, cut in its header") << lzma.left(12) << "cut";
    QTest::newRow("lzma, declares more data than it has") << lzma.left(lzma.size() - 10) << "cut";
    QTest::newRow("declared length too short") << withLength(plain, 12) << "too short for a header";
    QTest::newRow("declared length of 4 GB") << withLength(zlib, 0xffffffffu) << "too large";
    // The header is built by hand so that the stage rectangle can be one the writer would not
    // produce.
    QTest::newRow("empty stage") << plainBody(QByteArray("\x00\x00\x0c\x01\x00", 5)) << "stage is empty";
    SwfMovieOptions huge;
    huge.stage = QSize(SwfLimits::MaxStageSide + 1, 10);
    // One past SwfLimits::MaxStageSide in width.
    QTest::newRow("stage too large") << writeSwfMovie(huge) << "stage is too large";
    SwfMovieOptions none;
    none.frames = 0;
    QTest::newRow("zero frames") << writeSwfMovie(none) << "no frames";
    QTest::newRow("tag longer than the movie") << withFirstTagLength(plain, 0x7fffffff) << "runs past the length";
    // This tag claims the whole movie's size, more than can remain after its header wherever the
    // tag starts.
    QTest::newRow("tag longer by one byte") << withFirstTagLength(plain, quint32(plain.size())) << "runs past the length";
}

void TestSwfHeader::refusesDamagedMovies()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    try {
        readSwfHeader(bytes);
        // QFAIL returns from the function, so a movie the reader accepts fails the row instead of
        // reaching the catch.
        QFAIL("the reader accepted the movie");
    } catch (const Failure& failure) {
        const QString what = QString::fromStdString(failure.what());
        // The reason only has to appear somewhere in the message, and the full message is printed
        // when it does not.
        QVERIFY2(what.contains(reason), qPrintable(what));
    }
}

void TestSwfHeader::readsOnlyTheHeaderOfALargeMovie()
{
    // A zlib movie whose body is cut after its first tags still describes
    // itself: only what comes before the first frame is read.
    SwfMovieOptions movieOptions;
    movieOptions.compression = SwfMovieOptions::Compression::Zlib;
    movieOptions.frames = 20000;
    const QByteArray whole = writeSwfMovie(movieOptions);
    // Half of a zlib movie of 20000 frames ends well past the header but far short of the end.
    // Success shows that the reader neither inflates nor checks the whole body.
    const SwfHeader header = readSwfHeader(whole.left(whole.size() / 2));
    QCOMPARE(header.frameCount, 20000);
    // The background is read from the first tags, which lie within the kept half.
    QVERIFY(header.background.has_value());
}

void TestSwfHeader::readsFromAFile()
{
    // The folder and the file written into it are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movie.swf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(movie(SwfMovieOptions::Compression::Zlib));
    file.close();
    QCOMPARE(readSwfHeaderFile(path).signature, QStringLiteral("CWS"));
    // A path that was never written must throw Failure rather than return a header.
    QVERIFY_THROWS_EXCEPTION(Failure, readSwfHeaderFile(dir.filePath(QStringLiteral("missing.swf"))));
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TestSwfHeader)
#include "tst_swfheader.moc"
