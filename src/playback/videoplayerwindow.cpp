#include "playback/videoplayerwindow.h"

namespace gd {

Tvideoform::Tvideoform(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tvideoform"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
}

} // namespace gd
