/*
 * Builds the hidden owner window with a fixed object name and title.
 */
#include "app/hiddenmessagewindow.h"

namespace gd {

Tvi::Tvi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tvi"));
    setWindowTitle(QStringLiteral("Glimmerdeck"));
}

} // namespace gd
