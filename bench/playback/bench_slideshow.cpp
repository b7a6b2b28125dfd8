// Measures the slide show player as a user sees it, in a real window on an X
// server (run it under xvfb-run):
//
//   bench_slideshow framerate WxH [DURATION_MS] [EFFECT...]
//       plays every transition effect once in a WxH window and reports the
//       frames presented per second for each, with the median and the worst.
//       With EFFECTs (names as listed, or table positions) only those play,
//       in the order given; a name may repeat (to profile one effect).
//   bench_slideshow memory PROGRAM [PHOTOS] [MEGAPIXELS]
//       makes an installed slide show of PHOTOS generated photos of
//       MEGAPIXELS each, runs PROGRAM as that saver with "/s" through a few
//       dozen slide changes and reports its peak resident memory.
//   bench_slideshow startup PROGRAM [PEER] [RUNS]
//       start-up times from the start of the process, each the median of
//       RUNS (5) rounds, the programs taking turns: the editor until its
//       main window is mapped, "/s" until its first slide is on screen and
//       "/c" until its settings box is mapped, against PEER (startup_peer,
//       an empty Qt main window) until its window is mapped. "/s" is timed
//       twice: until its log line says the first slide is put on its
//       surface, and until the screen's centre shows it. "/s" keeps its
//       first slide's frame in its cache: the saver's first start (before
//       the rounds) is given on a line of its own.
//   bench_slideshow install PROGRAM DIR
//       makes in DIR the installed slide show the start-up rounds run and
//       prints its path, to trace one start by hand (perf, strace, LD_DEBUG).
#include "effects/effectsimage.h"
#include "project/transitiontable.h"
#include "imaging/jpegencoder.h"
#include "project/projectdocument.h"
#include "project/projectfile.h"
#include "project/saversettingsfile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

using namespace gd;

namespace {

// A photo-like picture: smooth gradients with sensor-like noise, so that its
// JPEG holds as much detail as a camera's.
QImage makePhoto(QSize size, quint32 seed)
{
    // the gradients at a small size, scaled up smoothly; then the noise
    const QSize small((size.width() + 15) / 16, (size.height() + 15) / 16);
    QImage base(small, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    const int hueShift = int(random.bounded(360));
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            base.setPixelColor(x, y, QColor::fromHsv((hueShift + x * 120 / small.width()) % 360,
                                                     80 + y * 150 / small.height(), 200));
    QImage photo = base.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state % 25) - 12;
            const QRgb p = line[x];
            line[x] = qRgb(std::clamp(qRed(p) + noise, 0, 255), std::clamp(qGreen(p) + noise, 0, 255),
                           std::clamp(qBlue(p) + noise, 0, 255));
        }
    }
    return photo;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

