// The Flash player backend: Ruffle's web build in a Qt WebEngine view,
// loaded as a plugin the first time a Flash movie is needed. Everything stays
// offline: the page may read local files only, and Ruffle is told to allow
// no networking.

#include "platform/flashplayer.h"
#include "swf/swfheader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QProcess>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <malloc.h>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRuffle, "glimmerdeck.flash", QtWarningMsg)

// The web engine's set-up of Qt's shared OpenGL context. A program that
// links the web engine runs it before its application object exists (with
// Qt::AA_ShareOpenGLContexts); ours loads the engine later, as a plugin, and
// runs it when the plugin is loaded.
namespace QtWebEngineCore {
Q_DECL_IMPORT void initialize();
}

namespace gd {

namespace {

// The Flash player version Ruffle reports to movies.
constexpr int EmulatedFlashVersion = 32;

// Movies up to this size travel with the load call, which saves the page a
// file request through the browser side (hundreds of milliseconds while the
// GUI thread is busy); larger ones the page reads itself.
constexpr qint64 InlineMovieLimit = 16 * 1024 * 1024;

// Whether an OpenGL renderer of this name is a software rasteriser (or none).
bool softwareRenderer(const QByteArray& renderer)
{
    const QByteArray name = renderer.trimmed().toLower();
    return name.isEmpty() || name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast")
           || name.contains("software rasterizer");
}

// Whether OpenGL here is a software rasteriser (or missing), as on a virtual
// X server or a machine without a graphics driver, asked of a context made
// in this process.
bool softwareOpenGL()
{
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext context;
    if (!context.create() || !context.makeCurrent(&surface))
        return true;
    const auto* renderer = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray name(renderer ? renderer : "");
    context.doneCurrent();
    qCDebug(lcRuffle) << "OpenGL renderer" << name;
    return softwareRenderer(name);
}

// The same question asked of the probe beside the plugin, in a process of its
// own, so that OpenGL is loaded here only when the view will compose with it.
// Nothing when the probe cannot tell (missing, crashed, hung).
std::optional<bool> softwareOpenGLOutside(const QString& folder)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    probe.setStandardErrorFile(QProcess::nullDevice());
    probe.start(QDir(folder).filePath(QStringLiteral("gdglprobe")), {}, QIODevice::ReadOnly);
    if (!probe.waitForFinished(10000)) {
        qCInfo(lcRuffle) << "the OpenGL probe did not answer:" << probe.errorString();
        probe.kill();
        probe.waitForFinished(1000);
        return std::nullopt;
    }
    if (probe.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // Exit status 1: the display offers no OpenGL at all.
    const QByteArray name = probe.exitCode() == 0 ? probe.readAllStandardOutput() : QByteArray();
    qCDebug(lcRuffle) << "OpenGL renderer (probe)" << name.trimmed();
    return softwareRenderer(name);
}

// The web engine set up for one trusted local page in one view, for a saver
// that may play for hours: one renderer process, the audio service inside
// the program (the network service already is; there is no GPU process, the
// view is composed in the program), no zygote for unsandboxed helpers since
// none is left, and Ruffle's 14 MB WebAssembly core compiled function by
// function as the movie calls them rather than all at once. Together about
// 90 MB less (PSS) than the engine's defaults while a movie plays. Only as
// root, where the sandbox cannot run, the zygote goes too.
QByteArray lightEngineFlags(bool root)
{
    QByteArray flags = "--renderer-process-limit=1 --disable-features=AudioServiceOutOfProcess "
                       "--no-unsandboxed-zygote --js-flags=--wasm-lazy-compilation";
    if (root)
        flags += " --no-sandbox --no-zygote";
    return flags;
}

// glibc's allocator for the web engine's helper processes: the renderer
// running Ruffle allocates and frees large blocks as a movie plays, and
// glibc keeps freed blocks inside its arenas, resident, unless they were
// mapped on their own, which then go back to the system at once. Mapping
// every block from 32 kB on (glibc's threshold slides from 128 kB up to
// 32 MB) keeps the renderer 65-100 MB smaller while a movie plays. The
// helpers read it when they start; set before the web engine starts any
// thread (changing the environment later could race with their reads), it
// would stay for programs started later, so only a process dedicated to the
// movie (an installed saver, which starts none) sets it; the editor's short
// previews do without. A value the user set is kept.
void tuneHelperAllocator()
{
    if (!qEnvironmentVariableIsSet("MALLOC_MMAP_THRESHOLD_"))
        qputenv("MALLOC_MMAP_THRESHOLD_", "32768");
    if (!qEnvironmentVariableIsSet("MALLOC_TRIM_THRESHOLD_"))
        qputenv("MALLOC_TRIM_THRESHOLD_", "131072");
}

// A process that only plays a movie keeps, for as long as it runs, the pages
// of code and read-only data that starting it touched: the dynamic linker's
// tables, start-up code, and the neighbours the kernel maps with every page
// it faults in. Once the movie plays, those of its own mapped files are handed
// back to the kernel (written nowhere: clean pages are dropped, and what is
// still used comes back at the next touch; pages another process maps are
// left alone), and so are the free blocks of the allocator. About 25 MB while
// a movie plays at full-screen size, of which a few MB come back.
void releaseStartUpPages()
{
#if defined(Q_OS_LINUX) && defined(MADV_PAGEOUT)
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return;
    qint64 advised = 0;
    // address-range permissions offset device inode path
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].startsWith('/'))
            continue;
        // Code and read-only data of mapped files, never writable or shared mappings.
        if (fields[1] != "r-xp" && fields[1] != "r--p")
            continue;
        const QList<QByteArray> range = fields[0].split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (!startOk || !endOk || end <= start)
            continue;
        // Only a hint: pages are reclaimed, never lost, and a range that went
        // away meanwhile is refused harmlessly.
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) == 0)
            advised += qint64(end - start);
    }
    malloc_trim(0);
    qCDebug(lcRuffle) << "start-up pages handed back from" << advised / 1024 << "kB of mappings";
