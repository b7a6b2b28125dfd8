// Scrolling a slide list of 500 photos while their thumbnails decode.
// Reports the window thread's time per scroll step (the paint of the newly
// shown rows, thumbnails looked up or requested), and how long the workers
// take until every thumbnail is ready. Run with QT_QPA_PLATFORM=offscreen,
// or under Xvfb; optional arguments: rows, photo width, photo height.
#include "editors/slidelistview.h"
#include "editors/slideshowpage.h"
#include "editors/thumbnailcache.h"
#include "imaging/pictureformatregistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace gd;

namespace {

// The window thread's own processor time: on a busy machine the wall time of
// a step also holds the time other programs ran.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double percentile(QList<double> values, int percent)
{
    std::sort(values.begin(), values.end());
    return values.at(std::min<qsizetype>(values.size() - 1, values.size() * percent / 100));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    registerMainWindowFormats(PictureFormatRegistry::instance());
    const int rows = argc > 1 ? atoi(argv[1]) : 500;
    const QSize photo(argc > 2 ? atoi(argv[2]) : 4000, argc > 3 ? atoi(argv[3]) : 3000);

    // One photo with detail everywhere, linked under every row's own name
    // (the cache keys by path, so each row decodes).
    QTemporaryDir dir;
    QImage picture(photo, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    const QString original = dir.filePath("photo.jpg");
    picture.save(original, "JPEG", 90);
    QStringList paths;
    for (int i = 0; i < rows; ++i) {
        const QString path = dir.filePath(QStringLiteral("photo%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        QFile::link(original, path);
        paths << path;
    }

    ProjectDocument document = ProjectDocument::atProgramStart();
    SlideShowPage page(document);
    page.resize(610, 371);
    page.show();
    page.appendSlides(paths);
    QApplication::processEvents();

    SlideListView* list = page.slideList();
    QScrollBar* bar = list->verticalScrollBar();
    QElapsedTimer all;
    all.start();
    QList<double> steps;
    QList<double> cpuSteps;
    list->viewport()->repaint(); // the first paint loads fonts and styles: not a scroll step
    // A user dragging the scroll bar: a few rows per step, to the end and back.
    for (int pass = 0; pass < 2; ++pass) {
        for (int value = 0; value <= bar->maximum(); value += 3 * 34) {
            bar->setValue(pass == 0 ? value : bar->maximum() - value);
            QElapsedTimer step;
            step.start();
            const double cpu = threadMilliseconds();
            list->viewport()->repaint();
            QApplication::processEvents();
            steps << step.nsecsElapsed() / 1e6;
            cpuSteps << threadMilliseconds() - cpu;
        }
    }
    QElapsedTimer rest;
    rest.start();
    // Then every row until each thumbnail is ready (rows scrolled past while
    // the queue was full ask again when painted again).
    for (bool done = false; !done;) {
        done = true;
        for (int row = 0; row < rows; ++row) {
            list->scrollToItem(list->item(row));
            list->viewport()->repaint();
            if (page.thumbnails().thumbnail(paths.at(row)).state == ThumbnailCache::State::Pending)
                done = false;
        }
        page.thumbnails().waitForIdle();
    }
    const double settle = all.nsecsElapsed() / 1e6;

    std::printf("rows %d, photo %dx%d\n", rows, photo.width(), photo.height());
    std::printf("scroll steps %lld, window thread processor time: median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n",
                qlonglong(cpuSteps.size()), percentile(cpuSteps, 50), percentile(cpuSteps, 95), percentile(cpuSteps, 100));
    std::printf("  wall time: median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", percentile(steps, 50),
                percentile(steps, 95), percentile(steps, 100));
    std::printf("all thumbnails ready after %.0f ms (%d decodes)\n", settle, page.thumbnails().decodeCount());
    return 0;
}
