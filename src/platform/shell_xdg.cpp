// Desktop backend of the shell: programs through QProcess, everything else
// through the freedesktop default handlers (xdg-open). Everything started
// gets the environment we were started with, never our bundled runtime's.
#include "platform/shell.h"

#include "base/bundledruntime.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace gd {

namespace {

bool looksLikeAddress(const QString& target)
{
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1; // "c:" is a drive, not a scheme
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(runtime::childEnvironment());
    return process.startDetached();
}

// The user's default handler of a file or an address.
bool openWithDefaultHandler(const QString& fileOrAddress)
{
    return startDetached(QStringLiteral("xdg-open"), {fileOrAddress}, QString());
}

class DesktopShell final : public Shell {
public:
    bool open(const QString& target, const QStringList& arguments, const QString& workingFolder) override
    {
        if (looksLikeAddress(target))
            return openWithDefaultHandler(QUrl(target).toString(QUrl::FullyEncoded));
        const QFileInfo info(target);
        if (info.isFile() && info.isExecutable())
            return startDetached(info.absoluteFilePath(), arguments,
                                 workingFolder.isEmpty() ? info.absolutePath() : workingFolder);
        if (!info.exists())
            return false;
        return openWithDefaultHandler(info.absoluteFilePath());
    }

    bool edit(const QString& file, const QString&) override
    {
        const QFileInfo info(file);
        if (!info.isFile())
            return false;
        // By its type, not its permission bits: xdg-open picks the viewer.
        return openWithDefaultHandler(info.absoluteFilePath());
    }

    bool explore(const QString& folder) override
    {
        if (!QFileInfo(folder).isDir())
            return false;
        return openWithDefaultHandler(QFileInfo(folder).absoluteFilePath());
    }
};

Shell* installedShell = nullptr;

} // namespace

Shell& Shell::instance()
{
    static DesktopShell desktop;
    return installedShell ? *installedShell : desktop;
}

void Shell::setInstance(Shell* shell)
{
    installedShell = shell;
}

} // namespace gd
