#include "playback/slideshowpreviewwindow.h"

namespace gd {

TForm2::TForm2(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
}

} // namespace gd
