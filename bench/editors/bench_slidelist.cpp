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

using namespace gd;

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
    // A user dragging the scroll bar: a few rows per step, to the end and back.
    for (int pass = 0; pass < 2; ++pass) {
        for (int value = 0; value <= bar->maximum(); value += 3 * 34) {
            bar->setValue(pass == 0 ? value : bar->maximum() - value);
            QElapsedTimer step;
            step.start();
            list->viewport()->repaint();
            QApplication::processEvents();
            steps << step.nsecsElapsed() / 1e6;
        }
    }
    QElapsedTimer rest;
    rest.start();
    // Then every row once, so every thumbnail is asked for.
    for (int row = 0; row < rows; ++row) {
        list->scrollToItem(list->item(row));
        list->viewport()->repaint();
    }
    page.thumbnails().waitForIdle();
    const double settle = all.nsecsElapsed() / 1e6;

    std::sort(steps.begin(), steps.end());
    std::printf("rows %d, photo %dx%d\n", rows, photo.width(), photo.height());
    std::printf("scroll steps %lld: median %.2f ms, max %.2f ms on the window thread\n", qlonglong(steps.size()),
                steps.at(steps.size() / 2), steps.last());
    std::printf("all thumbnails ready after %.0f ms (%d decodes, %.1f ms each on %d workers)\n", settle,
                page.thumbnails().decodeCount(), settle * 2 / std::max(1, page.thumbnails().decodeCount()), 2);
    return 0;
}
