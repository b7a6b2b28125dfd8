#include "playback/fullscreenpreview.h"

#include "base/failureguard.h"
#include "platform/userdialogs.h"
#include "project/projectdocument.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHideEvent>
#include <QScreen>

namespace gd {

FullScreenPreview::FullScreenPreview(const QString& objectName, int musicIntervalMs, const ShowEndRules& rules,
                                     std::unique_ptr<Show> show, QWidget* parent)
    : QWidget(parent), m_rules(rules), m_show(std::move(show)), m_music(musicIntervalMs, this), m_endWatch(*this)
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Glimmerdeck"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    m_tick.setInterval(Show::TickIntervalMs);
    connect(&m_tick, &QTimer::timeout, this, [this] { runGuarded("preview tick", [this] { m_show->tick(); }); });
}

FullScreenPreview::~FullScreenPreview() = default;

bool FullScreenPreview::prepareShow()
{
    if (!m_show)
        return false;
    ShowStage stage;
    stage.surface = this;
    QStringList refusal;
    if (m_show->prepare(stage, &refusal))
        return true;
    if (!refusal.isEmpty())
        UserDialogs::instance().warning(nullptr, refusal);
    return false;
}

void FullScreenPreview::runPreview(const ProjectDocument& document)
{
    if (m_showing || isVisible() || !prepareShow())
        return;

    // Every monitor: the kind draws into each monitor's part of the window
    // (showarea.h).
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->virtualGeometry() : QRect(0, 0, 1024, 768);
    const QRect place = showGeometry(area);
    // Without a window manager a bare full-screen request leaves the window
    // small, so the place is set first. A window larger than the screen, or
    // over several monitors, cannot take the full-screen state (it is one
    // monitor's) and is shown as it is.
    setGeometry(place);
    m_showing = true;
    if (place == area && QGuiApplication::screens().size() == 1)
        showFullScreen();
    else
        show();
    raise();
    activateWindow();
    setFocus();

    runGuarded("preview start", [&] { m_show->start(document); });
    if (!m_showing) // ended while it started
        return;
    m_endWatch.start(m_rules, [this](ShowEnd end) { showEnded(end); });
    m_tick.start();
    runGuarded("preview music", [&] { m_music.start(document.MusicFiles, document.RestartMusic); });

    if (!m_showing) // ended while it started
        return;
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec();
    m_modalLoop = nullptr;
}

void FullScreenPreview::showEnded(ShowEnd end)
{
    if (end == ShowEnd::WindowHidden)
        return finishShow();
    // Iconified by the window system: a preview left there would keep the
    // editor blocked and refuse the next preview, so it closes.
    if (end == ShowEnd::WindowIconified) {
        finishShow();
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    close();
}

void FullScreenPreview::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    finishShow(); // however it was hidden, the show is over
}

void FullScreenPreview::finishShow()
{
    if (!m_showing)
        return;
    m_showing = false;
    m_endWatch.stop();
    m_tick.stop();
    runGuarded("preview stop", [this] { m_show->stop(); });
    runGuarded("preview music stop", [this] { m_music.stop(); });
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace gd
