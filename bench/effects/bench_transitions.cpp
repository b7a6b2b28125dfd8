// Every transition effect against a plain 50 % blend of the same two frames,
// at 1920 x 1080 and 3840 x 2160. Run on one core (taskset -c 0) and compare
// each effect's time with BM_Blend of the same size.

#include "effects/transitionrenderer.h"
#include "project/transitiontable.h"

#include <QImage>
#include <QString>
#include <benchmark/benchmark.h>
#include <map>

namespace {

// Two distinct frames with detail everywhere, so no effect gets an easy copy.
QImage frame(QSize size, bool second)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int r = (x * 255) / size.width();
            const int g = (y * 255) / size.height();
            row[x] = second ? qRgb(g, (x ^ y) & 0xff, 255 - r) : qRgb(r, g, (x + y) & 0xff);
        }
    }
    return image;
}

struct Frames {
    QImage from;
    QImage to;
};

const Frames& frames(int width, int height)
{
    static std::map<std::pair<int, int>, Frames> cache;
    auto found = cache.find({width, height});
    if (found == cache.end())
        found = cache.emplace(std::pair{width, height}, Frames{frame({width, height}, false), frame({width, height}, true)}).first;
    return found->second;
}

// t sweeps through the transition so every stage of an effect is measured.
double sweep(qint64 i)
{
    return 0.02 + 0.96 * double((i * 37) % 97) / 96.0;
}

void BM_Blend(benchmark::State& state)
{
    const Frames& f = frames(int(state.range(0)), int(state.range(1)));
    QImage out;
    for (auto _ : state) {
        gd::blendFrames(f.from, f.to, 128, out);
        benchmark::DoNotOptimize(out.constBits());
    }
}

void BM_Effect(benchmark::State& state, int position)
{
    const Frames& f = frames(int(state.range(0)), int(state.range(1)));
    gd::TransitionRenderer renderer;
    renderer.begin(f.from, f.to, gd::TransitionTable::code(position));
    QImage out;
    qint64 i = 0;
    for (auto _ : state) {
        renderer.render(sweep(i++), out);
        benchmark::DoNotOptimize(out.constBits());
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::pair<int, int> sizes[] = {{1920, 1080}, {3840, 2160}};
    for (auto [w, h] : sizes)
        benchmark::RegisterBenchmark("BM_Blend", BM_Blend)->Args({w, h})->Unit(benchmark::kMillisecond);
    for (int p = 0; p < gd::TransitionTable::Count; ++p) {
        const std::string name = "BM_Effect/" + std::to_string(p) + " " + gd::TransitionTable::at(p).name;
        for (auto [w, h] : sizes)
            benchmark::RegisterBenchmark(name.c_str(), BM_Effect, p)->Args({w, h})->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
