/*
 * Checks SaverSettingsFile, which reads and writes an eight-line settings file. The lines are the
 * kind, a name, a web site, one more text line, the title, and the flags ExitOnMouse, ExitOnKey
 * and MusicEnabled. Each test uses a real file in a temporary folder, and readKind reads the kind
 * alone.
 */
#include "project/saversettingsfile.h"
#include "base/linefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class tst_SaverSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void readsTheEightLines_data();
    void readsTheEightLines();
    void writesEightCrlfLines();
    void missingFileFailsAndLeavesTheValues();
};

void tst_SaverSettingsFile::readsTheEightLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("webSite");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<bool>("key");
    QTest::addColumn<bool>("music");

    QTest::newRow("as staged") << QByteArray("1\r\nAnn\r\nann.example\r\nann@example.org\r\nBeach\r\n1\r\n1\r\n1\r\n")
                               << "1" << "Beach" << "ann.example" << true << true << true;
    // Flags are on only for exactly 1, so yes, 01 and a leading space all read as off.
    QTest::newRow("flags must be exactly 1")
        << QByteArray("3\r\nA\r\n\r\n\r\nT\r\nyes\r\n01\r\n 1\r\n") << "3" << "T" << "" << false << false << false;
    // The kind line is not checked against the known digits; video comes back unchanged.
    QTest::newRow("kind kept whatever it holds")
        << QByteArray("video\r\nA\r\nw\r\ne\r\nT\r\n0\r\n1\r\n0\r\n") << "video" << "T" << "w" << false << true << false;
    // A file of two lines still reads successfully, with the six missing lines read as empty and
    // so off.
    QTest::newRow("missing lines read as empty")
        << QByteArray("2\r\nA\r\n") << "2" << "" << "" << false << false << false;
    // LF endings are accepted, and the title byte that isn't UTF-8 must decode to Café.
    QTest::newRow("lf endings and windows-1252 title")
        << QByteArray("4\nA\n\n\nCaf\xE9\n1\n0\n1\n") << "4" << QString::fromUtf8("Café") << "" << true << false << true;
}

void tst_SaverSettingsFile::readsTheEightLines()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info2.dat"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    SaverSettings s;
    QCOMPARE(SaverSettingsFile::read(path, s), ReadResult::success());
    QTEST(s.Kind, "kind");
    QTEST(s.Title, "title");
    QTEST(s.WebSite, "webSite");
    QTEST(s.ExitOnMouse, "mouse");
    QTEST(s.ExitOnKey, "key");
    QTEST(s.MusicEnabled, "music");
    // readKind must return the same text the full read put in Kind.
    QTEST(*SaverSettingsFile::readKind(path), "kind");
}

void tst_SaverSettingsFile::writesEightCrlfLines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info2.dat"));
    // Members are given in file order. Flags write as 1 or 0, empty strings as empty lines, and
    // every line, the last included, ends in CRLF.
    SaverSettings s{QStringLiteral("1"), QStringLiteral("Ann"), QString(), QString(),
                    QStringLiteral("Beach"), true, true, false};
    SaverSettingsFile::write(path, s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("1\r\nAnn\r\n\r\n\r\nBeach\r\n1\r\n1\r\n0\r\n"));
    SaverSettings back;
    QCOMPARE(SaverSettingsFile::read(path, back), ReadResult::success());
    QCOMPARE(back, s);
}

void tst_SaverSettingsFile::missingFileFailsAndLeavesTheValues()
{
    QTemporaryDir dir;
    SaverSettings s;
    // A non-default value shows that a failed open leaves s untouched.
    s.Publisher = QStringLiteral("Your or your company name");
    const SaverSettings before = s;
    QCOMPARE(SaverSettingsFile::read(dir.filePath(QStringLiteral("info2.dat")), s), ReadResult::notOpened());
    QCOMPARE(s, before);
    // readKind on a missing file gives an empty result.
    QVERIFY(!SaverSettingsFile::readKind(dir.filePath(QStringLiteral("info2.dat"))));
}

QTEST_GUILESS_MAIN(tst_SaverSettingsFile)
#include "tst_saversettingsfile.moc"
