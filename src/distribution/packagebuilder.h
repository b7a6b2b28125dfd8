#pragma once

#include "distribution/stagingplan.h"
#include "project/projectdocument.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTimer>
#include <functional>

namespace gd {

Q_DECLARE_LOGGING_CATEGORY(lcDistribution)

// One build of an installer from a staging plan: stages the package, writes
// the installer script, runs the compiler and watches for the installer with
// a 1000 ms timer, then removes the package. The progress dialog and the
// command-line tool drive the same object. Everything runs on the GUI thread;
// the compiler is a separate process started with an argument list.
//
// Reports through signals: progressChanged (20 staged, 40 compiler started,
// 80 installer found, 100 complete), then exactly one of succeeded or failed.
// A failure (any exception while staging included) leaves no package behind
// and names what went wrong.
class PackageBuilder : public QObject {
    Q_OBJECT
public:
    // Writes ProgramFolder/temp_photos/N.jpg and ProgramFolder/3dtemp.dat
    // from the textures; throws Failure when it cannot. The 3D preview's
    // export unless a test replaces it.
    using TextureExporter = std::function<void(const ProjectDocument& document, const QString& programFolder)>;

    static constexpr int TickInterval = 1000;
    // Five minutes of ticks for the compiler to finish.
    static constexpr int CompilerTickLimit = 300;

    explicit PackageBuilder(QObject* parent = nullptr);
    ~PackageBuilder() override;

    void setTextureExport(TextureExporter exportTextures) { m_exportTextures = std::move(exportTextures); }
    // Tests shorten the clock; the build itself keeps the documented values.
    void setTiming(int tickInterval, int compilerTickLimit);

    // Stages the package and starts the compiler; returns at once. A failure
    // while staging is reported through failed() before this returns.
    void start(const StagingPlan& plan, const ProjectDocument& document);
    // Ends a running build at the user's request: the compiler is ended, the
    // package and any installer of this build (whole or partial) are removed,
    // and failed() reports the cancellation. Nothing when no build runs.
    void cancel();
    bool isRunning() const { return m_running; }
    const StagingPlan& plan() const { return m_plan; }

signals:
    void progressChanged(int value);
    void succeeded(const QString& installerPath);
    void failed(const QStringList& message);

private:
    void stage(const ProjectDocument& document);
    void startCompiler();
    void tick();
    void complete();
    void fail(const QStringList& message);
    void removePackage();
    void removeInstaller();
    void endCompiler();
    void clearLeftovers();
    QStringList compilerOutputTail() const;

    StagingPlan m_plan;
    TextureExporter m_exportTextures;
    QTimer m_timer;
    QPointer<QProcess> m_compiler;
    QByteArray m_compilerOutput;
    bool m_running = false;
    bool m_compilerExited = false;
    int m_compilerExitCode = 0;
    bool m_compilerCrashed = false;
    QString m_compilerStartError;
    int m_ticks = 0;
    int m_tickLimit = CompilerTickLimit;
    qint64 m_lastInstallerSize = -1;
};

} // namespace gd
