// How long a track change holds the GUI thread. The music playlist logs
// "play INDEX PATH" in glimmerdeck.music just before it opens a track; the
// change is over for the GUI thread when its event loop runs the next queued
// call. The difference of the two timestamps is the cost of one change
// (open + play, whichever backend). Goal: at most 20 ms.
//
// usage: bench_trackchange [CHANGES]   (default 60; files made with sox,
// gst-launch-1.0 and our MIDI writer in a temporary folder)
#include "playback/musicplaylist.h"

#include "common/mediafixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>

namespace {

QElapsedTimer g_clock;
qint64 g_playLoggedAt = -1;
QList<double> g_costs;

void onMusicLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "glimmerdeck.music") != 0 || !message.startsWith(QLatin1String("play ")))
        return;
    g_playLoggedAt = g_clock.nsecsElapsed();
    QMetaObject::invokeMethod(
        qApp, [] { g_costs << double(g_clock.nsecsElapsed() - g_playLoggedAt) / 1e6; }, Qt::QueuedConnection);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(1, atoi(argv[1])) : 60;

    QTemporaryDir dir;
    const QString wav = dir.filePath("a.wav"), mp3 = dir.filePath("b.mp3"), mid = dir.filePath("c.mid");
    if (!gd::test::makeWav(wav, 0.15) || !gd::test::makeMp3(mp3, 0.2)
        || !gd::test::writeBytes(mid, gd::test::writeMidi({{0, 500000}}, 240))) {
        QTextStream(stderr) << "cannot make the test files (sox, gst-launch-1.0)\n";
        return 1;
    }

    QLoggingCategory::setFilterRules(QStringLiteral("glimmerdeck.music.debug=true"));
    qInstallMessageHandler(onMusicLog);
    g_clock.start();
    gd::MusicPlaylistHost music(10);
    music.start({wav, mp3, mid}, true);
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [&] {
        if (g_costs.size() > changes)
            app.quit();
    });
    done.start(50);
    app.exec();
    music.stop();

    // The first change of each backend starts it (GStreamer, the sound font):
    // reported apart from the steady changes.
    QTextStream out(stdout);
    const QList<double> first = g_costs.mid(0, 3);
    QList<double> steady = g_costs.mid(3);
    std::sort(steady.begin(), steady.end());
    const auto at = [&](double q) { return steady.at(std::min<qsizetype>(steady.size() - 1, qsizetype(q * steady.size()))); };
    out << "track changes measured: " << steady.size() << " (after the first three)\n";
    out << QStringLiteral("first open per backend (wav, mp3, mid): %1 / %2 / %3 ms\n")
               .arg(first.value(0), 0, 'f', 2).arg(first.value(1), 0, 'f', 2).arg(first.value(2), 0, 'f', 2);
    out << QStringLiteral("GUI-thread cost of a track change: median %1 ms, 90th percentile %2 ms, max %3 ms (goal: <= 20 ms)\n")
               .arg(at(0.5), 0, 'f', 2).arg(at(0.9), 0, 'f', 2).arg(steady.last(), 0, 'f', 2);
    return steady.last() <= 20.0 ? 0 : 1;
}
