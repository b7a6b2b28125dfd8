#include "distribution/buildprogresswindow.h"

namespace gd {

TForm10::TForm10(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TForm10"));
    setWindowTitle(QStringLiteral("Building installer"));
}

} // namespace gd
