// How long a track change holds the GUI thread. The music playlist logs
// "play INDEX PATH" in glimmerdeck.music just before it opens a track; from
// that timestamp on, every event the GUI thread handles until the next
// change belongs to this change (nothing else runs in here). Two figures per
// change:
//   log window: from the "play" timestamp until the event loop runs the next
//               queued call (open + play, whichever backend);
//   stall:      the longest single event the GUI thread handled in the
//               change, so work a backend finishes later (once its start-up
//               is done) counts too.
// Goal: at most 20 ms.
//
// Measured cases:
//   - the first track in a fresh process, for each backend (the backend
//     starts up with it), and the first switch between MIDI and sampled
//     audio in the middle of a list, each in several fresh processes;
//   - steady changes over a mixed list once both backends run.
//
// usage: bench_trackchange [CHANGES [PROCESSES]]   (defaults 60 and 5; files
// made with sox, gst-launch-1.0 and our MIDI writer in a temporary folder)
//        bench_trackchange --fresh CASE FOLDER   (one fresh process; internal)
#include "playback/musicplaylist.h"

#include "common/mediafixtures.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

constexpr double GoalMs = 20.0;

struct Change {
    double logWindowMs = -1;
    double stallMs = 0;
};

QElapsedTimer g_clock;
QList<Change> g_changes;
bool g_inEvent = false;

void onMusicLog(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (qstrcmp(context.category, "glimmerdeck.music") != 0 || !message.startsWith(QLatin1String("play ")))
        return;
    const qint64 loggedAt = g_clock.nsecsElapsed();
    g_changes.append(Change());
    const qsizetype index = g_changes.size() - 1;
    QMetaObject::invokeMethod(
        qApp, [index, loggedAt] { g_changes[index].logWindowMs = double(g_clock.nsecsElapsed() - loggedAt) / 1e6; },
        Qt::QueuedConnection);
}

// Times every event the GUI thread handles and charges it to the change
// under way (the one whose "play" was logged last).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        // Other threads (the media start-up worker) do not hold the GUI
        // thread; in a nested loop (a dialog) the outer event counts.
        if (QThread::currentThread() != thread() || g_inEvent)
            return QApplication::notify(receiver, event);
        g_inEvent = true;
        const qint64 started = g_clock.nsecsElapsed();
        const bool result = QApplication::notify(receiver, event);
        const double ms = double(g_clock.nsecsElapsed() - started) / 1e6;
        g_inEvent = false;
        if (!g_changes.isEmpty())
            g_changes.last().stallMs = std::max(g_changes.last().stallMs, ms);
        return result;
    }
};

struct Files {
    QString wav, mp3, mid;
};

Files filesIn(const QString& folder)
{
    return {folder + "/a.wav", folder + "/b.mp3", folder + "/c.mid"};
}

bool makeFiles(const Files& files)
{
    return gd::test::makeWav(files.wav, 0.15) && gd::test::makeMp3(files.mp3, 0.2)
           && gd::test::writeBytes(files.mid, gd::test::writeMidi({{0, 500000}}, 240));
}

// Plays the list from a queued call (so the start counts as an event) until
// `changes` changes have been logged and settled.
void playList(QApplication& app, const QStringList& list, int changes)
{
    QLoggingCategory::setFilterRules(QStringLiteral("glimmerdeck.music.debug=true"));
    qInstallMessageHandler(onMusicLog);
    g_clock.start();
    gd::MusicPlaylistHost music(10);
    QTimer::singleShot(0, &app, [&] { music.start(list, true); });
    QTimer done;
    QObject::connect(&done, &QTimer::timeout, &app, [&] {
        if (g_changes.size() > changes)
            app.quit();
    });
    done.start(50);
    app.exec();
    music.stop();
    qInstallMessageHandler(nullptr);
}

struct FreshCase {
    const char* name;
    const char* what;
    int measured; // the change whose cost is reported
};

