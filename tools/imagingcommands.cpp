// Pictures: decode through the PictureFormatRegistry, print the open-dialog filter.

#include "programregistry.h"
#include "toolcommand.h"

#include "base/failure.h"
#include "imaging/pictureformatregistry.h"

#include <QImageWriter>
#include <QRegularExpression>
#include <QTextStream>

namespace {

using gd::tool::programRegistry;

int runDecode(const QStringList& args)
{
    QStringList paths;
    QSize fit;
    // Options and the two paths may come in any order. A repeated --fit replaces the earlier size,
    // and any other text counts as a path.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--fit")) {
            if (i + 1 >= args.size())
                return gd::tool::usageError(QStringLiteral("--fit needs a size WxH"));
            // Each side is 1 to 99999 with no leading zero: "800x600" gives QSize(800, 600), while
            // "0x600" or "800X600" is rejected.
            static const QRegularExpression sizePattern(QStringLiteral("^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$"));
            const QRegularExpressionMatch match = sizePattern.match(args[++i]);
            if (!match.hasMatch())
                return gd::tool::usageError(QStringLiteral("bad size \"%1\", expected WxH").arg(args[i]));
            fit = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else {
            paths.append(args[i]);
        }
    }
    if (paths.size() != 2)
        return gd::tool::usageError(QStringLiteral("usage: decode IN OUT.png [--fit WxH]"));

    QImage image;
    try {
        const gd::PictureFormatRegistry& registry = programRegistry();
        // Without --fit the size stays default-constructed and invalid, so the picture is loaded
        // whole instead of scaled for display.
        image = fit.isValid() ? registry.loadForDisplay(paths[0], fit) : registry.load(paths[0]);
    } catch (const gd::Failure& failure) {
        // A decoding failure is a failure of the command's work (ExitFailed), not a usage error.
        QTextStream(stderr) << "glimmerdeck-tool: " << failure.what() << '\n';
        return gd::tool::ExitFailed;
    }
    // The format is fixed to PNG, whatever suffix OUT has.
    QImageWriter writer(paths[1], "png");
    if (!writer.write(image)) {
        QTextStream(stderr) << "glimmerdeck-tool: cannot write " << paths[1] << ": " << writer.errorString() << '\n';
        return gd::tool::ExitFailed;
    }
    return gd::tool::ExitOk;
}

int runFilter(const QStringList& args)
{
    if (!args.isEmpty())
        return gd::tool::usageError(QStringLiteral("usage: filter"));
    // Called only for its first-call registration, so the printed filter includes the main
    // window's formats.
    programRegistry();
    QTextStream(stdout) << gd::PictureFilter() << '\n';
    return gd::tool::ExitOk;
}

} // namespace

GD_TOOL_COMMAND("decode", "decode IN OUT.png [--fit WxH]", runDecode);
GD_TOOL_COMMAND("filter", "filter", runFilter);
