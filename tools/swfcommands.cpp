// Flash movies: describe a movie's header, write test movies of our own.

#include "toolcommand.h"

#include "base/failure.h"
#include "jsonoutput.h"
#include "swf/swfheader.h"
#include "swf/swfwriter.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "glimmerdeck-tool: " << message << '\n';
    return gd::tool::ExitFailed;
}

int runInfo(const QStringList& args)
{
    if (args.size() != 1)
        return gd::tool::usageError(QStringLiteral("usage: swf info FILE"));
    try {
        const gd::SwfHeader header = gd::readSwfHeaderFile(args[0]);
        gd::tool::printJson({
            {QStringLiteral("signature"), header.signature},
            {QStringLiteral("version"), header.version},
            {QStringLiteral("width"), header.width},
            {QStringLiteral("height"), header.height},
            {QStringLiteral("frameRate"), header.frameRate},
            {QStringLiteral("frames"), header.frameCount},
            {QStringLiteral("background"),
             header.background ? QJsonValue(header.backgroundName()) : QJsonValue(QJsonValue::Null)},
        });
    } catch (const gd::Failure& failure) {
        return fail(QStringLiteral("%1: %2").arg(args[0], QString::fromStdString(failure.what())));
    }
    return gd::tool::ExitOk;
}

int runMake(const QStringList& args)
{
    static const char* const usage =
        "usage: swf make OUT [--compress none|zlib|lzma] [--version N] [--size WxH] [--rate R] [--frames N] "
        "[--background #rrggbb|none] [--stop FRAME]";
    gd::SwfMovieSpec spec;
    QString out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (!option.startsWith(QLatin1String("--"))) {
            if (!out.isEmpty())
                return gd::tool::usageError(QString::fromLatin1(usage));
            out = option;
            continue;
        }
        if (i + 1 >= args.size())
            return gd::tool::usageError(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args[++i];
        bool ok = true;
        if (option == QLatin1String("--compress")) {
            if (value == QLatin1String("none"))
                spec.compression = gd::SwfMovieSpec::Compression::None;
            else if (value == QLatin1String("zlib"))
                spec.compression = gd::SwfMovieSpec::Compression::Zlib;
            else if (value == QLatin1String("lzma"))
                spec.compression = gd::SwfMovieSpec::Compression::Lzma;
            else
                ok = false;
        } else if (option == QLatin1String("--version")) {
            spec.version = value.toInt(&ok);
            ok = ok && spec.version >= 1 && spec.version <= 255;
        } else if (option == QLatin1String("--size")) {
            static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"));
            const QRegularExpressionMatch match = pattern.match(value);
            ok = match.hasMatch();
            if (ok)
                spec.stage = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (option == QLatin1String("--rate")) {
            spec.frameRate = value.toDouble(&ok);
            ok = ok && spec.frameRate > 0 && spec.frameRate < 256;
        } else if (option == QLatin1String("--frames")) {
            spec.frames = value.toInt(&ok);
            ok = ok && spec.frames >= 1 && spec.frames <= 65535;
        } else if (option == QLatin1String("--background")) {
            spec.background = value == QLatin1String("none") ? QColor() : QColor::fromString(value);
            ok = value == QLatin1String("none") || spec.background.isValid();
        } else if (option == QLatin1String("--stop")) {
            spec.stopFrame = value.toInt(&ok);
            ok = ok && spec.stopFrame >= 0;
        } else {
            return gd::tool::usageError(QStringLiteral("unknown option %1").arg(option));
        }
        if (!ok)
            return gd::tool::usageError(QStringLiteral("bad value \"%1\" for %2").arg(value, option));
    }
    if (out.isEmpty())
        return gd::tool::usageError(QString::fromLatin1(usage));
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(gd::writeSwfMovie(spec)) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
    return gd::tool::ExitOk;
}

int runSwf(const QStringList& args)
{
    if (!args.isEmpty() && args[0] == QLatin1String("info"))
        return runInfo(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("make"))
        return runMake(args.mid(1));
    return gd::tool::usageError(QStringLiteral("usage: swf info FILE | swf make OUT [options]"));
}

} // namespace

GD_TOOL_COMMAND("swf", "swf info FILE | swf make OUT [--compress none|zlib|lzma] [--frames N] [--stop FRAME] ...",
                runSwf);
