// glimmerdeck-tool swf info as scripts use it: JSON on standard output and
// exit 0 for a movie, a message and exit 1 for a damaged one, exit 2 for
// wrong usage.

#include "common/swffixtures.h"
#include "common/toolrun.h"
#include "swf/swfwriter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;

// Each test runs the tool as a separate process and checks its exit code and output streams.
class TestSwfCommands : public QObject {
    Q_OBJECT

private slots:
    void infoDescribesMovies_data();
    void infoDescribesMovies();
    void infoRefusesDamagedFiles();
    void wrongUsage();
    void makeWritesWhatInfoReads();

private:
    // One temporary folder serves every test of this object. Fixtures are written into it by name.
    QTemporaryDir m_dir;
};

void TestSwfCommands::infoDescribesMovies_data()
{
    QTest::addColumn<int>("compression");
    QTest::addColumn<QByteArray>("expected");
    // Only the compression mode changes between rows, and it decides the reported signature.
    QTest::newRow("FWS") << int(SwfMovieOptions::Compression::None)
                         << QByteArray(R"({"signature":"FWS","version":10,"width":320,"height":240,"frameRate":12.5,"frames":7,"background":"#336699"})");
    QTest::newRow("CWS") << int(SwfMovieOptions::Compression::Zlib)
                         << QByteArray(R"({"signature":"CWS","version":10,"width":320,"height":240,"frameRate":12.5,"frames":7,"background":"#336699"})");
    QTest::newRow("ZWS, no background") << int(SwfMovieOptions::Compression::Lzma)
                                        << QByteArray(R"({"signature":"ZWS","version":10,"width":320,"height":240,"frameRate":12.5,"frames":7,"background":null})");
}

void TestSwfCommands::infoDescribesMovies()
{
    QFETCH(int, compression);
    QFETCH(QByteArray, expected);
    SwfMovieOptions movieOptions;
    movieOptions.compression = SwfMovieOptions::Compression(compression);
    movieOptions.frameRate = 12.5;
    movieOptions.frames = 7;
    // A default QColor is invalid, so the movie has no background and info reports null.
    if (movieOptions.compression == SwfMovieOptions::Compression::Lzma)
        movieOptions.background = QColor();
    const test::ToolRun run = test::runTool({"swf", "info", test::writeFixture(m_dir.path(), "movie.swf", writeSwfMovie(movieOptions))});
    QCOMPARE(run.exitCode, 0);
    // Comparing parsed objects makes key order and whitespace irrelevant.
    QCOMPARE(QJsonDocument::fromJson(run.out).object(), QJsonDocument::fromJson(expected).object());
}

void TestSwfCommands::infoRefusesDamagedFiles()
{
    const QByteArray whole = writeSwfMovie(SwfMovieOptions{});
    // A truncated movie and plain text must both exit 1, with nothing on standard output and the
    // file's name in the error stream.
    for (const auto& [name, bytes] : {std::pair{QStringLiteral("cut.swf"), whole.left(whole.size() / 2)},
                                      std::pair{QStringLiteral("text.swf"), QByteArray("not a movie at all")}}) {
        const test::ToolRun run = test::runTool({"swf", "info", test::writeFixture(m_dir.path(), name, bytes)});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.contains(name.toUtf8()), run.err.constData());
    }
    // A path that does not exist is also treated as a damaged file, not as wrong usage.
    const test::ToolRun missing = test::runTool({"swf", "info", m_dir.filePath("missing.swf")});
    QCOMPARE(missing.exitCode, 1);
}

void TestSwfCommands::wrongUsage()
{
    QCOMPARE(test::runTool({"swf", "info"}).exitCode, 2);
    QCOMPARE(test::runTool({"swf", "info", "a.swf", "b.swf"}).exitCode, 2);
    QCOMPARE(test::runTool({"swf", "describe", "a.swf"}).exitCode, 2);
    // A frame count of zero is rejected as wrong usage, exit 2.
    QCOMPARE(test::runTool({"swf", "make", m_dir.filePath("x.swf"), "--frames", "0"}).exitCode, 2);
}

void TestSwfCommands::makeWritesWhatInfoReads()
{
    const QString path = m_dir.filePath("made.swf");
    // The movie written with make is read back with info, and the size, frame count, compression
    // and background it reports are checked.
    QCOMPARE(test::runTool({"swf", "make", path, "--compress", "zlib", "--size", "640x480", "--frames", "90",
                            "--rate", "24", "--background", "#102030", "--stop", "90"})
                 .exitCode,
             0);
    const QJsonObject info = QJsonDocument::fromJson(test::runTool({"swf", "info", path}).out).object();
    QCOMPARE(info.value("signature").toString(), QStringLiteral("CWS"));
    QCOMPARE(info.value("width").toInt(), 640);
    QCOMPARE(info.value("frames").toInt(), 90);
    QCOMPARE(info.value("background").toString(), QStringLiteral("#102030"));
}

QTEST_GUILESS_MAIN(TestSwfCommands)
#include "tst_swfcommands.moc"
