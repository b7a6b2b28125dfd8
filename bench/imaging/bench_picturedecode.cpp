// Decoding a 12-megapixel JPEG whole and for a 1920 x 1080 display, each
// against the bare decoder: libjpeg-turbo alone, at the same DCT scale and
// with the same decoder settings, into one buffer of 32-bit RGB pixels (the
// layout of the pictures we hand out) that it decodes into again and again,
// as libjpeg-turbo's own benchmark does. The registry's overhead is the
// ratio: at most 1.15 for the display decode, and near 1.0 for both.
//
// Run on one core: taskset -c 1 build/bench/imaging/bench_picturedecode
// The ratios of one run are printed after the table, from CPU time: on a
// shared machine the wall clock also counts other processes' turns.

#include "common/syntheticphoto.h"
#include "imaging/pictureformatregistry.h"

#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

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

// libjpeg-turbo alone. scaleNumerator n decodes at n/8; a reduced scale uses
// the display decode's settings (fast transform, plain chroma upsampling).
void bareDecode(benchmark::State& state, unsigned scaleNumerator)
{
    const QByteArray& bytes = photo();
    QSize size;
    std::vector<JSAMPLE> pixels;
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.scale_num = scaleNumerator;
        cinfo.scale_denom = 8;
        if (scaleNumerator < 8) {
            cinfo.dct_method = JDCT_IFAST;
            cinfo.do_fancy_upsampling = FALSE;
        }
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 4;
        pixels.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW rows[16];
            for (unsigned i = 0; i < 16; ++i)
                rows[i] = pixels.data() + stride * std::min(cinfo.output_scanline + i, cinfo.output_height - 1);
            jpeg_read_scanlines(&cinfo, rows, 16);
        }
        size = QSize(int(cinfo.output_width), int(cinfo.output_height));
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["width"] = size.width();
    state.counters["height"] = size.height();
}

void BM_Jpeg12MegapixelFull(benchmark::State& state) { decode(state, QSize()); }
void BM_Jpeg12MegapixelFor512x512(benchmark::State& state) { decode(state, QSize(512, 512)); }
void BM_Jpeg12MegapixelFor1920x1080(benchmark::State& state) { decode(state, QSize(1920, 1080)); }
void BM_BareJpeg12MegapixelFull(benchmark::State& state) { bareDecode(state, 8); }
// 4000 x 3000 at 4/8 is the smallest scale that still covers 1920 x 1080.
void BM_BareJpeg12MegapixelHalf(benchmark::State& state) { bareDecode(state, 4); }

BENCHMARK(BM_Jpeg12MegapixelFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpeg12MegapixelFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelFor1920x1080)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJpeg12MegapixelHalf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg12MegapixelFor512x512)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per decode, for the ratios printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&reporter](const char* name, const std::string& ours, const std::string& bare) {
        const auto a = reporter.times.find(ours);
        const auto b = reporter.times.find(bare);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("%s: %.3f x the bare decoder (%.2f ms against %.2f ms)\n", name, a->second / b->second,
                        a->second, b->second);
    };
    ratio("full-size decode", "BM_Jpeg12MegapixelFull", "BM_BareJpeg12MegapixelFull");
    ratio("display decode to 1920 x 1080", "BM_Jpeg12MegapixelFor1920x1080", "BM_BareJpeg12MegapixelHalf");
    benchmark::Shutdown();
    return 0;
}
