// Decoding a 12-megapixel JPEG whole and for display. The players show
// photos on a screen-sized surface: the display decode must be several
// times faster than the full one (the target is at least 4x for 1920 x 1080).

#include "common/syntheticphoto.h"
#include "imaging/pictureformatregistry.h"

#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

const QByteArray& photo()
{
    static const QByteArray bytes = []() -> QByteArray {
        // GD_BENCH_JPEG names a photo of your own to measure instead.
        if (const QString own = qEnvironmentVariable("GD_BENCH_JPEG"); !own.isEmpty()) {
            QFile file(own);
            if (file.open(QIODevice::ReadOnly))
                return file.readAll();
            qFatal("cannot read %s", qPrintable(own));
        }
        return gd::bench::syntheticPhotoJpeg();
    }();
    return bytes;
}

void decode(benchmark::State& state, QSize target)
{
    const QByteArray& bytes = photo();
    const gd::PictureFormatRegistry& registry = gd::PictureFormatRegistry::instance();
    QSize size;
    for (auto _ : state) {
        const QImage image = registry.decode(bytes, QStringLiteral("jpg"), target);
        size = image.size();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
    state.counters["file_mb"] = bytes.size() / 1e6;
}

void BM_Jpeg12MegapixelFull(benchmark::State& state) { decode(state, QSize()); }
void BM_Jpeg12MegapixelFor512x512(benchmark::State& state) { decode(state, QSize(512, 512)); }
void BM_Jpeg12MegapixelFor1920x1080(benchmark::State& state) { decode(state, QSize(1920, 1080)); }

BENCHMARK(BM_Jpeg12MegapixelFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelFor512x512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelFor1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
