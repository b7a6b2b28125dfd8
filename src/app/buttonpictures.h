#pragma once

#include <QIcon>

namespace gd {

// The pictures on the main window's mode and command buttons, drawn here as
// vector shapes so they stay sharp at any scale.
enum class ButtonPicture {
    SlideShow,
    Scene3D,
    FlashMovie,
    VideoMovie,
    Music,
    Preview,
    Distribution,
    ShutDown,
};

QIcon buttonIcon(ButtonPicture picture);

} // namespace gd
