// glimmerdeck-tool transition: renders the frames of one transition effect as
// PNG files, or times every effect against a plain blend of the same frames.

#include "toolcommand.h"

#include "base/failure.h"
#include "effects/composition.h"
#include "effects/transitionrenderer.h"
#include "project/transitiontable.h"
#include "imaging/pictureformatregistry.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using namespace gd::tool;

// These are the limits for --frames and for each side given to --size; both appear in the error
// messages.
constexpr int MaxFrames = 10000;
constexpr int MaxToolSide = 8192;

// Holds the parsed command line. An unset effect means every effect in bench mode; an empty size
// and zero frames mean the option was not given; grain starts at 8.
struct Options {
    std::optional<int> effect;
    QString from;
    QString to;
    QSize size;
    int frames = 0;
    QString outDir;
    bool bench = false;
    int grain = 8;
};

// Accepts only whole numbers within lo..hi inclusive; text that toInt cannot parse, such as
// "12px", gives nullopt.
std::optional<int> parseCount(const QString& text, int lo, int hi)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < lo || value > hi)
        return std::nullopt;
    return value;
}

std::optional<QSize> parseSize(const QString& text)
{
    // Lower-casing lets "640X480" pass. "640x480" splits into 640 and 480, while "640x480x2" has
    // three parts and fails.
    const QStringList parts = text.toLower().split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    const auto w = parseCount(parts[0], 1, MaxToolSide);
    const auto h = parseCount(parts[1], 1, MaxToolSide);
    if (!w || !h)
        return std::nullopt;
    return QSize(*w, *h);
}

// Returns an error text, empty on success.
QString parseOptions(const QStringList& args, Options& o)
{
    // Options may repeat, and the last value wins; every option except --bench consumes the
    // following argument.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--bench")) {
            o.bench = true;
            continue;
        }
        if (i + 1 >= args.size())
            return QStringLiteral("%1 needs a value").arg(arg);
        const QString value = args[++i];
        if (arg == QLatin1String("--effect")) {
            o.effect = parseCount(value, 0, gd::TransitionTable::Count - 1);
            if (!o.effect)
                return QStringLiteral("--effect must be a table position from 0 to 133");
        } else if (arg == QLatin1String("--from")) {
            o.from = value;
        } else if (arg == QLatin1String("--to")) {
            o.to = value;
        } else if (arg == QLatin1String("--size")) {
            const auto size = parseSize(value);
            if (!size)
                return QStringLiteral("--size must be WxH, each from 1 to %1").arg(MaxToolSide);
            o.size = *size;
        } else if (arg == QLatin1String("--frames")) {
            const auto frames = parseCount(value, 2, MaxFrames);
            if (!frames)
                return QStringLiteral("--frames must be from 2 to %1").arg(MaxFrames);
            o.frames = *frames;
        } else if (arg == QLatin1String("--out")) {
            o.outDir = value;
        } else if (arg == QLatin1String("--grain")) {
            const auto grain = parseCount(value, 1, gd::TransitionRenderer::MaxGrain);
            if (!grain)
                return QStringLiteral("--grain must be from 1 to %1").arg(gd::TransitionRenderer::MaxGrain);
            o.grain = *grain;
        } else {
            return QStringLiteral("unknown option %1").arg(arg);
        }
    }
    return {};
}

// Reads a picture through the picture registry, decoded no larger than the
// surface needs.
std::optional<QImage> readPicture(const QString& path, QSize surface)
{
    try {
        // A gd::Failure from decoding becomes nullopt, which runFrames reports as an unreadable
        // file.
        return gd::PictureFormatRegistry::instance().loadForDisplay(path, surface);
    } catch (const gd::Failure&) {
        return std::nullopt;
    }
}

