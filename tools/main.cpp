#include "toolcommand.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>
#include <map>

namespace gd::tool {

namespace {

struct Command {
    const char* usage;
    CommandFunction run;
};

std::map<QString, Command>& commands()
{
    static std::map<QString, Command> registry;
    return registry;
}

void printUsage(QTextStream& out)
{
    out << "usage: glimmerdeck-tool COMMAND ...\n";
    for (const auto& [name, command] : commands())
        out << "  glimmerdeck-tool " << command.usage << '\n';
}

} // namespace

CommandRegistration::CommandRegistration(const char* name, const char* usage, CommandFunction run)
{
    commands()[QString::fromLatin1(name)] = Command{usage, run};
}

int usageError(const QString& message)
{
    QTextStream err(stderr);
    err << "glimmerdeck-tool: " << message << '\n';
    return ExitUsage;
}

} // namespace gd::tool

int main(int argc, char* argv[])
{
    // Pictures and transitions need QtGui; the tool never opens a window, so
    // it runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Taken before the application object exists: a window system plugin
    // removes the options it knows ("--title" under xcb) from argv.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (args.isEmpty() || args.first() == QLatin1String("--help")) {
        gd::tool::printUsage(err);
        return args.isEmpty() ? gd::tool::ExitUsage : gd::tool::ExitOk;
    }
    const auto found = gd::tool::commands().find(args.first());
    if (found == gd::tool::commands().end()) {
        err << "glimmerdeck-tool: unknown command \"" << args.first() << "\"\n";
        gd::tool::printUsage(err);
        return gd::tool::ExitUsage;
    }
    return found->second.run(args.mid(1));
}
