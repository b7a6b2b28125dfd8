#include "playback/videosaversurface.h"

#include "base/failureguard.h"
#include "platform/saverhost.h"
#include "playback/slidesaversurface.h"
#include "playback/videoshow.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace gd {

VideoSaverSurface::VideoSaverSurface(QWidget& window, const SaverRunValues& values)
    : m_window(window), m_values(values)
{
    m_watchTimer.setInterval(20);
    QObject::connect(&m_watchTimer, &QTimer::timeout, &m_watchTimer,
                     [this] { runGuarded("video saver watch", [this] { watch(); }); });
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
}

void VideoSaverSurface::start(const ProjectDocument& document)
{
    QRect displayRect = PreviewDisplayRect;
    if (!m_values.preview) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        displayRect = QRect(QPoint(0, 0), screen ? screen->geometry().size() : m_window.size());
    }
    m_loop = document.VideoLoop;
    const QString path = pathInDataFolder(m_values.dataFolder, document.VideoFile);
    runGuarded("video saver start", [&] { m_video->start(path, displayRect); });
    m_watchTimer.start();
    // Keys and buttons; the movement rule is the watch timer's, measured from
    // the start position, so the input watch's own movement rule is off.
    m_inputWatch = std::make_unique<SaverInputWatch>(m_window, m_values, std::numeric_limits<int>::max(),
                                                     SaverInputWatch::MoveAction::RequestClose);
}

void VideoSaverSurface::watch()
{
    if (!m_values.preview && m_values.exitOnMouse && m_video->mouseMovedAway(QCursor::pos())) {
        m_watchTimer.stop(); // stays stopped if the request is not granted
        requestHostClose(&m_window);
        return;
    }
    m_video->showFailure();
    if (m_loop)
        m_video->restartAtEnd();
}

} // namespace gd
