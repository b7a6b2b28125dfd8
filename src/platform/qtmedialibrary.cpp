#include "platform/qtmedialibrary.h"

#include "platform/mediastartup.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace gd {

namespace {

constexpr char FileName[] = "libgdqtmedia.so";

struct Loaded {
    std::once_flag once;
    const QtMediaLibrary* library = nullptr;
    QString error;
    std::atomic<bool> open{false};
};

Loaded& loaded()
{
    static Loaded l;
    return l;
}

void* openPart(QString* error)
{
    // By file name first: the loader then searches the RUNPATH of the object
    // calling dlopen, which is the bundled runtime's lib folder for the
    // program and its tool. Programs that run from the build tree (tests,
    // benchmarks) find it where the build puts it.
    if (void* handle = dlopen(FileName, RTLD_NOW | RTLD_LOCAL))
        return handle;
    const QString first = QString::fromLocal8Bit(dlerror());
#ifdef GD_QT_MEDIA_BUILD_FILE
    if (void* handle = dlopen(GD_QT_MEDIA_BUILD_FILE, RTLD_NOW | RTLD_LOCAL))
        return handle;
#endif
    *error = first;
    return nullptr;
}

} // namespace

const QtMediaLibrary* qtMediaLibrary(QString* error)
{
    Loaded& l = loaded();
    std::call_once(l.once, [&l] {
        mediastartup::chooseGStreamerBackend();
        QString why;
        void* handle = openPart(&why);
        if (handle) {
            const auto entry = reinterpret_cast<GdQtMediaEntry>(dlsym(handle, GD_QT_MEDIA_ENTRY));
            const QtMediaLibrary* library = entry ? entry() : nullptr;
            if (library && library->version == QtMediaLibrary::Version)
                l.library = library;
            else
                why = QStringLiteral("%1 is of another version").arg(QLatin1String(FileName));
        }
        if (!l.library)
            l.error = QStringLiteral("Qt Multimedia cannot be loaded: %1").arg(why);
        l.open = l.library != nullptr;
    });
    if (!l.library && error)
        *error = l.error;
    return l.library;
}

bool qtMediaLibraryLoaded()
{
    return loaded().open;
}

} // namespace gd
