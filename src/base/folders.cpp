/*
 * Splits an executable path into its folder and an extension-less data path, and takes the file
 * name from paths stored with either separator.
 */
#include "base/folders.h"

#include <QCoreApplication>
#include <QDir>

namespace gd {

ExecutableFolders ExecutableFolders::fromExecutablePath(const QString& executablePath)
{
    ExecutableFolders folders;
    folders.ExecutablePath = executablePath;
    const qsizetype slash = executablePath.lastIndexOf(QLatin1Char('/'));
    // For "/opt/gd/Ocean.scr" the program folder is "/opt/gd" and the data folder is
    // "/opt/gd/Ocean".
    folders.ProgramFolder = slash < 0 ? QString() : executablePath.left(slash);
    // The dot is searched across the whole path, so for "/home/a.b/saver" the data folder is
    // "/home/a".
    const qsizetype dot = executablePath.lastIndexOf(QLatin1Char('.'));
    folders.DataFolder = dot < 0 ? QString() : executablePath.left(dot);
    return folders;
}

ExecutableFolders ExecutableFolders::ofRunningProgram()
{
    return fromExecutablePath(QCoreApplication::applicationFilePath());
}

QString fileNamePart(const QString& storedPath)
{
    // Whichever separator comes last wins. With neither present, -1 + 1 = 0 and the whole string
    // is returned.
    const qsizetype cut = std::max(storedPath.lastIndexOf(QLatin1Char('/')),
                                   storedPath.lastIndexOf(QLatin1Char('\\')));
    return storedPath.mid(cut + 1);
}

QString joinPath(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

} // namespace gd