constexpr FreshCase FreshCases[] = {
    {"first-sampled", "first track, sampled audio (GStreamer starts)", 0},
    {"first-midi", "first track, MIDI (the synthesiser starts)", 0},
    {"switch-to-midi", "first switch sampled -> MIDI in the middle of a list", 1},
    {"switch-to-sampled", "first switch MIDI -> sampled in the middle of a list", 1},
};

QStringList listFor(const QString& name, const Files& f)
{
    if (name == QLatin1String("first-sampled"))
        return {f.wav, f.mp3};
    if (name == QLatin1String("first-midi"))
        return {f.mid, f.mid};
    if (name == QLatin1String("switch-to-midi"))
        return {f.wav, f.mid};
    return {f.mid, f.wav};
}

// One fresh process: prints "LOGWINDOW STALL" of the measured change.
int runFresh(QApplication& app, const QString& name, const QString& folder)
{
    const auto found = std::find_if(std::begin(FreshCases), std::end(FreshCases),
                                    [&](const FreshCase& c) { return name == QLatin1String(c.name); });
    if (found == std::end(FreshCases))
        return 2;
    playList(app, listFor(name, filesIn(folder)), found->measured + 1);
    const Change change = g_changes.value(found->measured);
    QTextStream(stdout) << change.logWindowMs << ' ' << change.stallMs << '\n';
    return 0;
}

double quantile(QList<double> values, double q)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, qsizetype(q * values.size())));
}

QString figures(const QList<double>& values)
{
    return QStringLiteral("median %1 ms, max %2 ms")
        .arg(quantile(values, 0.5), 0, 'f', 2)
        .arg(*std::max_element(values.begin(), values.end()), 0, 'f', 2);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TimingApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--fresh"))
        return runFresh(app, args.at(2), args.at(3));

    const int changes = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 60;
    const int processes = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    QTemporaryDir dir;
    const Files files = filesIn(dir.path());
    if (!makeFiles(files)) {
        QTextStream(stderr) << "cannot make the test files (sox, gst-launch-1.0)\n";
        return 1;
    }

    QTextStream out(stdout);
    bool met = true;
    for (const FreshCase& fresh : FreshCases) {
        QList<double> windows, stalls;
        for (int run = 0; run < processes; ++run) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(app.applicationFilePath(), {"--fresh", fresh.name, dir.path()});
            if (!child.waitForFinished(60000) || child.exitCode() != 0) {
                QTextStream(stderr) << "the fresh process for " << fresh.name << " failed\n";
                return 1;
            }
            const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
            windows << parts.value(0).toDouble();
            stalls << parts.value(1).toDouble();
        }
        out << fresh.what << " (" << processes << " fresh processes):\n"
            << "  log window " << figures(windows) << "; longest stall " << figures(stalls) << '\n';
        met = met && *std::max_element(stalls.begin(), stalls.end()) <= GoalMs
              && *std::max_element(windows.begin(), windows.end()) <= GoalMs;
    }

    // Steady changes over a mixed list; the first three start the backends
    // in this process and are left out.
    playList(app, {files.wav, files.mp3, files.mid}, changes + 3);
    QList<double> windows, stalls;
    for (const Change& change : g_changes.mid(3)) {
        windows << change.logWindowMs;
        stalls << change.stallMs;
    }
    out << "steady track changes (" << windows.size() << ", both backends running):\n"
        << QStringLiteral("  log window %1, 90th percentile %2 ms; longest stall %3\n")
               .arg(figures(windows))
               .arg(quantile(windows, 0.9), 0, 'f', 2)
               .arg(figures(stalls));
    met = met && quantile(windows, 1.0) <= GoalMs && quantile(stalls, 1.0) <= GoalMs;
    out << "goal (<= " << GoalMs << " ms per change): " << (met ? "met" : "NOT met") << '\n';
    return met ? 0 : 1;
}
