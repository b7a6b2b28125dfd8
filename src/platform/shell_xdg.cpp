// Desktop backend of the shell: programs through QProcess, everything else
// through the freedesktop default handlers (xdg-open behind QDesktopServices).
#include "platform/shell.h"

#include <QDesktopServices>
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

class DesktopShell final : public Shell {
public:
    bool open(const QString& target, const QStringList& arguments, const QString& workingFolder) override
    {
        if (looksLikeAddress(target))
            return QDesktopServices::openUrl(QUrl(target));
        const QFileInfo info(target);
        if (info.isFile() && info.isExecutable())
            return QProcess::startDetached(info.absoluteFilePath(), arguments,
                                           workingFolder.isEmpty() ? info.absolutePath() : workingFolder);
        if (!info.exists())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }

    bool edit(const QString& file, const QString&) override
    {
        const QFileInfo info(file);
        if (!info.isFile())
            return false;
        // By its type, not its permission bits: xdg-open picks the viewer.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
    }

    bool explore(const QString& folder) override
    {
        if (!QFileInfo(folder).isDir())
            return false;
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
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