#endif
}

// Lets the page read local files and its own scripts; nothing goes out.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data") && scheme != QLatin1String("blob")) {
            qCInfo(lcRuffle) << "blocked" << info.requestUrl().toString();
            info.block(true);
        }
    }
};

class QuietPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (level == ErrorMessageLevel)
            qCWarning(lcRuffle).noquote() << source << line << message;
        else
            qCDebug(lcRuffle).noquote() << source << line << message;
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        // The player page is the only page; a movie cannot navigate away.
        return !isMainFrame || url.scheme() == QLatin1String("file");
    }
};

// One off-the-record profile for every player of the process.
QWebEngineProfile* offlineProfile()
{
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile(); // no storage name: nothing is written to disk
        p->setUrlRequestInterceptor(new OfflineInterceptor(p));
        p->setHttpCacheType(QWebEngineProfile::NoCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setSpellCheckEnabled(false);
        QWebEngineSettings* s = p->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        s->setAttribute(QWebEngineSettings::ShowScrollBars, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
        s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
        return p;
    }();
    return profile;
}

class RufflePlayer : public QWidget, public FlashPlayer {
public:
    RufflePlayer(const QString& folder, bool dedicatedProcess, QWidget* parent)
        : QWidget(parent), m_dedicatedProcess(dedicatedProcess)
    {
        setObjectName(QStringLiteral("flashPlayer"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(this);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        // Files dropped on the movie go to the page around it, which opens them;
        // the web view would take them itself.
        m_view->setAcceptDrops(false);
        m_page = new QuietPage(offlineProfile(), m_view);
        m_page->setBackgroundColor(Qt::black);
        m_view->setPage(m_page);
        layout->addWidget(m_view);
        connect(m_page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
            if (!ok) {
                qCWarning(lcRuffle) << "the player page did not load";
                return;
            }
            m_pageReady = true;
            qCDebug(lcRuffle) << "player page ready";
            for (const QString& script : std::exchange(m_pending, {}))
                m_page->runJavaScript(script);
        });
        m_page->load(QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("player.html"))));
    }

    ~RufflePlayer() override
    {
        // A page must not outlive its view's teardown; the shared profile
        // lives for the whole run.
        delete m_page;
    }

    QWidget* widget() override { return this; }

    QString Movie() const override { return m_movie; }
    void setMovie(const QString& path) override
    {
        m_movie = path;
        m_frames = 0;
        try {
            m_frames = readSwfHeaderFile(path).frameCount;
        } catch (const std::exception&) {
        }
        m_needsLoad = true;
        m_movieSent = false;
    }

    bool Loop() const override { return m_loop; }
    void setLoop(bool loop) override { change(m_loop, loop); }
    bool Menu() const override { return m_menu; }
    void setMenu(bool menu) override { change(m_menu, menu); }
    QString Quality2() const override { return m_quality; }
    void setQuality2(const QString& quality) override
    {
        if (quality.compare(QLatin1String("High"), Qt::CaseInsensitive) == 0)
            change(m_quality, QStringLiteral("High"));
        else if (quality.compare(QLatin1String("Low"), Qt::CaseInsensitive) == 0)
            change(m_quality, QStringLiteral("Low"));
    }
    int BackgroundColor() const override { return m_background; }
    void setBackgroundColor(int colour) override { change(m_background, colour < 0 ? -1 : colour & 0xffffff); }

    void Play() override
    {
        if (m_needsLoad)
            load(true);
        else
            call(QStringLiteral("glimmerdeck.play()"));
        m_playing = true;
    }
    void Stop() override { StopPlay(); }
    void StopPlay() override
    {
        call(QStringLiteral("glimmerdeck.pause()"));
        m_playing = false;
    }
    void Rewind() override
    {
        if (m_playing)
            load(true);
        else
            m_needsLoad = true;
    }
    bool Playing() const override { return m_playing; }
    void setPlaying(bool playing) override { playing ? Play() : StopPlay(); }
    int TotalFrames() const override { return m_frames; }
    int FlashVersion() const override { return EmulatedFlashVersion; }

    void setCursorHidden(bool hidden) override
    {
        setCursor(hidden ? Qt::BlankCursor : Qt::ArrowCursor);
        call(QStringLiteral("glimmerdeck.setCursorHidden(%1)").arg(hidden ? "true" : "false"));
    }

private:
    template <typename T>
    void change(T& field, const T& value)
    {
        if (field != value) {
            field = value;
            m_needsLoad = true;
        }
    }

    void load(bool play)
    {
        m_needsLoad = false;
        if (m_movie.isEmpty())
            return;
        if (m_frames == 0) {
            // Not a movie the player can show: only the background stays.
            call(QStringLiteral("glimmerdeck.clear()"));
            return;
        }
        QJsonObject options{
            {QStringLiteral("loop"), m_loop},
            {QStringLiteral("menu"), m_menu},
            {QStringLiteral("quality"), m_quality.toLower()},
            {QStringLiteral("background"), m_background},
            {QStringLiteral("play"), play},
        };
        // The page keeps the bytes of the last movie: a rewind or an option
        // change sends none, a movie set again is read again.
        if (!m_movieSent) {
            QFile file(m_movie);
            if (QFileInfo(file).size() <= InlineMovieLimit && file.open(QIODevice::ReadOnly))
                options.insert(QStringLiteral("data"), QString::fromLatin1(file.readAll().toBase64()));
            else
                options.insert(QStringLiteral("reread"), true);
            m_movieSent = true;
        }
        const QString url = QString::fromUtf8(
            QJsonDocument::fromVariant(QVariantList{QUrl::fromLocalFile(m_movie).toString(QUrl::FullyEncoded)})
                .toJson(QJsonDocument::Compact));
        // url is a one-element JSON array: its text is a safe JavaScript literal.
        call(QStringLiteral("glimmerdeck.load(%1[0], %2)")
                 .arg(url, QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))));
        // Once per process, when the first movie has been playing a while:
        // by then the web engine has started and the movie runs its loop.
        static bool releaseScheduled = false;
        if (play && m_dedicatedProcess && !std::exchange(releaseScheduled, true))
            QTimer::singleShot(std::chrono::seconds(20), this, &releaseStartUpPages);
    }

    void call(const QString& script)
    {
        qCDebug(lcRuffle) << "call" << script;
        if (m_pageReady)
            m_page->runJavaScript(script);
        else
            m_pending.append(script);
    }

    const bool m_dedicatedProcess;
    QWebEngineView* m_view = nullptr;
    QWebEnginePage* m_page = nullptr;
    bool m_pageReady = false;
    QStringList m_pending;

    QString m_movie;
    int m_frames = 0;
    bool m_loop = true;
    bool m_menu = true;
    QString m_quality = QStringLiteral("High");
    int m_background = -1;
    bool m_playing = false;
    bool m_needsLoad = true;
    bool m_movieSent = false;
};

} // namespace

