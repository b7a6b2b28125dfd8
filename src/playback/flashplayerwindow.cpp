#include "playback/flashplayerwindow.h"

#include "platform/flashplayer.h"
#include "platform/userdialogs.h"
#include "playback/flashmovie.h"

#include <QVBoxLayout>

namespace gd {

// The mouse buttons belong to the movie (its own menu on the right one).
TFormflash::TFormflash(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TFormflash"), 20,
                        {.mouseButton = false, .movementStep = {}, .distanceFromStart = FlashMouseTolerance}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TFormflash::~TFormflash() = default;

bool TFormflash::prepareShow()
{
    if (!m_player && !m_playerFailed) {
        QString error;
        m_player = FlashPlayerLibrary::createPlayer(this, &error);
        if (!m_player) {
            m_playerFailed = true;
            UserDialogs::instance().warning(
                nullptr,
                {QStringLiteral("The Flash player is not installed correctly, so Flash movies cannot be played."), error});
        } else {
            layout()->addWidget(m_player->widget());
        }
    }
    if (!m_player)
        return false;
    setCursor(Qt::BlankCursor);
    m_player->setCursorHidden(true);
    return true;
}

void TFormflash::startShow(const ProjectDocument& document)
{
    startFlashMovie(*m_player, document.FlashMovie, document);
}

void TFormflash::stopShow()
{
    m_player->StopPlay();
}

} // namespace gd
