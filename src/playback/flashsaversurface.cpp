#include "playback/flashsaversurface.h"

#include "platform/flashplayer.h"
#include "platform/saverhost.h"
#include "playback/flashmovie.h"
#include "playback/showarea.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

Q_LOGGING_CATEGORY(lcFlashSaver, "glimmerdeck.flash.saver", QtWarningMsg)

namespace gd {

FlashSaverSurface::FlashSaverSurface(QWidget* window, const SaverRunValues& values)
    : m_window(window), m_values(values)
{
}

FlashSaverSurface::~FlashSaverSurface() = default;

void FlashSaverSurface::prepare()
{
    m_panel = new QWidget(m_window);
    m_panel->setObjectName(QStringLiteral("flashPanel"));
    m_panel->setStyleSheet(QStringLiteral("#flashPanel { background: black; }"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // The movie's view draws with OpenGL, and Qt re-creates a window that
    // gains such a child: an embedded window ("/p") would lose its host.
    QWindow* host = m_window->windowHandle() ? m_window->windowHandle()->parent() : nullptr;
    const QRect placed = m_window->geometry();
    QString error;
    m_player = FlashPlayerLibrary::createPlayer(m_panel, &error);
    if (m_player && host) {
        m_window->winId();
        if (m_window->windowHandle()->parent() != host) {
            m_window->windowHandle()->setParent(host);
            m_window->setGeometry(placed);
        }
    }
    if (m_player) {
        layout->addWidget(m_player->widget());
    } else {
        // Said on the saver's own black screen: a message box would stop the
        // start-up of a full-screen saver, and a host's preview area has no
        // room for one. The exit rules still apply.
        qCWarning(lcFlashSaver) << error;
        auto* notice = new QLabel(
            QStringLiteral("The Flash player is not installed correctly, so this screensaver cannot play its movie.\n%1")
                .arg(error),
            m_panel);
        notice->setObjectName(QStringLiteral("flashPlayerMissing"));
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        notice->setStyleSheet(QStringLiteral("color: #c0c0c0; background: transparent;"));
        layout->addWidget(notice);
    }
    keepFollowingResizes(*m_window, [this] { fillWindow(); });
    m_panel->show();
    m_panel->raise();
}

void FlashSaverSurface::start(const ProjectDocument& document)
{
    m_panel->setCursor(Qt::BlankCursor);
    fillWindow();
    if (m_player) {
        m_player->setCursorHidden(true);
        startFlashMovie(*m_player, installedMoviePath(m_values.dataFolder, document.FlashMovie), document);
    }
    // A refused request would leave the movie stopped.
    watchForEnd(*m_window, SaverKind::FlashMovie, m_values, [this] {
        if (m_player)
            m_player->StopPlay();
    });
}

void FlashSaverSurface::activate()
{
    m_panel->setCursor(Qt::BlankCursor);
    if (m_player)
        m_player->setCursorHidden(true);
    fillWindow();
    m_panel->show();
    m_panel->raise();
    m_panel->update();
}

void FlashSaverSurface::fillWindow()
{
    if (m_panel)
        m_panel->setGeometry(showArea(*m_window));
}

} // namespace gd
