// ISCC.exe: compiles an installer script into TITLE_setup.exe.
//
//   ISCC.exe [/Q] [/O<folder>] [/F<name>] SCRIPT
//
// Exit status: 0 compiled, 1 bad command line, 2 the script or its files
// could not be compiled (the message names the line).

#include "iscc/compiler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    gd::iscc::CompileOptions options;
    bool quiet = false;
    // The script is always the last argument: an absolute path such as
    // "/opt/..." must never be read as an option.
    const QStringList arguments = app.arguments().mid(1);
    bool usable = !arguments.isEmpty() && !arguments.last().isEmpty();
    for (const QString& option : arguments.mid(0, arguments.size() - 1)) {
        if (option.compare("/Q", Qt::CaseInsensitive) == 0)
            quiet = true;
        else if (option.startsWith("/O", Qt::CaseInsensitive) && option.size() > 2)
            options.outputDir = option.mid(2);
        else if (option.startsWith("/F", Qt::CaseInsensitive) && option.size() > 2)
            options.outputBaseName = option.mid(2);
        else
            usable = false;
    }
    if (!usable) {
        err << "Usage: ISCC.exe [/Q] [/O<output folder>] [/F<output base name>] SCRIPT.iss\n";
        return 1;
    }
    options.scriptPath = arguments.last();
    // The documented call passes the script in double quotes, as one string.
    if (options.scriptPath.size() >= 2 && options.scriptPath.startsWith('"') && options.scriptPath.endsWith('"'))
        options.scriptPath = options.scriptPath.mid(1, options.scriptPath.size() - 2);
    options.stubPath = QCoreApplication::applicationDirPath() + QStringLiteral("/installer-stub");
    // The runtime packs the build made beside us, and the saver program of
    // the ProgramFolder we belong to.
    if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/runtime/setup.gdpack"))) {
        options.runtimePacks = QCoreApplication::applicationDirPath() + QStringLiteral("/runtime");
        options.saverProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/../glimmerdeck");
    }
    if (!quiet)
        options.log = [&out](const QString& line) { out << line << '\n' << Qt::flush; };
    try {
        gd::iscc::compile(options);
        return 0;
    } catch (const gd::iscc::ScriptError& e) {
        if (e.line() > 0)
            err << "Error on line " << e.line() << " in " << options.scriptPath << ": " << e.message() << '\n';
        else
            err << "Error in " << options.scriptPath << ": " << e.message() << '\n';
    } catch (const std::exception& e) {
        err << "Error: " << QString::fromStdString(e.what()) << '\n';
    }
    err << "Compile aborted.\n";
    return 2;
}
