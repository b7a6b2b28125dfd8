#pragma once

// Runs glimmerdeck-tool (named by GD_TOOL) as a script would, for the tool's tests.
#include <QByteArray>
#include <QProcess>
#include <QStringList>

namespace gd::test {

struct ToolRun {
    int exitCode = -1; // -1 when the tool did not finish
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QStringList& arguments)
{
    QProcess process;
    process.start(qEnvironmentVariable("GD_TOOL"), arguments);
    ToolRun run;
    if (!process.waitForFinished(30000))
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace gd::test