// Two distinct, detailed frames for timing: gradients with a grid and a disc.
QImage syntheticFrame(QSize size, bool second)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // Rows are written directly as 32-bit pixels, which Format_RGB32 guarantees.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Red grows across the image and green grows downward. max(1, ...) avoids dividing by
            // zero on a one-pixel side; at width 640, the last column x = 639 gives 255.
            const int r = 255 * x / std::max(1, size.width() - 1);
            const int g = 255 * y / std::max(1, size.height() - 1);
            // Alternating 64-pixel squares vary the third channel, which makes the checker grid.
            const bool grid = (x / 64 + y / 64) % 2 == 0;
            row[x] = second ? qRgb(g, grid ? 40 : 90, 255 - r) : qRgb(r, g, grid ? 200 : 120);
        }
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(second ? Qt::yellow : Qt::darkBlue);
    painter.setPen(Qt::NoPen);
    // The disc's diameter is half the shorter side. It sits near the left edge on the second frame
    // and near the right edge on the first, so the two frames differ.
    const int d = std::min(size.width(), size.height()) / 2;
    painter.drawEllipse(QRect(second ? size.width() / 8 : size.width() - size.width() / 8 - d, size.height() / 4, d, d));
    return image;
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    // An odd count takes the middle value; an even count averages the two middle ones, so {1, 3,
    // 5, 7} gives 4.
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// Milliseconds per frame, median over frames spread across 0 < t < 1; at least
// 15 frames and about a quarter second per effect.
template <class DrawFrame>
double timeFrames(DrawFrame draw)
{
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    // Takes at least 15 samples, then keeps going while under 250 ms in total and under 500
    // samples.
    for (int i = 0; times.size() < 15 || (total.elapsed() < 250 && times.size() < 500); ++i) {
        // Because 7 and 31 share no factor, (i * 7) % 31 visits 0 to 30 in a scattered order,
        // keeping t between 0.05 and 0.95. For example, i = 1 gives 0.05 + 0.9 * 7 / 30 = 0.26.
        const double t = 0.05 + 0.9 * ((i * 7) % 31) / 30.0;
        QElapsedTimer timer;
        timer.start();
        draw(t);
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return medianOf(times);
}

int runBench(const Options& o)
{
    const QImage from = syntheticFrame(o.size, false);
    const QImage to = syntheticFrame(o.size, true);
    QTextStream out(stdout);
    QImage frame;
    // A plain blend at weight 128 is timed first as the baseline line, marked with "-" instead of
    // a position.
    const double blend = timeFrames([&](double) { gd::blendFrames(from, to, 128, frame); });
    out << "blend\t-\t" << QString::number(blend, 'f', 3) << '\n';
    out.flush();
    gd::TransitionRenderer renderer;
    gd::TransitionOptions options;
    options.grain = o.grain;
    for (int position = 0; position < gd::TransitionTable::Count; ++position) {
        // With --effect, only that one table position is timed.
        if (o.effect && *o.effect != position)
            continue;
        renderer.begin(from, to, gd::TransitionTable::code(position), options);
        const double ms = timeFrames([&](double t) { renderer.render(t, frame); });
        // Each line is tab-separated: position, effect name, then median milliseconds per frame.
        out << position << '\t' << gd::TransitionTable::name(position) << '\t' << QString::number(ms, 'f', 3) << '\n';
        out.flush();
    }
    return ExitOk;
}

int runFrames(const Options& o)
{
    // Size was already checked by runTransition. frames stays 0 only when --frames was not given,
    // since parsing accepts nothing below 2.
    if (!o.effect || o.from.isEmpty() || o.to.isEmpty() || o.frames == 0 || o.outDir.isEmpty())
        return usageError(QStringLiteral("transition needs --effect, --from, --to, --size, --frames and --out"));
    QTextStream err(stderr);
    const auto fromPicture = readPicture(o.from, o.size);
    const auto toPicture = readPicture(o.to, o.size);
    if (!fromPicture || !toPicture) {
        // When both reads fail, the from path is the one named.
        err << "glimmerdeck-tool: cannot read " << (fromPicture ? o.to : o.from) << '\n';
        return ExitFailed;
    }
    if (!QDir().mkpath(o.outDir)) {
        err << "glimmerdeck-tool: cannot create " << o.outDir << '\n';
        return ExitFailed;
    }
    const QRgb black = 0xff000000U;
    // Both pictures are stretched to exactly the requested size over black, so the renderer gets
    // two frames of equal size.
    const QImage from = gd::composeFrame(*fromPicture, o.size, gd::FitMode::Stretch, black);
    const QImage to = gd::composeFrame(*toPicture, o.size, gd::FitMode::Stretch, black);
    gd::TransitionRenderer renderer;
    gd::TransitionOptions options;
    options.grain = o.grain;
    if (!renderer.begin(from, to, gd::TransitionTable::code(*o.effect), options)) {
        err << "glimmerdeck-tool: cannot prepare frames of that size\n";
        return ExitFailed;
    }
    QImage frame;
    for (int i = 0; i < o.frames; ++i) {
        // frames is at least 2, so the divisor is never zero. With 5 frames, t runs 0, 0.25, 0.5,
        // 0.75 and 1, covering both ends.
        renderer.render(double(i) / (o.frames - 1), frame);
        // Names are zero-padded to four digits, from frame-0000.png upward, so they sort in order.
        const QString path = QDir(o.outDir).filePath(QStringLiteral("frame-%1.png").arg(i, 4, 10, QLatin1Char('0')));
        if (!frame.save(path, "PNG")) {
            err << "glimmerdeck-tool: cannot write " << path << '\n';
            return ExitFailed;
        }
    }
    return ExitOk;
}

int runTransition(const QStringList& args)
{
    Options o;
    const QString error = parseOptions(args, o);
    if (!error.isEmpty())
        return usageError(error);
    // The size check sits here because both the frame mode and the bench mode need it.
    if (o.size.isEmpty())
        return usageError(QStringLiteral("transition needs --size WxH"));
    return o.bench ? runBench(o) : runFrames(o);
}

} // namespace

GD_TOOL_COMMAND("transition",
                "transition --effect POS --from A --to B --size WxH --frames N --out DIR [--grain G] | --bench --size WxH [--effect POS] [--grain G]",
                runTransition);