class RuffleBackend : public QObject, public FlashPlayerBackend {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID GD_FLASH_PLAYER_BACKEND_IID)
    Q_INTERFACES(gd::FlashPlayerBackend)

public:
    FlashPlayer* createPlayer(const QString& folder, QWidget* parent, bool dedicatedProcess) override
    {
        if (!m_engineReady) {
            setUpEngine(folder, dedicatedProcess);
            m_engineReady = true;
        }
        return new RufflePlayer(folder, dedicatedProcess, parent);
    }

private:
    // Before the first view: the web engine reads all of this when it starts.
    static void setUpEngine(const QString& folder, bool dedicatedProcess)
    {
        // The web engine's sandbox cannot run as root; everyone else keeps it.
        const bool root = geteuid() == 0;
        if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) {
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", lightEngineFlags(root));
        } else if (root) {
            QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
            if (!flags.contains("--no-sandbox"))
                qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
        }
        // Without a graphics driver, composing the web view through OpenGL
        // (a software rasteriser then) holds every frame back by 70-100 ms
        // at full-screen size; Qt Quick's own software renderer does not.
        // A process with no other use for OpenGL then needs none at all:
        // on X the probe asks from outside, and OpenGL is kept unloaded.
        bool software = false;
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
            std::optional<bool> outside;
            if (dedicatedProcess && QGuiApplication::platformName() == QLatin1String("xcb"))
                outside = softwareOpenGLOutside(folder);
            software = outside ? *outside : softwareOpenGL();
        }
        if (software) {
            qCInfo(lcRuffle) << "software OpenGL: the web view is composed in software";
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
            if (dedicatedProcess)
                keepOpenGLUnloaded();
        }
        if (dedicatedProcess)
            tuneHelperAllocator();
        QtWebEngineCore::initialize();
    }

    // The web engine's set-up makes a shared OpenGL context even for views
    // composed in software, which would load the rasteriser for nothing. X's
    // platform decides once, the first time it is asked, whether it offers
    // OpenGL: asked now with its OpenGL integration switched off, it offers
    // none, and that context is never made. The switch is taken back at once,
    // before the web engine starts any thread, so that programs started later
    // do not inherit it.
    static void keepOpenGLUnloaded()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb") || qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
            return;
        qputenv("QT_XCB_GL_INTEGRATION", "none");
        QOpenGLContext::supportsThreadedOpenGL();
        qunsetenv("QT_XCB_GL_INTEGRATION");
    }

    bool m_engineReady = false;
};

} // namespace gd

#include "ruffleplayer.moc"
