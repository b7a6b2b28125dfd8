// The installer program. ISCC appends a payload to a copy of it, which makes
// TITLE_setup.exe; a copy without payload is the installed uninstaller.
//
//   TITLE_setup.exe                      the installer's pages
//   TITLE_setup.exe --silent [--xscreensaver]
//                                        installs, prints the saver's path
//   TITLE_setup.exe [--silent] --uninstall
//   uninstall [--silent] --uninstall     (the installed uninstaller)
//   TITLE_setup.exe --help               what each option does
//
// Exit status 0 on success, 1 on a refusal or failure (message on stderr,
// or in a message box without --silent).

#include "installer/installation.h"
#include "installer/librarycheck.h"
#include "installer/installerwizard.h"
#include "installer/xscreensaverlist.h"
#include "iscc/payload.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTextStream>
#include <cstring>
#include <memory>
#include <optional>

using namespace gd;
using namespace gd::installer;

namespace {

// Filled from argv in main; silent also decides which application object exists and whether
// messages go to the terminal or to boxes, and xscreensaver is read only on the silent install
// path.
struct Options {
    bool silent = false;
    bool uninstall = false;
    bool xscreensaver = false;
};

const QString Caption = QStringLiteral("Screensaver Setup");

// Only the last part of argv[0] is shown, so "/tmp/x/runtime/libexec/glimmerdeck-setup" prints as
// "glimmerdeck-setup".
void printUsage(QTextStream& out, const char* program)
{
    const char* slash = strrchr(program, '/');
    const char* name = slash ? slash + 1 : program;
    out << "Usage: " << name << " [--silent] [--xscreensaver] [--uninstall]\n"
        << "Installs the screensaver it carries for you alone, without administrator rights, below\n"
        << "${XDG_DATA_HOME:-~/.local/share}/glimmerdeck. Without options it shows its pages.\n"
        << "\n"
        << "  --silent        install without a window and print the installed screensaver's path\n"
        << "  --xscreensaver  with --silent: also add the screensaver to your XScreenSaver list\n"
        << "  --uninstall     remove the installed screensaver and its files (--silent: without asking)\n"
        << "  -h, --help      show this help and exit\n";
}

// With --silent, errors go to stderr and other messages to stdout; without it, a message box is
// used, which needs the QApplication that main creates only in that case.
void report(const Options& options, const QString& message, bool error = true)
{
    if (options.silent) {
        QTextStream(error ? stderr : stdout) << message << '\n';
    } else if (error) {
        QMessageBox::critical(nullptr, Caption, message);
    } else {
        QMessageBox::information(nullptr, Caption, message);
    }
}

int runUninstall(const Options& options, QFile& self, const InstallFolders& folders)
{
    // The installer finds the record by its title; the uninstaller beside it.
    QString recordPath = QFileInfo(self.fileName()).absolutePath() + QStringLiteral("/install.json");
    if (iscc::PayloadReader::hasPayload(self)) {
        try {
            const iscc::PayloadReader reader(self);
            recordPath = folders.recordPath(reader.info().appName);
        } catch (const iscc::DamagedPayload& e) {
            report(options, QStringLiteral("The installer is damaged and cannot be used: %1.").arg(QString::fromStdString(e.what())));
            return 1;
        }
    }
    const std::optional<InstallRecord> record = InstallRecord::read(recordPath);
    if (!record) {
        report(options, QStringLiteral("There is no installed screensaver to remove (%1 is missing).").arg(QDir::toNativeSeparators(recordPath)));
        return 1;
    }
    // Answering anything but Yes counts as a refusal and exits with 1, so only a removal that was
    // agreed to and succeeded gives 0.
    if (!options.silent
        && QMessageBox::question(nullptr, Caption,
                                 QStringLiteral("Do you want to remove the screensaver %1 and all of its files from your computer?").arg(record->title))
            != QMessageBox::Yes)
        return 1;
    try {
        // uninstall returns the removed saver's title for the closing message; with --silent a
        // success prints nothing at all.
        const QString title = uninstall(folders, recordPath, QDir::homePath());
        if (!options.silent)
            report(options, QStringLiteral("%1 was removed from your computer.").arg(title), false);
        return 0;
    } catch (const std::exception& e) {
        report(options, QString::fromStdString(e.what()));
        return 1;
    }
}

// The desktop parts the payload's runtime needs and this machine lacks,
// found before anything is written: runtime/needs.txt of the saver's kind
// and runtime/needs-NAME.txt of each extra pack (MIDI music) it carries.
QStringList missingParts(const iscc::PayloadReader& reader)
{
    // The runtime prefix comes from the payload's title, e.g. "sys/Aurora/runtime/"; a file below
    // it counts only when its remaining name is "needs.txt" or a single "needs-NAME.txt" part, so
    // "needs-midi.txt" is read but "extra/needs-midi.txt" and "sub/needs.txt" are not.
    const QString runtime = QStringLiteral("sys/") + reader.info().appName + QStringLiteral("/runtime/");
    QByteArray needs;
    for (const iscc::PayloadFile& file : reader.info().files) {
        const QString name = file.path.startsWith(runtime) ? file.path.mid(runtime.size()) : QString();
        const bool list = name == QLatin1String("needs.txt")
            || (name.startsWith(QLatin1String("needs-")) && name.endsWith(QLatin1String(".txt")) && !name.contains('/'));
        // Lists larger than 1 MiB are skipped rather than read into memory.
        if (!list || file.size > 1024 * 1024)
            continue;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        reader.extract(file, buffer);
        // A newline is added after each list so the last line of one file cannot run into the
        // first line of the next.
        needs += buffer.data() + '\n';
    }
    return missingDesktopParts(needs);
}

int runInstall(const Options& options, QFile& self, const InstallFolders& folders)
{
    // Held in an optional because the constructor can throw and is reached only inside the try
    // below.
    std::optional<iscc::PayloadReader> reader;
    try {
        reader.emplace(self);
    } catch (const iscc::DamagedPayload& e) {
        report(options, QStringLiteral("The installer is damaged and cannot be used: %1.\nPlease get a new copy of it.")
                            .arg(QString::fromStdString(e.what())));
        return 1;
    }
    try {
        // The check runs before the wizard or the silent install, so a refused machine has nothing
        // written; an exception from extracting the lists is reported as a damaged installer.
        if (const QStringList missing = missingParts(*reader); !missing.isEmpty()) {
            report(options, QStringLiteral("%1 cannot run on this computer: it needs %2, which this desktop does not have.\n"
                                           "Install it with your system's package manager, then run this installer again. "
                                           "Nothing was installed.")
                                .arg(reader->info().appName, missing.join(QStringLiteral(", "))));
            return 1;
        }
    } catch (const std::exception& e) {
        report(options, QStringLiteral("The installer is damaged and cannot be used: %1.\nPlease get a new copy of it.")
                            .arg(QString::fromStdString(e.what())));
        return 1;
    }
    // Without --silent the wizard does the install, and its installed() answer becomes the exit
    // status; the --xscreensaver flag plays no part here.
    if (!options.silent) {
        InstallerWizard wizard(*reader, self, folders);
        wizard.show();
        wizard.exec();
        return wizard.installed() ? 0 : 1;
    }
    try {
        // On success the saver's path is the only thing printed to stdout, after the optional
        // XScreenSaver entry has been added.
        const QString saver = install(*reader, self, folders);
        if (options.xscreensaver)
            addToXScreenSaver(folders, reader->info().appName, QDir::homePath());
        QTextStream(stdout) << saver << '\n';
        return 0;
    } catch (const iscc::DamagedPayload& e) {
        report(options, QStringLiteral("The installer is damaged and cannot be used: %1.\nNothing was installed.")
                            .arg(QString::fromStdString(e.what())));
        return 1;
    } catch (const std::exception& e) {
        report(options, QString::fromStdString(e.what()));
        return 1;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    Options options;
    // Options may come in any order; --help prints usage and exits 0 before any application object
    // exists, and any unknown argument prints usage to stderr and exits 1.
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument = argv[i];
        if (argument == "--silent")
            options.silent = true;
        else if (argument == "--uninstall")
            options.uninstall = true;
        else if (argument == "--xscreensaver")
            options.xscreensaver = true;
        else if (argument == "--help" || argument == "-h") {
            QTextStream out(stdout);
            printUsage(out, argv[0]);
            return 0;
        } else {
            QTextStream err(stderr);
            printUsage(err, argv[0]);
            return 1;
        }
    }
    // Kept as a pointer to the base class so one variable covers both cases; a silent run uses a
    // QCoreApplication and so opens no window.
    std::unique_ptr<QCoreApplication> app;
    if (options.silent)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);

    // Started by the first stage from a temporary copy of the runtime, the
    // program's own file is not the installer: the first stage names it.
    QString selfPath = QCoreApplication::applicationFilePath();
    // Once read, the variable is removed from the environment so it is not passed on to programs
    // this one starts.
    if (const QString setupFile = qEnvironmentVariable("GD_SETUP_FILE"); !setupFile.isEmpty()) {
        selfPath = setupFile;
        qunsetenv("GD_SETUP_FILE");
    }
    QFile self(selfPath);
    if (!self.open(QIODevice::ReadOnly)) {
        report(options, QStringLiteral("Cannot read the installer file %1.").arg(self.fileName()));
        return 1;
    }
    const InstallFolders folders = InstallFolders::fromEnvironment();
    // --uninstall wins over installing, whether or not this file carries a payload.
    if (options.uninstall)
        return runUninstall(options, self, folders);
    return runInstall(options, self, folders);
}
