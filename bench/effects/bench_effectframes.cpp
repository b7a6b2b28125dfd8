// Each effect drawn as the window's frame thread draws it: a one-second
// transition at 60 Hz into two buffers in turn, every frame a change of the
// one its buffer held. Prints, per effect, the processor time per frame of the
// drawing thread and the share of the frame the X server would copy (the
// changed parts the renderer tells, the whole frame where it tells none).
//
//   bench_effectframes WxH [ROUNDS] [POSITION...]
//
// Run it on an idle core (taskset -c 1) and compare builds in turns.

#include "effects/transitionrenderer.h"
#include "project/transitiontable.h"

#include <QImage>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <ctime>

using namespace gd;

namespace {

double threadMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Detail everywhere, so that no effect gets an easy copy.
QImage photo(int w, int h, quint32 seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    quint32 state = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            line[x] = qRgb((x * 255 / w + (state & 15)) & 255, (y * 255 / h + ((state >> 4) & 15)) & 255,
                           ((x + y) / 8 + seed * 80) & 255);
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    const QStringList size = QString::fromLocal8Bit(argc > 1 ? argv[1] : "3840x2160").split('x');
    const int w = size.value(0).toInt(), h = size.value(1).toInt();
    if (w <= 0 || h <= 0) {
        std::fprintf(stderr, "usage: bench_effectframes WxH [ROUNDS] [POSITION...]\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
    QList<int> positions;
    for (int i = 3; i < argc; ++i)
        positions << std::atoi(argv[i]);
    if (positions.isEmpty())
        for (int p = 0; p < TransitionTable::Count; ++p)
            if (p != TransitionTable::NonePosition)
                positions << p;
    const QImage pictures[2] = {photo(w, h, 1), photo(w, h, 2)};
    QImage buffers[2] = {QImage(w, h, QImage::Format_RGB32), QImage(w, h, QImage::Format_RGB32)};
    TransitionRenderer renderer;
    double allMs = 0;
    int allFrames = 0;
    std::printf("position\tname\tms per frame\tcopied %%\tparts per frame\n");
    for (const int position : positions) {
        if (!TransitionTable::isValidPosition(position))
            continue;
        double ms = 0, copied = 0, parts = 0;
        int frames = 0;
        for (int round = 0; round < rounds; ++round) {
            TransitionOptions options;
            options.seed = quint32(round + 1);
            renderer.begin(pictures[round % 2], pictures[(round + 1) % 2], TransitionTable::code(position), options);
            for (int k = 1; k < 60; ++k) {
                QImage& buffer = buffers[k % 2];
                const double start = threadMs();
                renderer.render(k / 60.0, buffer);
                ms += threadMs() - start;
                double area = double(w) * h;
                if (renderer.lastChange()) {
                    area = 0;
                    for (const QRect& part : renderer.lastChangeParts())
                        area += double(part.width()) * part.height();
                    parts += double(renderer.lastChangeParts().size());
                } else {
                    parts += 1;
                }
                copied += area / (double(w) * h);
                ++frames;
            }
        }
        allMs += ms;
        allFrames += frames;
        std::printf("%d\t%s\t%.2f\t%.1f\t%.0f\n", position, qPrintable(TransitionTable::name(position)), ms / frames,
                    100 * copied / frames, parts / frames);
        std::fflush(stdout);
    }
    std::printf("all: %.2f ms per frame\n", allFrames ? allMs / allFrames : 0.0);
    return 0;
}
