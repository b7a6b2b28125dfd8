#include "playback/texturepreparationwindow.h"

namespace gd {

TResForm::TResForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TResForm"));
    setWindowTitle(QStringLiteral("Preparing textures"));
}

} // namespace gd
