#pragma once

#include "playback/saversurface.h"
#include "project/saverkind.h"

#include <memory>

namespace gd {

class TForm1;

// The installed saver's surface for the saved kind, inside the main window.
std::unique_ptr<SaverSurface> makeSaverSurface(EditorPage kind, TForm1& window, QWidget& slidePanel,
                                               const SaverRunValues& values);

} // namespace gd
