/*
 * Builds the Flash preview window from the full-screen preview host, a 20 ms music poll, the Flash
 * end rules and a FlashShow.
 */
#include "playback/flashplayerwindow.h"

#include "playback/flashshow.h"

namespace gd {

TFormflash::TFormflash(QWidget* parent)
    : FullScreenPreview(QStringLiteral("TFormflash"), 20, showEndRules(SaverKind::FlashMovie, ShowHost::EditorPreview),
                        std::make_unique<FlashShow>(), parent)
{
}

TFormflash::~TFormflash() = default;

FlashPlayer* TFormflash::player() const
{
    // The static_cast relies on the constructor handing over a FlashShow.
    return static_cast<FlashShow*>(kindShow())->player();
}

} // namespace gd
