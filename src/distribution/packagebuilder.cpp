#include "distribution/packagebuilder.h"

#include "base/bundledruntime.h"
#include "base/failure.h"
#include "base/folders.h"
#include "base/linefile.h"
#include "distribution/distributionchecks.h"
#include "imaging/pictureformatregistry.h"
#include "playback/textureexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace gd {

Q_LOGGING_CATEGORY(lcDistribution, "glimmerdeck.distribution", QtWarningMsg)

namespace {

// Enough of the compiler's output to show its message without flooding the box.
constexpr qsizetype kMaxCompilerOutput = 64 * 1024;
constexpr int kShownOutputLines = 12;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A package file is only read, once, by the compiler: a hard link gives it
// the bytes of a copy without writing them again (a slide show can hold a
// gigabyte of photos). Another file system, or a link the system refuses,
// gets a byte copy. Like the copy, a link never replaces a file already
// there: false and *taken then, and the file stays.
bool linkOrCopy(const QString& source, const QString& target, bool* taken, QString* error)
{
    *taken = false;
    if (::linkat(AT_FDCWD, QFile::encodeName(source).constData(), AT_FDCWD, QFile::encodeName(target).constData(),
                 AT_SYMLINK_FOLLOW) == 0)
        return true;
    if (errno == EEXIST) {
        *taken = true;
        return false;
    }
    QFile file(source);
    if (file.copy(target))
        return true;
    *error = file.errorString();
    return false;
}

// The folder must exist and take new files.
bool isWritableFolder(const QString& folder)
{
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

} // namespace

PackageBuilder::PackageBuilder(QObject* parent) : QObject(parent)
{
    // As before a 3D preview, with this machine's screen size in "3dtemp.dat".
    m_exportTextures = [](const ProjectDocument& document, const QString& programFolder) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        gd::TextureExport::run(document, programFolder, screen ? screen->size() : QSize(),
                           PictureFormatRegistry::instance());
    };
    m_timer.setInterval(TickInterval);
    connect(&m_timer, &QTimer::timeout, this, &PackageBuilder::tick);
}

PackageBuilder::~PackageBuilder()
{
    if (m_compiler && m_compiler->state() != QProcess::NotRunning) {
        m_compiler->kill();
        m_compiler->waitForFinished(2000);
    }
}

void PackageBuilder::setTiming(int tickInterval, int compilerTickLimit)
{
    m_timer.setInterval(tickInterval);
    m_tickLimit = compilerTickLimit;
}

void PackageBuilder::start(const StagingPlan& plan, const ProjectDocument& document)
{
    m_plan = plan;
    m_running = true;
    m_ticks = 0;
    m_lastInstallerSize = -1;
    m_compilerOutput.clear();
    m_compilerExited = false;
    m_compilerCrashed = false;
    m_compilerExitCode = 0;
    m_compilerStartError.clear();
    // Whatever stops the staging ends the build with its message: a build
    // left running would hold the progress window open for good.
    QString problem;
    try {
        stage(document);
    } catch (const std::bad_alloc&) {
        problem = QStringLiteral("There is not enough memory (a picture may be too large).");
    } catch (const std::exception& failure) {
        problem = QString::fromStdString(failure.what());
    } catch (...) {
        problem = QStringLiteral("An unexpected error stopped the staging.");
    }
    if (!problem.isNull()) {
        fail({QStringLiteral("The installer cannot be built:"), problem});
        return;
    }
    startCompiler();
}

void PackageBuilder::cancel()
{
    if (!m_running)
        return;
    m_timer.stop();
    endCompiler();
    m_running = false;
    removePackage();
    removeInstaller();
    qCDebug(lcDistribution) << "build cancelled";
    emit failed({QStringLiteral("The build was cancelled; no installer was made.")});
}

void PackageBuilder::endCompiler()
{
    if (m_compiler && m_compiler->state() != QProcess::NotRunning) {
        m_compiler->kill();
        m_compiler->waitForFinished(2000);
    }
}