int frameRate(const QStringList& args)
{
    const QStringList parts = args.value(0, "1920x1080").split('x');
    const QSize size(parts.value(0).toInt(), parts.value(1).toInt());
    const int duration = args.value(1, "1000").toInt();
    QList<int> positions;
    for (const QString& wanted : args.mid(2)) {
        bool number = false;
        int position = wanted.toInt(&number);
        if (!number) {
            position = -1;
            for (int p = 0; p < TransitionTable::Count; ++p)
                if (TransitionTable::name(p).compare(wanted, Qt::CaseInsensitive) == 0)
                    position = p;
        }
        if (!TransitionTable::isValidPosition(position) || position == TransitionTable::NonePosition) {
            std::fprintf(stderr, "no animated effect named %s\n", qPrintable(wanted));
            return 2;
        }
        positions << position;
    }
    if (positions.isEmpty())
        for (int position = 0; position < TransitionTable::Count; ++position)
            if (position != TransitionTable::NonePosition) // replaces at once: no frames to count
                positions << position;
    EffectsImage surface;
    surface.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    surface.setGeometry(QRect(QPoint(0, 0), size));
    surface.setDuration(duration);
    surface.show();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();

    const QImage pictures[2] = {makePhoto(size, 1), makePhoto(size, 2)};
    surface.setEnabled(false);
    surface.setPicture(pictures[0]);
    surface.setEnabled(true);
    QList<double> rates;
    std::printf("position\tname\tframes\tms\tfps\n");
    const bool everyEffect = args.size() <= 2;
    int turn = 0;
    for (const int position : positions) {
        surface.setSelectionPosition(position - 1);
        QEventLoop finished;
        QObject::connect(&surface, &EffectsImage::transitionFinished, &finished, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        // the whole list as it always ran; chosen effects take the pictures in turns
        surface.setPicture(pictures[(everyEffect ? position + 1 : ++turn) % 2]);
        if (surface.isTransitionRunning())
            finished.exec();
        const double ms = clock.nsecsElapsed() / 1e6;
        const double fps = surface.framesPresented() * 1000.0 / ms;
        rates << fps;
        std::printf("%d\t%s\t%d\t%.0f\t%.1f\n", position, qPrintable(TransitionTable::at(position).name),
                    surface.framesPresented(), ms, fps);
        std::fflush(stdout);
    }
    std::printf("size %dx%d: median %.1f fps, worst %.1f fps over %lld effects\n", size.width(), size.height(),
                median(rates), *std::min_element(rates.begin(), rates.end()), qlonglong(rates.size()));
    return 0;
}

// DIR/Bench.scr and its DataFolder DIR/Bench with the photos and settings.
QString makeInstalledShow(const QDir& dir, const QString& program, int photos, int megapixels,
                          const QString& interval)
{
    const QString data = dir.filePath("Bench");
    QDir().mkpath(data);
    const int width = int(std::sqrt(megapixels * 1e6 * 3 / 2));
    const QSize size(width, width * 2 / 3);
    ProjectDocument document;
    document.SlideInterval = interval;
    document.EffectDuration = "300";
    for (int i = 0; i < photos; ++i) {
        const QString name = QStringLiteral("photo%1.jpg").arg(i);
        writeJpeg(makePhoto(size, quint32(i + 10)), data + "/" + name, 90);
        document.Slides << "C:\\Photos\\" + name;
    }
    ProjectFile::write(data + "/info.dat", document);
    SaverSettings settings;
    settings.Kind = "1";
    settings.MusicEnabled = false;
    SaverSettingsFile::write(data + "/info2.dat", settings);
    const QString saver = dir.filePath("Bench.scr");
    QFile::remove(saver);
    QFile::copy(program, saver);
    QFile::setPermissions(saver, QFile::permissions(program));
    // An installed saver finds its runtime in its DataFolder: the program's own.
    QFile::link(QFileInfo(program).absolutePath() + "/runtime", data + "/runtime");
    return saver;
}

qint64 statusKb(qint64 pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression pattern(QStringLiteral("^%1:\\s+(\\d+)").arg(QLatin1String(field)),
                                     QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

int memory(const QStringList& args)
{
    if (args.isEmpty())
        return 2;
    const int photos = args.value(1, "20").toInt();
    const int megapixels = args.value(2, "24").toInt();
    QTemporaryDir dir;
    std::printf("making %d photos of %d megapixels...\n", photos, megapixels);
    std::fflush(stdout);
    const QString saver = makeInstalledShow(QDir(dir.path()), args.at(0), photos, megapixels, "80");
    QProcess process;
    process.start(saver, {"/s"});
    if (!process.waitForStarted())
        return 1;
    const qint64 pid = process.processId();
    qint64 peak = 0;
    for (int i = 0; i < 60 * 4; ++i) { // 60 s: about 2 rounds of the slides
        QThread::msleep(250);
        peak = std::max(peak, statusKb(pid, "VmHWM"));
    }
    process.kill();
    process.waitForFinished();
    std::printf("%d photos of %d MP, screen %s: peak resident memory %.1f MB\n", photos, megapixels,
                qPrintable(QStringLiteral("%1x%2")
                               .arg(QGuiApplication::primaryScreen()->size().width())
                               .arg(QGuiApplication::primaryScreen()->size().height())),
                peak / 1024.0);
    return 0;
}

// Milliseconds from starting the program until the X server maps a new
// top-level window (the root's children are the top-level windows without a
// window manager; with one, its frames are), or -1 after 20 s.
double timeToMap(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return -1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const quint32 mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    double mapped = -1;
    pollfd watch{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (mapped < 0 && clock.elapsed() < 20000) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY && mapped < 0)
                mapped = clock.nsecsElapsed() / 1e6;
            std::free(event);
        }
        if (mapped < 0)
            poll(&watch, 1, 5);
    }
    process.kill();
    process.waitForFinished();
    xcb_disconnect(connection);
    return mapped;
}

// The colour of a photo's centre (a small block's mean): what the screen's
// centre shows once a show's first slide is there, either fit.
QRgb centreColour(const QString& photo)
{
    const QImage image(photo);
    const QPoint centre(image.width() / 2, image.height() / 2);
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = -4; y <= 4; ++y)
        for (int x = -4; x <= 4; ++x, ++n) {
            const QRgb p = image.pixel(centre + QPoint(x, y));
            r += qRed(p), g += qGreen(p), b += qBlue(p);
        }
    return qRgb(r / n, g / n, b / n);
}

struct FirstSlide {
    double logged = -1;   // its log line
    double onScreen = -1; // the screen's centre shows it
};

