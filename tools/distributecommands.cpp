// distribute: builds a project's installer without a window, through the
// same checks, Save, staging, script, compiler run and wait as the editor's
// " Create!" and its progress window.
#include "jsonoutput.h"
#include "programregistry.h"
#include "toolcommand.h"

#include "base/folders.h"
#include "distribution/distributionchecks.h"
#include "distribution/packagebuilder.h"
#include "distribution/stagingplan.h"
#include "project/projectcommands.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace gd::tool {

namespace {

// The editor's side of the project commands, without a window: nothing to
// refresh, no dialogs, save failures on standard error.
class HeadlessProjectHost : public ProjectCommandsHost {
public:
    // With no one to ask, both questions get an empty answer.
    QString askProjectToOpen() override { return {}; }
    QString askProjectSaveName() override { return {}; }
    void suspendSlideShow() override {}
    void resumeSlideShow() override {}
    void documentReplaced() override {}
    void setWindowTitle(const QString&) override {}
    void reportSaveFailure(const QString& path, const QString& reason) override
    {
        // Native separators make Windows paths print with backslashes.
        QTextStream(stderr) << "Cannot save " << QDir::toNativeSeparators(path) << '\n' << reason << '\n';
    }
    // Each line the open reports goes to stderr, while the caller sees only the ok flag.
    void reportOpenFailure(const QString&, const QStringList& lines) override
    {
        for (const QString& line : lines)
            QTextStream(stderr) << line << '\n';
    }
};

// Prints each line to stderr and returns ExitFailed, so that callers can return its result
// directly.
int refuse(const QStringList& lines)
{
    QTextStream err(stderr);
    for (const QString& line : lines)
        err << line << '\n';
    return ExitFailed;
}

// The kind the content implies: slides, else textures, else a movie, else video.
SaverKind impliedKind(const ProjectDocument& document)
{
    // The order settles mixed projects: slides win over textures and textures over a movie. A
    // project with none of these counts as video.
    if (!document.Slides.isEmpty())
        return SaverKind::SlideShow;
    if (!document.Textures.isEmpty())
        return SaverKind::Scene3D;
    if (!document.FlashMovie.isEmpty())
        return SaverKind::FlashMovie;
    return SaverKind::VideoMovie;
}

int runDistribute(const QStringList& args)
{
    QString projectPath, kindName;
    std::optional<QString> title, author, outputFolder;
    QString webSite, eMail;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // Consumes the next argument as the value, whatever it looks like, so --title --author
        // gives the title "--author". At the end of the list it yields nullopt.
        const auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= args.size())
                return std::nullopt;
            return args.at(++i);
        };
        std::optional<QString> taken;
        // taken records whether the flag got a value. When a flag is repeated, the later value
        // replaces the earlier one.
        if (arg == QLatin1String("--title"))
            taken = title = value();
        else if (arg == QLatin1String("--author"))
            taken = author = value();
        else if (arg == QLatin1String("--out"))
            taken = outputFolder = value();
        else if (arg == QLatin1String("--website"))
            taken = value(), webSite = taken.value_or(QString());
        else if (arg == QLatin1String("--email"))
            taken = value(), eMail = taken.value_or(QString());
        else if (arg == QLatin1String("--kind"))
            taken = value(), kindName = taken.value_or(QString());
        else if (arg.startsWith(QLatin1String("--")) || !projectPath.isEmpty())
            return usageError(QStringLiteral("unexpected argument: %1").arg(arg));
        else {
            projectPath = arg;
            continue;
        }
        // Reached only for flags, where an empty taken means the flag came last with no value.
        if (!taken)
            return usageError(QStringLiteral("%1 needs a value").arg(arg));
    }
    // --website, --email and --kind may be left out. An empty string given to --title still counts
    // as present.
    if (projectPath.isEmpty() || !title || !author || !outputFolder)
        return usageError(QStringLiteral("distribute needs PROJECT.gld, --title, --author and --out"));
    if (!QFileInfo(projectPath).isFile())
        return usageError(QStringLiteral("no such file: %1").arg(projectPath));

    ProjectDocument document = ProjectDocument::atProgramStart();
    HeadlessProjectHost host;
    // ProjectCommands opens into document through the host, so read errors are printed by
    // reportOpenFailure.
    ProjectCommands commands(document, host);
    // As the editor's Open: a project that cannot be read whole is not built.
    if (!commands.openFile(projectPath).ok)
        return ExitFailed;

    // --kind overrides the implied kind. It is checked only after the project opens, so an
    // unreadable project exits failed even when --kind is bad.
    SaverKind kind = impliedKind(document);
    if (kindName == QLatin1String("slideshow"))
        kind = SaverKind::SlideShow;
    else if (kindName == QLatin1String("3d"))
        kind = SaverKind::Scene3D;
    else if (kindName == QLatin1String("flash"))
        kind = SaverKind::FlashMovie;
    else if (kindName == QLatin1String("video"))
        kind = SaverKind::VideoMovie;
    else if (!kindName.isEmpty())
        return usageError(QStringLiteral("--kind is slideshow, 3d, flash or video"));

    // The checks refuse in order, first missing content and then checkCreate, and each stops the
    // build with its own warning.
    if (const QStringList warning = missingContentWarning(kind, document); !warning.isEmpty())
        return refuse(warning);
    DistributionRequest request{*author, webSite, eMail, *title, *outputFolder};
    if (!request.OutputFolder.isEmpty())
        request.OutputFolder = QFileInfo(request.OutputFolder).absoluteFilePath();
    if (const CreateCheck check = checkCreate(kind, document, request); check.outcome != CreateCheck::Proceed)
        return refuse(check.warning);
    // No one to answer Yes or No here: the warnings are shown and the build goes on.
    for (const QString& missing : missingMediaFiles(kind, document))
        QTextStream(stderr) << "Missing: " << missing << '\n';
    // These are only printed here, and the build goes on.
    for (const QString& line : sameFileNameWarnings(kind, document))
        QTextStream(stderr) << line << '\n';

    // The tool's ProgramFolder is its own folder; the saver is the program beside it.
    const QString programFolder = ExecutableFolders::ofRunningProgram().ProgramFolder;
    // The saver is the program named glimmerdeck next to this tool. It must be executable before
    // anything is saved.
    const QString saverExecutable = joinPath(programFolder, QStringLiteral("glimmerdeck"));
    if (!QFileInfo(saverExecutable).isExecutable())
        return refuse({QStringLiteral("The screensaver program %1 is missing.").arg(saverExecutable)});

    // Saving comes before planning, so planStaging sees the project path the save left behind.
    if (!saveForBuild(kind, document, commands, request.Title))
        return ExitFailed;
    const StagingPlan plan =
        planStaging(kind, document, commands.projectPath(), request, programFolder, saverExecutable);

    programRegistry(); // the picture formats that a 3D package's textures may use
    PackageBuilder builder;
    QEventLoop loop;
    // Stays ExitFailed unless succeeded fires.
    int status = ExitFailed;
    // Both lambdas capture locals by reference. builder, loop and status all live until the
    // function returns, so the captures stay valid.
    QObject::connect(&builder, &PackageBuilder::succeeded, &loop, [&](const QString& installer) {
        printJson({{QStringLiteral("installer"), installer}});
        status = ExitOk;
        loop.quit();
    });
    // failed prints the message and leaves status as ExitFailed; refuse's return value is not
    // needed here.
    QObject::connect(&builder, &PackageBuilder::failed, &loop, [&](const QStringList& message) {
        refuse(message);
        loop.quit();
    });
    builder.start(plan, document);
    // If start has already finished and signalled, the loop is skipped. A quit() sent before
    // exec() does not end it, so exec would otherwise wait forever.
    if (builder.isRunning())
        loop.exec();
    return status;
}

} // namespace

// The usage text lists the same options the parser accepts.
GD_TOOL_COMMAND("distribute",
                "distribute PROJECT.gld --title T --author A [--website W] [--email E] --out DIR "
                "[--kind slideshow|3d|flash|video]",
                runDistribute);

} // namespace gd::tool