// The installer of this build, whole or half-written: the compiler writes it
// under a hidden temporary name (".TITLE_setup.exe.XXXXXX") that a killed
// compiler leaves behind.
void PackageBuilder::removeInstaller()
{
    if (m_plan.InstallerPath.isEmpty())
        return;
    const QFileInfo installer(m_plan.InstallerPath);
    if (installer.exists() || installer.isSymLink())
        QFile::remove(m_plan.InstallerPath);
    const QDir folder = installer.absoluteDir();
    const QString partial = QStringLiteral(".") + installer.fileName() + QStringLiteral(".");
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.size() == partial.size() + 6 && name.startsWith(partial))
            QFile::remove(folder.filePath(name));
    }
}

void PackageBuilder::stage(const ProjectDocument& document)
{
    const StagingPlan& p = m_plan;
    // Checked before anything is written, so a refusal leaves nothing behind.
    // The title names folders that are cleared below: it must be one plain name.
    if (const QStringList refusal = titleRefusal(p.settings.Title); !refusal.isEmpty())
        throw Failure(refusal.join(QLatin1Char(' ')));
    if (!isWritableFolder(p.ProgramFolder))
        throw Failure(QStringLiteral("The program folder %1 is not writable.").arg(native(p.ProgramFolder)));
    if (!QFileInfo(p.CompilerPath).isExecutable())
        throw Failure(QStringLiteral("The installer compiler %1 is missing.").arg(native(p.CompilerPath)));
    if (!QDir().mkpath(p.OutputFolder) || !isWritableFolder(p.OutputFolder))
        throw Failure(QStringLiteral("The output folder %1 is not writable.").arg(native(p.OutputFolder)));

    if (p.exportTextures) {
        m_exportTextures(document, p.ProgramFolder);
    }
    writeLines(p.NotePath, p.noteLines);

    if (!QDir().mkpath(p.StagingFolder))
        throw Failure(QStringLiteral("Cannot create the folder %1.").arg(native(p.StagingFolder)));
    clearLeftovers();
    if (!QFile::copy(p.SaverExecutable, p.StagedExecutable))
        throw Failure(QStringLiteral("Cannot copy %1 to %2.").arg(native(p.SaverExecutable), native(p.StagedExecutable)));
    if (!QDir().mkdir(p.PackageFolder))
        throw Failure(QStringLiteral("Cannot create the folder %1.").arg(native(p.PackageFolder)));

    for (const FileCopy& copy : p.packageCopies) {
        // A copy never overwrites; a missing source or a taken name is passed
        // over. A copy that fails otherwise (a full disk) stops the build.
        if (!QFileInfo(copy.source).isFile() || QFileInfo::exists(copy.target))
            continue;
        QString error;
        bool taken = false;
        if (!linkOrCopy(copy.source, copy.target, &taken, &error)) {
            if (taken)
                continue;
            if (QFileInfo::exists(copy.target))
                QFile::remove(copy.target);
            throw Failure(QStringLiteral("Cannot copy %1 to %2: %3").arg(native(copy.source), native(copy.target), error));
        }
    }
    emit progressChanged(20);
    SaverSettingsFile::write(joinPath(p.PackageFolder, QString::fromLatin1(SaverSettingsFile::FileName)), p.settings);

    writeLines(p.ScriptPath, p.scriptLines);
    emit progressChanged(40);
}

// A package, staged executable or installer of the same title left by an
// earlier build would otherwise block or fool this one.
void PackageBuilder::clearLeftovers()
{
    const QFileInfo package(m_plan.PackageFolder);
    if (package.isSymLink() || package.isFile())
        QFile::remove(m_plan.PackageFolder);
    else if (package.isDir())
        QDir(m_plan.PackageFolder).removeRecursively();
    if (QFileInfo(m_plan.StagedExecutable).exists() || QFileInfo(m_plan.StagedExecutable).isSymLink())
        QFile::remove(m_plan.StagedExecutable);
    if (QFileInfo(m_plan.InstallerPath).exists() || QFileInfo(m_plan.InstallerPath).isSymLink())
        QFile::remove(m_plan.InstallerPath);
    if (QFileInfo::exists(m_plan.InstallerPath))
        throw Failure(QStringLiteral("Cannot replace the installer %1.").arg(native(m_plan.InstallerPath)));
}

