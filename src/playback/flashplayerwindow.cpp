#include "playback/flashplayerwindow.h"

namespace gd {

TFormflash::TFormflash(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFormflash"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
}

} // namespace gd
