#include "sceneeditor/sceneeditordialog.h"

namespace gd {

TScEdit::TScEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TScEdit"));
    setWindowTitle(QStringLiteral("3D Scene Editor"));
}

} // namespace gd