void PackageBuilder::startCompiler()
{
    auto* compiler = new QProcess(this);
    m_compiler = compiler;
    compiler->setProcessChannelMode(QProcess::MergedChannels);
    compiler->setProcessEnvironment(runtime::childEnvironment());
    connect(compiler, &QProcess::readyRead, this, [this, compiler] {
        m_compilerOutput += compiler->readAll();
        if (m_compilerOutput.size() > kMaxCompilerOutput)
            m_compilerOutput = m_compilerOutput.right(kMaxCompilerOutput);
    });
    connect(compiler, &QProcess::finished, this, [this, compiler](int exitCode, QProcess::ExitStatus status) {
        m_compilerOutput += compiler->readAll();
        m_compilerExited = true;
        m_compilerExitCode = exitCode;
        m_compilerCrashed = status == QProcess::CrashExit;
        // The compiler has exited, so the installer cannot grow any more: its
        // size now and at a tick right after is the stable size of two
        // observations, without waiting a whole timer interval for it.
        const QFileInfo installer(m_plan.InstallerPath);
        if (installer.exists())
            m_lastInstallerSize = installer.size();
        QTimer::singleShot(0, this, &PackageBuilder::tick);
    });
    connect(compiler, &QProcess::errorOccurred, this, [this, compiler](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            m_compilerExited = true;
            m_compilerStartError = compiler->errorString();
        }
    });
    qCDebug(lcDistribution) << "compiler" << m_plan.CompilerPath << m_plan.ScriptPath;
    compiler->start(m_plan.CompilerPath, {m_plan.ScriptPath});
    m_timer.start();
}

void PackageBuilder::tick()
{
    if (!m_running)
        return;
    ++m_ticks;
    if (!m_compilerStartError.isEmpty()) {
        fail({QStringLiteral("The installer compiler could not be started:"), native(m_plan.CompilerPath),
              m_compilerStartError});
        return;
    }
    if (m_compilerExited && (m_compilerCrashed || m_compilerExitCode != 0)) {
        QStringList message{m_compilerCrashed
                                ? QStringLiteral("The installer compiler stopped unexpectedly.")
                                : QStringLiteral("The installer compiler failed (exit status %1).").arg(m_compilerExitCode)};
        fail(message + compilerOutputTail());
        return;
    }
    if (!m_compilerExited && m_ticks >= m_tickLimit) {
        endCompiler();
        removeInstaller();
        fail(QStringList{QStringLiteral("The installer compiler did not finish within 5 minutes.")}
             + compilerOutputTail());
        return;
    }
    const QFileInfo installer(m_plan.InstallerPath);
    if (!installer.exists()) {
        if (m_compilerExited)
            fail(QStringList{QStringLiteral("The installer compiler finished without making %1.")
                                 .arg(native(m_plan.InstallerPath))}
                 + compilerOutputTail());
        return;
    }
    emit progressChanged(80);
    // Complete: the compiler has exited and the file no longer grows.
    const qint64 size = installer.size();
    const bool stable = size == m_lastInstallerSize;
    m_lastInstallerSize = size;
    if (!m_compilerExited || !stable)
        return;
    complete();
}

void PackageBuilder::complete()
{
    m_timer.stop();
    m_running = false;
    emit progressChanged(100);
    removePackage();
    emit succeeded(m_plan.InstallerPath);
}

void PackageBuilder::fail(const QStringList& message)
{
    m_timer.stop();
    endCompiler();
    m_running = false;
    removePackage();
    qCDebug(lcDistribution) << "build failed:" << message;
    emit failed(message);
}

void PackageBuilder::removePackage()
{
    const StagingPlan& p = m_plan;
    if (p.StagingFolder.isEmpty())
        return;
    QFile::remove(p.ScriptPath);
    QFile::remove(p.StagedExecutable);
    for (const QString& name : p.packageRemovals)
        QFile::remove(joinPath(p.PackageFolder, name));
    // Only empty folders go; anything else in them stays.
    QDir().rmdir(p.PackageFolder);
    QDir().rmdir(p.StagingFolder);
}

QStringList PackageBuilder::compilerOutputTail() const
{
    QStringList lines = QString::fromUtf8(m_compilerOutput).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    if (lines.size() > kShownOutputLines)
        lines = lines.mid(lines.size() - kShownOutputLines);
    return lines;
}

} // namespace gd
