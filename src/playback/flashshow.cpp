#include "playback/flashshow.h"

#include "platform/flashplayer.h"
#include "playback/showarea.h"
#include "project/installedproject.h"
#include "project/projectdocument.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QWidget>
#include <QWindow>

Q_LOGGING_CATEGORY(lcFlashShow, "glimmerdeck.flash.saver", QtWarningMsg)

namespace gd {

FlashShow::FlashShow() = default;
FlashShow::~FlashShow() = default;

bool FlashShow::prepare(const ShowStage& stage, QStringList* refusal)
{
    m_stage = stage;
    if (!m_player && !m_playerFailed)
        createPlayer(refusal);
    if (!m_player)
        return false;
    if (m_followed != stage.surface) {
        m_followed = stage.surface;
        keepFollowingResizes(*stage.surface->window(), [this] { fitPlayer(); });
    }
    stage.surface->setCursor(Qt::BlankCursor);
    m_player->setCursorHidden(true);
    m_player->widget()->show();
    return true;
}

void FlashShow::createPlayer(QStringList* refusal)
{
    QWidget* surface = m_stage.surface;
    QWidget* window = surface->window();
    // The movie's view draws with OpenGL, and Qt re-creates a window that
    // gains such a child: an embedded window ("/p") would lose its host.
    QWindow* host = window->windowHandle() ? window->windowHandle()->parent() : nullptr;
    const QRect placed = window->geometry();
    QString error;
    // An installed saver does nothing but play the movie; the editor draws
    // its 3D preview with OpenGL.
    m_player = FlashPlayerLibrary::createPlayer(surface, &error, m_stage.host != ShowHost::EditorPreview);
    if (m_player && host) {
        window->winId();
        if (window->windowHandle()->parent() != host) {
            window->windowHandle()->setParent(host);
            window->setGeometry(placed);
        }
    }
    if (m_player)
        return;
    m_playerFailed = true;
    qCWarning(lcFlashShow) << error;
    if (refusal)
        *refusal = {QStringLiteral("The Flash player is not installed correctly, so Flash movies cannot be played."),
                    error};
    // Said on the show's own black screen as well: a full-screen saver has
    // nobody to answer a message box, and a preview area no room for one.
    auto* notice = new QLabel(
        QStringLiteral("The Flash player is not installed correctly, so this screensaver cannot play its movie.\n%1")
            .arg(error),
        surface);
    notice->setObjectName(QStringLiteral("flashPlayerMissing"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setStyleSheet(QStringLiteral("color: #c0c0c0; background: transparent;"));
    notice->setGeometry(surface->rect());
    notice->show();
}

void FlashShow::fitPlayer()
{
    QWidget* surface = m_followed;
    if (!m_player || !surface)
        return;
    // The movie plays on the primary monitor, black on the others.
    const QWidget& window = *surface->window();
    m_player->widget()->setGeometry(showArea(window).translated(-surface->mapTo(&window, QPoint(0, 0))));
}

void FlashShow::start(const ProjectDocument& document)
{
    if (!m_player)
        return;
    fitPlayer();
    const QString movie = m_stage.mediaFolder.isEmpty() ? document.FlashMovie
                                                        : pathInDataFolder(m_stage.mediaFolder, document.FlashMovie);
    FlashPlayer& player = *m_player;
    player.setMovie(movie);
    player.StopPlay();
    player.Stop();
    player.Rewind();
    player.setLoop(document.FlashLoop);
    player.setMenu(document.FlashMenu);
    if (document.FlashQualityIndex == 0)
        player.setQuality2(QStringLiteral("High"));
    else if (document.FlashQualityIndex == 1)
        player.setQuality2(QStringLiteral("Low"));
    player.Play();
}

void FlashShow::stop()
{
    if (m_player)
        m_player->StopPlay();
}

} // namespace gd
