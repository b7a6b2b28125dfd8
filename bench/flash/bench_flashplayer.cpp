// Measures the Flash backend as the players use it:
//  - movie start in an already loaded player: from Play() of a new movie to
//    its background on the screen (median of several starts);
//  - a rewind of the playing movie: from Rewind() until its moving square is
//    back near its start;
//  - the frame rate a full-screen player keeps: the moving square of a test
//    movie is located on two screenshots seconds apart, and the frames it
//    advanced are divided by the time between them.
// Prints one line per measurement.

#include "platform/flashplayer.h"
#include "swf/swfwriter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QTextStream>
#include <QWidget>
#include <algorithm>

using namespace gd;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QImage grab(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Looks at one small patch only: grabbing the whole screen every few
// milliseconds would keep the GUI thread, which also runs the web engine's
// browser side, too busy to load the movie it is timing.
bool showsColour(QWidget& window, QRgb colour)
{
    const QImage image = window.screen()
                             ->grabWindow(window.winId(), window.width() / 2, window.height() / 8, 4, 4)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return !image.isNull() && (image.pixel(0, 0) & 0xffffff) == (colour & 0xffffff);
}

// Milliseconds until the colour shows; -1 after 10 s.
qint64 waitForColour(QWidget& window, QRgb colour, const QElapsedTimer& since)
{
    while (since.elapsed() < 10000) {
        if (showsColour(window, colour))
            return since.elapsed();
        wait(5);
    }
    return -1;
}

int squareLeft(const QImage& image, QRgb colour, int y)
{
    for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xffffff) == (colour & 0xffffff))
            return x;
    return -1;
}

int squareLeft(const QImage& image, QRgb colour)
{
    return squareLeft(image, colour, image.height() / 2);
}

// The square's left edge on the middle row of the screen (one row grabbed).
int squareLeftNow(QWidget& window, QRgb colour)
{
    const QImage row = window.screen()
                           ->grabWindow(window.winId(), 0, window.height() / 2, window.width(), 1)
                           .toImage()
                           .convertToFormat(QImage::Format_RGB32);
    return row.isNull() ? -1 : squareLeft(row, colour, 0);
}

QString writeMovie(const QTemporaryDir& dir, const QString& name, const SwfMovieOptions& movieOptions)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(writeSwfMovie(movieOptions));
    return path;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTextStream out(stdout);
    FlashPlayerLibrary::setSearchFolders({QStringLiteral(GD_FLASH_FOLDER)});
    QTemporaryDir dir;

    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    window.setGeometry(window.screen()->geometry());
    QString error;
    QElapsedTimer firstStart;
    firstStart.start();
    FlashPlayer* player = FlashPlayerLibrary::createPlayer(&window, &error);
    if (!player) {
        out << "no Flash player: " << error << '\n';
        return 1;
    }
    player->widget()->setGeometry(window.rect());
    window.show();

    // Start-up of the player and the first movie (cold), then movie starts
    // in the loaded player, alternating two movies of different colours.
    SwfMovieOptions a;
    a.background = QColor(0x20, 0x40, 0x80);
    SwfMovieOptions b;
    b.background = QColor(0x80, 0x40, 0x20);
    const QString movies[] = {writeMovie(dir, "a.swf", a), writeMovie(dir, "b.swf", b)};
    const QRgb colours[] = {a.background.rgb(), b.background.rgb()};
    player->setMovie(movies[0]);
    player->Play();
    out << "first movie start (plugin, web engine, Ruffle): " << waitForColour(window, colours[0], firstStart)
        << " ms\n";
    QList<qint64> starts;
    for (int i = 1; i <= 10; ++i) {
        QElapsedTimer timer;
        timer.start();
        player->setMovie(movies[i % 2]);
        player->Play();
        starts << waitForColour(window, colours[i % 2], timer);
    }
    std::sort(starts.begin(), starts.end());
    out << "movie start in the loaded player: median " << starts[starts.size() / 2] << " ms, min " << starts.front()
        << " ms, max " << starts.back()
        << " ms (" << starts.size() << " starts)\n";

    // Frame rate at the screen's size: 24 fps, the square crossing the stage
    // in 480 frames (20 s).
    SwfMovieOptions moving;
    moving.frameRate = 24;
    moving.frames = 480;
    moving.stage = QSize(1920, 1080);
    moving.shapeSide = 80;
    player->setMovie(writeMovie(dir, "moving.swf", moving));
    player->Play();
    QElapsedTimer clock;
    clock.start();
    waitForColour(window, moving.background.rgb(), clock);
    wait(1000);
    const double step = double(window.width() - moving.shapeSide * window.width() / 1920) / (moving.frames - 1);
    QElapsedTimer span;
    const int from = squareLeft(grab(window), moving.shapeColour.rgb());
    span.start();
    wait(8000);
    const int to = squareLeft(grab(window), moving.shapeColour.rgb());
    const double seconds = span.elapsed() / 1000.0;
    out << "frame rate at " << window.width() << "x" << window.height() << ": "
        << QString::number((to - from) / step / seconds, 'f', 1) << " fps of the movie's " << moving.frameRate
        << " (square " << from << " -> " << to << " px in " << seconds << " s)\n";

    // Rewinds of the playing movie: from Rewind() until the square is back
    // within its first few frames.
    const int nearStart = int(4 * step) + 1;
    QList<qint64> rewinds;
    for (int i = 0; i < 10; ++i) {
        wait(1000);
        QElapsedTimer timer;
        timer.start();
        player->Rewind();
        qint64 took = -1;
        while (timer.elapsed() < 10000) {
            const int left = squareLeftNow(window, moving.shapeColour.rgb());
            if (left >= 0 && left <= nearStart) {
                took = timer.elapsed();
                break;
            }
            wait(5);
        }
        rewinds << took;
    }
    std::sort(rewinds.begin(), rewinds.end());
    out << "rewind of the playing movie: median " << rewinds[rewinds.size() / 2] << " ms, min " << rewinds.front()
        << " ms, max " << rewinds.back() << " ms (" << rewinds.size() << " rewinds)\n";
    return 0;
}
