#include "distribution/distributiondialog.h"

namespace gd {

TForm9::TForm9(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowTitle(QStringLiteral("Distribution"));
}

} // namespace gd
