/*
 * Runs the installed video saver inside a given window. prepare() lays a black panel over the
 * window, creates the video show on it and refits the video whenever the panel is resized; start()
 * then plays the project's video by file name from the data folder. start() also starts a tick
 * timer that reports a playback failure and, with VideoLoop, restarts the video at its end; the
 * end-of-show watch stops that timer. prepare() must come before start(), because start(), the
 * tick and fitVideo() all use the show it creates.
 */
#include "playback/videosaversurface.h"

#include "base/failureguard.h"
#include "platform/saverhost.h"
#include "playback/showarea.h"
#include "playback/videoshow.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>


namespace gd {

VideoSaverSurface::VideoSaverSurface(QWidget& window, const SaverRunValues& values)
    : m_window(window), m_values(values)
{
    m_tickTimer.setInterval(VideoShow::TickIntervalMs);
    // The timer is its own context object, so the connection goes away with the surface that owns
    // the timer.
    QObject::connect(&m_tickTimer, &QTimer::timeout, &m_tickTimer, [this] {
        runGuarded("video saver tick", [this] {
            m_video->showFailure();
            if (m_loop)
                m_video->restartAtEnd();
        });
    });
}

VideoSaverSurface::~VideoSaverSurface() = default;

void VideoSaverSurface::prepare()
{
    m_panel = new QWidget(&m_window);
    m_panel->setObjectName(QStringLiteral("videoPanel"));
    QPalette black = m_panel->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_panel->setPalette(black);
    m_panel->setAutoFillBackground(true);
    keepFillingParent(*m_panel);
    m_panel->show();
    m_panel->raise();
    m_video = std::make_unique<VideoShow>(*m_panel);
    // The window takes its final size (the screens, or a host's window) after this.
    keepFollowingResizes(*m_panel, [this] { fitVideo(); });
}

void VideoSaverSurface::fitVideo()
{
    // Does nothing before the first play has made the display widget. In a host's preview the
    // rectangle stays at the fixed 154 x 113, whatever the panel's size.
    if (m_video && m_video->display())
        m_video->player().setDisplayRect(m_values.preview ? PreviewDisplayRect : showArea(m_window));
}

void VideoSaverSurface::start(const ProjectDocument& document)
{
    m_loop = document.VideoLoop;
    const QString path = pathInDataFolder(m_values.dataFolder, document.VideoFile);
    runGuarded("video saver start", [&] {
        m_video->start(path, m_values.preview ? PreviewDisplayRect : showArea(m_window));
    });
    m_tickTimer.start();
    watchForEnd(m_window, SaverKind::VideoMovie, m_values, [this] { m_tickTimer.stop(); });
}

} // namespace gd
