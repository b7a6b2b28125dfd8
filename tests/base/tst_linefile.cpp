/*
 * Checks writeLines, encodeLines and LineReader. Writing gives UTF-8 with CRLF after every line,
 * replaces any old content, and throws Failure when the path cannot be written. Reading accepts
 * CRLF or LF and decides between UTF-8 and Windows-1252 for each line separately. It skips a byte
 * order mark only at the very start of the file. Past the end it yields empty strings and still
 * counts lines. The round-trip rows show that lines starting with U+FEFF survive encodeLines and
 * read back unchanged.
 */
#include "base/failure.h"
#include "base/linefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

class tst_LineFile : public QObject {
    Q_OBJECT
private slots:
    void writesCrlfAfterEveryLineInUtf8();
    void readsLines_data();
    void readsLines();
    void readingPastTheEndYieldsEmptyLines();
    void missingFileCannotBeOpened();
    void writeFailuresThrowAndRewritesReplace();
    void savedLinesReadBackUnchanged_data();
    void savedLinesReadBackUnchanged();
};

void tst_LineFile::writesCrlfAfterEveryLineInUtf8()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // The empty middle line still gets its own CRLF, and the last line is ended too rather than
    // left open.
    writeLines(path, {QStringLiteral("été"), QString(), QStringLiteral("last")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("\xC3\xA9t\xC3\xA9\r\n\r\nlast\r\n"));
}

void tst_LineFile::readsLines_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lf only") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // A missing final ending still closes the last line, and no empty line is added after it.
    QTest::newRow("no final line ending") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nx\r\n") << QStringList{"", "", "x"};
    QTest::newRow("utf-8") << QByteArray("\xC3\xA9t\xC3\xA9\r\n") << QStringList{"été"};
    QTest::newRow("windows-1252 accented") << QByteArray("\xE9t\xE9\r\n") << QStringList{"été"};
    QTest::newRow("windows-1252 euro and quotes")
        << QByteArray("\x80 \x93x\x94\r\n") << QStringList{QString::fromUtf8("€ “x”")};
    // The first line is valid UTF-8 and the second is not, yet both read as the same text, so the
    // encoding is chosen per line, not once per file.
    QTest::newRow("encodings decided per line")
        << QByteArray("\xC3\xA9\r\n\xE9\r\n") << QStringList{"é", "é"};
    QTest::newRow("utf-8 byte order mark skipped")
        << QByteArray("\xEF\xBB\xBFone\r\n") << QStringList{"one"};
    // Only the one mark at the very start of the file is dropped; a second mark right after it,
    // and one at the start of a later line, stay as U+FEFF.
    QTest::newRow("only the file's byte order mark is skipped")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFone\r\n\xEF\xBB\xBFtwo\r\n")
        << QStringList{QStringLiteral("\uFEFFone"), QStringLiteral("\uFEFFtwo")};
    // Only LF ends a line; a CR is dropped only when it stands just before an LF.
    QTest::newRow("lone carriage return stays in the line")
        << QByteArray("a\rb\r\n") << QStringList{"a\rb"};
}

void tst_LineFile::readsLines()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    LineReader reader = LineReader::fromBytes(content);
    QStringList lines;
    while (!reader.atEnd())
        lines << reader.next();
    QCOMPARE(lines, expected);
    // lineNumber counts the lines handed out, so after reading to the end it equals the number of
    // lines.
    QCOMPARE(reader.lineNumber(), expected.size());
}

void tst_LineFile::readingPastTheEndYieldsEmptyLines()
{
    LineReader reader = LineReader::fromBytes("only\r\n");
    QCOMPARE(reader.next(), QStringLiteral("only"));
    QVERIFY(reader.atEnd());
    // Past the end next() returns an empty string but still counts a line: one real line plus two
    // empty reads gives 3.
    QCOMPARE(reader.next(), QString());
    QCOMPARE(reader.next(), QString());
    QCOMPARE(reader.lineNumber(), 3);
}

void tst_LineFile::missingFileCannotBeOpened()
{
    QTemporaryDir dir;
    QVERIFY(!LineReader::open(dir.filePath(QStringLiteral("missing.txt"))));
    // open gives a false result both for a missing path and for a path that is a folder.
    QVERIFY(!LineReader::open(dir.path())); // a folder is no text file
}

void tst_LineFile::writeFailuresThrowAndRewritesReplace()
{
    QTemporaryDir dir;
    // A folder standing where the file should go cannot be replaced.
    const QString blocked = dir.filePath(QStringLiteral("blocked"));
    QVERIFY(QDir().mkdir(blocked));
    QVERIFY_THROWS_EXCEPTION(Failure, writeLines(blocked, {QStringLiteral("new")}));
    // The folder is still there after the failed write, so a failure leaves whatever stood at the
    // path.
    QVERIFY(QFileInfo(blocked).isDir());
    // A path inside a missing folder cannot be written either.
    QVERIFY_THROWS_EXCEPTION(Failure, writeLines(dir.filePath(QStringLiteral("no/such/x.txt")), {}));
    // Rewriting replaces the whole content, never appends.
    const QString path = dir.filePath(QStringLiteral("keep.txt"));
    writeLines(path, {QStringLiteral("old"), QStringLiteral("longer line")});
    writeLines(path, {QStringLiteral("new")});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new\r\n"));
}

void tst_LineFile::savedLinesReadBackUnchanged_data()
{
    QTest::addColumn<QStringList>("lines");
    // A leading U+FEFF on the first line looks like a byte order mark, so these rows check that
    // such lines still read back exactly as saved.
    const QString mark(QChar(0xFEFF));
    QTest::newRow("plain") << QStringList{"one", "", "été"};
    QTest::newRow("first line starts with U+FEFF") << QStringList{mark + "1", "x"};
    QTest::newRow("first line is U+FEFF alone") << QStringList{mark, mark};
    QTest::newRow("later line starts with U+FEFF") << QStringList{"", mark + mark + "b"};
}

void tst_LineFile::savedLinesReadBackUnchanged()
{
    QFETCH(QStringList, lines);
    LineReader reader = LineReader::fromBytes(encodeLines(lines));
    QStringList read;
    for (int i = 0; i < lines.size(); ++i)
        read << reader.next();
    QCOMPARE(read, lines);
    // Exactly the saved lines come back, and the reader ends with nothing extra.
    QVERIFY(reader.atEnd());
}

QTEST_GUILESS_MAIN(tst_LineFile)
#include "tst_linefile.moc"
