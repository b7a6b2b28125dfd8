// Decoding a 12-megapixel JPEG whole and for display. The players show
// photos on a screen-sized surface: the display decode must be several
// times faster than the full one (the target is at least 4x for 1920 x 1080).

#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"

#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>
#include <random>

namespace {

// A photo-like 4000 x 3000 picture: smooth light falling over the frame,
// some sharp shapes and sensor-like noise, so the JPEG holds about as much
// entropy as a real photo (a plain gradient would decode unrealistically fast).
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
        QImage image(4000, 3000, QImage::Format_RGB32);
        std::mt19937 random(12);
        std::uniform_int_distribution<int> noise(-10, 10);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int n = noise(random);
                const int stripe = ((x / 97) + (y / 61)) % 5 == 0 ? 60 : 0;
                row[x] = qRgb(std::clamp(x * 200 / 4000 + 30 + n + stripe, 0, 255),
                              std::clamp(y * 180 / 3000 + 40 + n, 0, 255),
                              std::clamp(220 - (x + y) * 150 / 7000 + n - stripe, 0, 255));
            }
        }
        return gd::encodeJpeg(image, 90);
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
