#include "editors/effectslistwindow.h"

namespace gd {

Tlistform::Tlistform(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tlistform"));
    setWindowTitle(QStringLiteral("Transition effects"));
}

} // namespace gd
