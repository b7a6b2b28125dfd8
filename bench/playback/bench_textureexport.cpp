// The texture export of 12-megapixel photos to 512 x 512 quality-90 JPEGs,
// against its floor and a well-known tool, per photo, on one core:
//   BM_TextureExport       TextureExport::run (read, reduced-scale decode,
//                          stretch, encode, write) over the photos;
//   BM_BareLibjpegDecode   libjpeg-turbo alone decoding the same files at the
//                          same DCT scale and settings (the entropy decoding
//                          that no export can skip);
//   BM_Vipsthumbnail       vipsthumbnail making 512x512! q90 from the same
//                          files, one process for all, VIPS_CONCURRENCY=1.
// Goal: export <= 1.2x the bare decode, and <= 0.7x vipsthumbnail.
// Run pinned to one core: taskset -c 0 bench_textureexport
// GD_BENCH_PHOTOS=dir measures the JPEG photos in dir instead of synthetic ones.

#include "common/syntheticphoto.h"
#include "imaging/pictureformatregistry.h"
#include "playback/textureexport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <csetjmp>
#include <sys/resource.h>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int SyntheticPhotos = 4;

struct Photos {
    QTemporaryDir dir;
    QStringList paths;
    QString exportFolder;
};

const Photos& photos()
{
    static const Photos* made = [] {
        auto* p = new Photos;
        if (const QString own = qEnvironmentVariable("GD_BENCH_PHOTOS"); !own.isEmpty()) {
            for (const QString& name : QDir(own).entryList({"*.jpg", "*.jpeg", "*.JPG"}, QDir::Files, QDir::Name))
                p->paths << QDir(own).filePath(name);
        } else {
            for (int i = 0; i < SyntheticPhotos; ++i) {
                const QString path = p->dir.filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
                QFile file(path);
                if (!file.open(QIODevice::WriteOnly) || file.write(gd::bench::syntheticPhotoJpeg(100 + i)) < 0)
                    qFatal("cannot write %s", qPrintable(path));
            }
            for (int i = 0; i < SyntheticPhotos; ++i)
                p->paths << p->dir.filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
        }
        if (p->paths.isEmpty())
            qFatal("no photos to measure");
        p->exportFolder = p->dir.filePath(QStringLiteral("program"));
        QDir().mkpath(p->exportFolder + QStringLiteral("/temp_photos"));
        return p;
    }();
    return *made;
}

// CPU seconds of this process and its finished children (vipsthumbnail):
// on a shared machine the CPU time is the fair figure, wall time the user's.
double cpuSeconds()
{
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        getrusage(who, &usage);
        total += usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// Per-photo figures: wall and CPU milliseconds.
void perPhoto(benchmark::State& state, double cpuStart)
{
    const double photosDone = double(photos().paths.size()) * double(state.iterations());
    state.counters["photos"] = double(photos().paths.size());
    state.counters["wall_s_per_photo"] =
        benchmark::Counter(photosDone, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["cpu_ms_per_photo"] = (cpuSeconds() - cpuStart) * 1000.0 / photosDone;
}

void BM_TextureExport(benchmark::State& state)
{
    gd::ProjectDocument document = gd::ProjectDocument::atProgramStart();
    document.Textures = photos().paths;
    const gd::PictureFormatRegistry& registry = gd::PictureFormatRegistry::instance();
    const double cpuStart = cpuSeconds();
    for (auto _ : state) {
        const auto result = gd::TextureExport::run(document, photos().exportFolder, QSize(1920, 1080), registry);
        benchmark::DoNotOptimize(result.textures);
    }
    perPhoto(state, cpuStart);
}

struct BareErrors {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void bareErrorExit(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<BareErrors*>(cinfo->err)->jump, 1);
}

// One decode as the export's decoder does it, and nothing else.
bool bareDecode(const QByteArray& data, std::vector<unsigned char>& pixels)
{
    jpeg_decompress_struct cinfo;
    BareErrors errors;
    cinfo.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = bareErrorExit;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);
    unsigned scale = 8;
    for (unsigned n = 1; n < 8; ++n) {
        if ((cinfo.image_width * n + 7) / 8 >= 512 && (cinfo.image_height * n + 7) / 8 >= 512) {
            scale = n;
            break;
        }
    }
    cinfo.scale_num = scale;
    cinfo.scale_denom = 8;
    cinfo.dct_method = JDCT_IFAST;
    cinfo.do_fancy_upsampling = FALSE;
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const size_t stride = size_t(cinfo.output_width) * 4;
    pixels.resize(stride * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void BM_BareLibjpegDecode(benchmark::State& state)
{
    std::vector<unsigned char> pixels;
    const double cpuStart = cpuSeconds();
    for (auto _ : state) {
        for (const QString& path : photos().paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || !bareDecode(file.readAll(), pixels))
                state.SkipWithError("decode failed");
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    perPhoto(state, cpuStart);
}

void BM_Vipsthumbnail(benchmark::State& state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty()) {
        state.SkipWithError("vipsthumbnail is not installed");
        return;
    }
    const QString out = photos().exportFolder + QStringLiteral("/vips_%s.jpg[Q=90]");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    const double cpuStart = cpuSeconds();
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(vips, QStringList(photos().paths) << QStringLiteral("--size") << QStringLiteral("512x512!")
                                                         << QStringLiteral("-o") << out);
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            state.SkipWithError("vipsthumbnail failed");
    }
    perPhoto(state, cpuStart);
}

BENCHMARK(BM_TextureExport)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLibjpegDecode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Vipsthumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
