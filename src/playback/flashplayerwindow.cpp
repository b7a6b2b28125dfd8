#include "playback/flashplayerwindow.h"

#include "platform/flashplayer.h"
#include "platform/userdialogs.h"
#include "playback/flashmovie.h"

#include "playback/showarea.h"

namespace gd {

// The mouse buttons belong to the movie (its own menu on the right one).
TFormflash::TFormflash(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TFormflash"), 20,
                        showEndRules(SaverKind::FlashMovie, ShowHost::EditorPreview), parent)
{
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
            // The movie plays on the primary monitor, black on the others.
            keepFollowingResizes(*this, [this] { m_player->widget()->setGeometry(showArea(*this)); });
            m_player->widget()->show();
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
