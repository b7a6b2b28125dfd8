/*
 * Runs glimmerdeck-tool media info on media files made in a temporary folder and checks its JSON
 * report, its exit codes and its messages. initTestCase must run first: it writes every file the
 * rows name except the missing one, and m_dir keeps them until the test object is destroyed. A
 * readable file must report exactly backend, lengthMs and video, with the length within the row's
 * tolerance. An unplayable file exits 1 with a reason on stderr and nothing on stdout, and bad
 * arguments exit 2.
 */
#include "common/mediafixtures.h"
#include "common/toolrun.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace gd::test;

class tst_MediaCommands : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void infoReportsLengthBackendAndPicture_data();
    void infoReportsLengthBackendAndPicture();
    void unplayableFilesExitOne_data();
    void unplayableFilesExitOne();
    void wrongUsageExitsTwo_data();
    void wrongUsageExitsTwo();

private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }
};

void tst_MediaCommands::initTestCase()
{
    QVERIFY(makeWav(path("tone.wav"), 1.5));
    QVERIFY(makeMp3(path("tone.mp3"), 2.0));
    QVERIFY(makeAvi(path("clip.avi"), 50, 160, 120));
    QVERIFY(writeBytes(path("tempo.mid"), tempoChangingMidi()));
    // A MIDI file under an .mp3 name, so that the backend row shows the choice follows the
    // content, not the extension.
    QVERIFY(QFile::copy(path("tempo.mid"), path("tempo as.mp3")));
    QVERIFY(writeBytes(path("empty.wav"), {}));
    // 3000 bytes of one repeated value, given an .mp3 name.
    QVERIFY(writeBytes(path("forged.mp3"), QByteArray(3000, '\x55')));
    // The first 12 bytes of a valid MIDI file, which end inside its header.
    QVERIFY(writeBytes(path("broken.mid"), tempoChangingMidi().left(12)));
}

void tst_MediaCommands::infoReportsLengthBackendAndPicture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("lengthMs");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QJsonValue>("video");

    const QJsonValue none(QJsonValue::Null);
    QTest::newRow("wav") << "tone.wav" << 1500 << 20 << "gstreamer" << none;
    QTest::newRow("mp3") << "tone.mp3" << 2000 << 80 << "gstreamer" << none;
    QTest::newRow("avi") << "clip.avi" << 2000 << 40 << "gstreamer"
                         << QJsonValue(QJsonObject{{"width", 160}, {"height", 120}});
    QTest::newRow("midi whose tempo changes half-way") << "tempo.mid" << 3000 << 50 << "midi" << none;
    QTest::newRow("midi under an mp3 name") << "tempo as.mp3" << 3000 << 50 << "midi" << none;
}

void tst_MediaCommands::infoReportsLengthBackendAndPicture()
{
    QFETCH(QString, file);
    QFETCH(int, lengthMs);
    QFETCH(int, tolerance);
    const ToolRun run = runTool({"media", "info", path(file)});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject info = QJsonDocument::fromJson(run.out).object();
    // Keys come back sorted, so this comparison also checks that there are no more and no fewer
    // than these three.
    QCOMPARE(info.keys(), (QStringList{"backend", "lengthMs", "video"}));
    // On a miss, the raw JSON output is shown.
    QVERIFY2(qAbs(info.value("lengthMs").toInt() - lengthMs) <= tolerance, run.out.constData());
    QTEST(info.value("backend").toString(), "backend");
    // QTEST compares against the row's column of the same name. video is null for sound files and
    // a width and height object for the AVI.
    QTEST(info.value("video"), "video");
}

void tst_MediaCommands::unplayableFilesExitOne_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("says");
    // This file is never created, and the space in its name is kept. Unlike a missing document
    // file, it exits 1, not 2.
    QTest::newRow("missing") << "nothing here.wav" << QByteArray("no readable file");
    QTest::newRow("empty") << "empty.wav" << QByteArray("empty");
    QTest::newRow("forged") << "forged.mp3" << QByteArray("cannot play");
    QTest::newRow("broken midi") << "broken.mid" << QByteArray("truncated MIDI header");
}

void tst_MediaCommands::unplayableFilesExitOne()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, says);
    const ToolRun run = runTool({"media", "info", path(file)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(says), run.err.constData());
}

void tst_MediaCommands::wrongUsageExitsTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no verb") << QStringList{"media"};
    QTest::newRow("no file") << QStringList{"media", "info"};
    QTest::newRow("unknown verb") << QStringList{"media", "play", "x.wav"};
    QTest::newRow("two files") << QStringList{"media", "info", "a.wav", "b.wav"};
}

void tst_MediaCommands::wrongUsageExitsTwo()
{
    QFETCH(QStringList, arguments);
    // Only the exit code is checked for these rows.
    QCOMPARE(runTool(arguments).exitCode, 2);
}

QTEST_MAIN(tst_MediaCommands)
#include "tst_mediacommands.moc"
