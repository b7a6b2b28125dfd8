#pragma once

#include "playback/show.h"
#include "project/saverkind.h"

#include <memory>

namespace gd {

class TForm1;

// The show of the saved kind for the installed saver inside the main window
// (the slide show plays the main window's slide player).
std::unique_ptr<Show> makeSaverShow(SaverKind kind, TForm1& window);

} // namespace gd