// "/s": from the start of the process until its first slide change starts
// (the log line comes when the change is over, with its own length; the
// first slide is shown at once, so that length is 0), and until the X server
// shows it: the pixel at the screen's centre, asked for every 2 ms, near
// `expected` (the photo's centre; the root window around a saver is black,
// white or grey).
FirstSlide timeToFirstSlide(const QString& saver, QProcessEnvironment environment, QRgb expected, int lingerMs = 0)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto centreIsThere = [&] {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, qint16(screen->width_in_pixels / 2),
                          qint16(screen->height_in_pixels / 2), 1, 1, ~0u),
            nullptr);
        bool there = false;
        if (reply && xcb_get_image_data_length(reply) >= 4) {
            const uint8_t* bgrx = xcb_get_image_data(reply);
            there = std::abs(bgrx[2] - qRed(expected)) <= 48 && std::abs(bgrx[1] - qGreen(expected)) <= 48
                    && std::abs(bgrx[0] - qBlue(expected)) <= 48;
        }
        std::free(reply);
        return there;
    };
    QProcess show;
    environment.insert("QT_LOGGING_RULES", "glimmerdeck.playback.info=true");
    show.setProcessEnvironment(environment);
    show.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    show.start(saver, {"/s"});
    FirstSlide first;
    const QRegularExpression change(QStringLiteral("slide .* ms (\\d+)"));
    while ((first.logged < 0 || first.onScreen < 0) && clock.elapsed() < 20000
           && show.state() != QProcess::NotRunning) {
        if (first.onScreen < 0 && centreIsThere())
            first.onScreen = clock.nsecsElapsed() / 1e6;
        show.waitForReadyRead(2);
        while (first.logged < 0 && show.canReadLine()) {
            const QRegularExpressionMatch match = change.match(QString::fromUtf8(show.readLine()));
            if (match.hasMatch())
                first.logged = clock.nsecsElapsed() / 1e6 - match.captured(1).toDouble();
        }
    }
    if (lingerMs > 0) // a saver runs on after its first slide: what it does meanwhile is done
        show.waitForFinished(lingerMs);
    show.kill();
    show.waitForFinished();
    xcb_disconnect(connection);
    return first;
}

int startup(const QStringList& args)
{
    if (args.isEmpty())
        return 2;
    const QString peer = args.value(1, QCoreApplication::applicationDirPath() + "/../startup/startup_peer");
    const int runs = std::max(1, args.value(2, "5").toInt());
    QTemporaryDir dir;
    const QString saver = makeInstalledShow(QDir(dir.path()), args.at(0), 2, 12, "600");
    const QRgb firstColour = centreColour(dir.filePath("Bench/photo0.jpg"));
    // the editor with a settings-free home of its own
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("XDG_CACHE_HOME", home.filePath("cache"));
    // The saver keeps its first slide decoded for the screen in the cache
    // folder: its very first start decodes the photo, every later one not.
    const double firstStartPeer = timeToMap(peer, {}, environment);
    const FirstSlide firstStart = timeToFirstSlide(saver, environment, firstColour, 2000);
    QList<double> peers, editors, shows, showsOnScreen, settingsBoxes;
    for (int run = 0; run < runs; ++run) {
        peers << timeToMap(peer, {}, environment);
        editors << timeToMap(args.at(0), {}, environment);
        const FirstSlide first = timeToFirstSlide(saver, environment, firstColour);
        shows << first.logged;
        showsOnScreen << first.onScreen;
        settingsBoxes << timeToMap(saver, {"/c"}, environment);
    }
    const double p = median(peers), e = median(editors), s = median(shows), c = median(settingsBoxes);
    const double o = median(showsOnScreen);
    std::printf("median of %d runs: empty Qt main window mapped %.0f ms; editor mapped %.0f ms (%.1fx); "
                "\"/s\" first slide %.0f ms (%.1fx), on the screen %.0f ms (%.1fx); \"/c\" mapped %.0f ms (%.1fx)\n",
                runs, p, e, e / p, s, s / p, o, o / p, c, c / p);
    std::printf("the saver's first start (nothing cached): \"/s\" first slide %.0f ms, on the screen %.0f ms; "
                "empty window %.0f ms before it (%.1fx, %.1fx)\n",
                firstStart.logged, firstStart.onScreen, firstStartPeer, firstStart.logged / firstStartPeer,
                firstStart.onScreen / firstStartPeer);
    return p < 0 || e < 0 || s < 0 || o < 0 || c < 0 || firstStart.logged < 0 || firstStart.onScreen < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const QString mode = args.isEmpty() ? QString() : args.takeFirst();
    if (mode == "framerate")
        return frameRate(args);
    if (mode == "memory")
        return memory(args);
    if (mode == "startup")
        return startup(args);
    if (mode == "install" && args.size() == 2) {
        const QDir dir(args.at(1));
        if (!dir.mkpath("."))
            return 1;
        std::printf("%s\n", qPrintable(makeInstalledShow(dir, args.at(0), 2, 12, "600")));
        return 0;
    }
    std::fprintf(stderr, "usage: bench_slideshow framerate WxH [DURATION_MS] | memory PROGRAM [PHOTOS] [MEGAPIXELS]"
                         " | startup PROGRAM [PEER] [RUNS] | install PROGRAM DIR\n");
    return 2;
}
