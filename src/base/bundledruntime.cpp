#include "base/bundledruntime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>
#include <dlfcn.h>
#include <mutex>

namespace gd::runtime {

namespace {

const char* const MarkerName = "glimmerdeck-runtime.txt";

struct State {
    std::once_flag once;
    QProcessEnvironment start;
    bool captured = false;
    QString folder;
};

State& state()
{
    static State s;
    return s;
}

// The folder of the libQt6Core this process has mapped: the runtime is the
// folder above it when the marker file is there.
QString folderOfLoadedQt()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&qVersion), &info) == 0 || !info.dli_fname)
        return {};
    const QString libFolder = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath();
    if (QFileInfo(libFolder).fileName() != QLatin1String("lib"))
        return {};
    const QString candidate = QFileInfo(libFolder + QStringLiteral("/..")).canonicalFilePath();
    return QFileInfo::exists(candidate + '/' + QLatin1String(MarkerName)) ? candidate : QString();
}

} // namespace

void prepare()
{
    State& s = state();
    std::call_once(s.once, [&s] {
        s.start = QProcessEnvironment::systemEnvironment();
        s.captured = true;
        s.folder = folderOfLoadedQt();
        if (s.folder.isEmpty())
            return;
        // Only our plugins: a machine's own Qt plugins belong to another Qt.
        const QString plugins = s.folder + QStringLiteral("/plugins");
        QCoreApplication::setLibraryPaths({plugins});
        // Processes of the runtime itself (the web engine's helper) find
        // the plugins and their files through these.
        qputenv("QT_PLUGIN_PATH", QFile::encodeName(plugins));
        const QString webProcess = s.folder + QStringLiteral("/libexec/QtWebEngineProcess");
        if (QFileInfo::exists(webProcess)) {
            qputenv("QTWEBENGINEPROCESS_PATH", QFile::encodeName(webProcess));
            qputenv("QTWEBENGINE_RESOURCES_PATH", QFile::encodeName(s.folder + QStringLiteral("/resources")));
            qputenv("QTWEBENGINE_LOCALES_PATH", QFile::encodeName(s.folder + QStringLiteral("/translations/qtwebengine_locales")));
        }
    });
}

QString folder()
{
    prepare();
    return state().folder;
}

QProcessEnvironment childEnvironment()
{
    prepare();
    return state().start;
}

} // namespace gd::runtime
