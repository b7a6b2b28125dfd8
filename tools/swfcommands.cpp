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

// Reports a failure of the work itself: it prints the message on standard error and returns
// ExitFailed, unlike usageError's ExitUsage.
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
        // A gd::Failure from reading is caught below and printed after the file's path.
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
    gd::SwfMovieOptions movieOptions;
    QString out;
    // An argument not starting with "--" is the output path; a second such argument is a usage
    // error.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        if (!option.startsWith(QLatin1String("--"))) {
            if (!out.isEmpty())
                return gd::tool::usageError(QString::fromLatin1(usage));
            out = option;
            continue;
        }
        // Every option takes a value, so an option given as the last argument is rejected before
        // any value is read.
        if (i + 1 >= args.size())
            return gd::tool::usageError(QStringLiteral("%1 needs a value").arg(option));
        const QString value = args[++i];
        bool ok = true;
        if (option == QLatin1String("--compress")) {
            if (value == QLatin1String("none"))
                movieOptions.compression = gd::SwfMovieOptions::Compression::None;
            else if (value == QLatin1String("zlib"))
                movieOptions.compression = gd::SwfMovieOptions::Compression::Zlib;
            else if (value == QLatin1String("lzma"))
                movieOptions.compression = gd::SwfMovieOptions::Compression::Lzma;
            else
                ok = false;
        } else if (option == QLatin1String("--version")) {
            movieOptions.version = value.toInt(&ok);
            // Both toInt's own success and the 1 to 255 range must hold.
            ok = ok && movieOptions.version >= 1 && movieOptions.version <= 255;
        } else if (option == QLatin1String("--size")) {
            // Each side is 1 to 9999 with no leading zero, for example "550x400".
            static const QRegularExpression pattern(QStringLiteral("^([1-9][0-9]{0,3})x([1-9][0-9]{0,3})$"));
            const QRegularExpressionMatch match = pattern.match(value);
            ok = match.hasMatch();
            if (ok)
                movieOptions.stage = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (option == QLatin1String("--rate")) {
            movieOptions.frameRate = value.toDouble(&ok);
            // The rate must parse and lie strictly between 0 and 256, so 0 and 256 are both
            // refused.
            ok = ok && movieOptions.frameRate > 0 && movieOptions.frameRate < 256;
        } else if (option == QLatin1String("--frames")) {
            movieOptions.frames = value.toInt(&ok);
            ok = ok && movieOptions.frames >= 1 && movieOptions.frames <= 65535;
        } else if (option == QLatin1String("--background")) {
            // "none" stores an invalid QColor. Any other text goes through QColor::fromString,
            // such as "#336699"; text it cannot parse leaves an invalid colour, which the next
            // line rejects.
            movieOptions.background = value == QLatin1String("none") ? QColor() : QColor::fromString(value);
            ok = value == QLatin1String("none") || movieOptions.background.isValid();
        } else if (option == QLatin1String("--stop")) {
            movieOptions.stopFrame = value.toInt(&ok);
            // Only negative stop frames are refused here.
            ok = ok && movieOptions.stopFrame >= 0;
        } else {
            return gd::tool::usageError(QStringLiteral("unknown option %1").arg(option));
        }
        if (!ok)
            return gd::tool::usageError(QStringLiteral("bad value \"%1\" for %2").arg(value, option));
    }
    // Options alone, with no output path, are a usage error.
    if (out.isEmpty())
        return gd::tool::usageError(QString::fromLatin1(usage));
    // QSaveFile writes to a temporary file and replaces OUT only on commit, so a failed write
    // leaves an existing OUT as it was.
    QSaveFile file(out);
    // The three steps short-circuit in order, so the movie is only built once the file has opened.
    if (!file.open(QIODevice::WriteOnly) || file.write(gd::writeSwfMovie(movieOptions)) < 0 || !file.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(out, file.errorString()));
    return gd::tool::ExitOk;
}

int runSwf(const QStringList& args)
{
    // The first argument picks the subcommand, which gets the remaining arguments; empty or
    // unknown input falls through to the usage message.
    if (!args.isEmpty() && args[0] == QLatin1String("info"))
        return runInfo(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("make"))
        return runMake(args.mid(1));
    return gd::tool::usageError(QStringLiteral("usage: swf info FILE | swf make OUT [options]"));
}

} // namespace

// The registered usage text is shorter than runMake's own message; the full option list appears
// when make is misused.
GD_TOOL_COMMAND("swf", "swf info FILE | swf make OUT [--compress none|zlib|lzma] [--frames N] [--stop FRAME] ...",
                runSwf);
