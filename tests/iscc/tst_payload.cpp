// The payload writer: each file one zstd frame with its checksum, photos
// and other compressed data stored at the fastest level instead of being
// compressed again, and every frame read back whole or refused.

#include "iscc/payload.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

using namespace gd::iscc;

namespace {

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

QByteArray text(qsizetype size)
{
    QByteArray out;
    for (int i = 0; out.size() < size; ++i)
        out += "slide " + QByteArray::number(i) + " of the show, shown for 1500 ms with effect " + QByteArray::number(i % 37) + "\r\n";
    return out.left(size);
}

using Files = QList<std::pair<QString, QByteArray>>;

// An installer of a four-byte stub and the files, as the compiler writes one.
QByteArray payloadOf(const Files& files)
{
    QBuffer installer;
    installer.open(QIODevice::ReadWrite);
    installer.write("stub");
    PayloadWriter writer(installer, 4, ZstdDefaultLevel);
    for (const auto& [path, content] : files) {
        QBuffer source;
        source.setData(content);
        source.open(QIODevice::ReadOnly);
        writer.addFile(path, source, content.size(), false);
    }
    PayloadInfo info;
    info.appName = "T";
    writer.finish(info);
    return installer.data();
}

} // namespace

class TestPayload : public QObject {
    Q_OBJECT
private slots:
    void compressedDataIsRecognised_data();
    void compressedDataIsRecognised();
    void filesComeBackWhole();
    void damagedStoredFileIsRefused();
};

void TestPayload::compressedDataIsRecognised_data()
{
    QTest::addColumn<QByteArray>("sample");
    QTest::addColumn<bool>("compressed");
    QTest::newRow("random bytes") << randomBytes(1 << 20, 1) << true;
    // A photo's header and metadata compress; the picture data after them does not.
    QTest::newRow("header, then compressed data") << text(64 * 1024) + randomBytes(960 * 1024, 2) << true;
    QTest::newRow("text") << text(1 << 20) << false;
    // An uncompressed picture or sound: noise in every other byte.
    QByteArray halfNoise = randomBytes(1 << 20, 3);
    for (qsizetype i = 0; i < halfNoise.size(); i += 2)
        halfNoise[i] = 0;
    QTest::newRow("half noise") << halfNoise << false;
    QTest::newRow("too short to tell") << randomBytes(ProbeSize - 4, 4) << false;
}

void TestPayload::compressedDataIsRecognised()
{
    QFETCH(QByteArray, sample);
    QFETCH(bool, compressed);
    QCOMPARE(looksCompressed(sample), compressed);
}

void TestPayload::filesComeBackWhole()
{
    const Files files{
        {"sys/T.scr", "program"},
        {"sys/T/photo.jpg", randomBytes(3 * (1 << 20) + 5, 5)}, // more than one block, stored
        {"sys/T/info.dat", text(2 << 20)},                      // compressed
        {"sys/T/empty.txt", QByteArray()},
        {"sys/T/small.bin", randomBytes(1000, 6)},
    };
    QByteArray bytes = payloadOf(files);
    QBuffer installer(&bytes);
    installer.open(QIODevice::ReadOnly);
    const PayloadReader reader(installer);
    QCOMPARE(reader.info().files.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const PayloadFile& f = reader.info().files[i];
        QCOMPARE(f.path, files[i].first);
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        reader.extract(f, out);
        QVERIFY2(out.data() == files[i].second, qPrintable(f.path));
    }
    // The photo is stored (a few bytes of frame around it), the text is not.
    QVERIFY(reader.info().files[1].compressedSize < reader.info().files[1].size + 1024);
    QVERIFY(reader.info().files[2].compressedSize < reader.info().files[2].size / 10);
}

void TestPayload::damagedStoredFileIsRefused()
{
    QByteArray bytes = payloadOf({{"sys/T.scr", "program"}, {"sys/T/photo.jpg", randomBytes(2 << 20, 7)}});
    PayloadFile stored;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        stored = PayloadReader(buffer).info().files[1];
    }
    // One bit in the middle of the stored picture data.
    const qint64 at = 4 + stored.offset + stored.compressedSize / 2;
    bytes[at] = char(bytes[at] ^ 0x10);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const PayloadReader reader(buffer);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    QVERIFY_THROWS_EXCEPTION(DamagedPayload, reader.extract(reader.info().files[1], out));
}

QTEST_GUILESS_MAIN(TestPayload)
#include "tst_payload.moc"
