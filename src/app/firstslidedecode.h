#pragma once

#include "playback/slidedecoder.h"

#include <QStringList>
#include <optional>

namespace gd {

struct ExecutableFolders;

// An installed slide show ("/s") puts its first picture on the screen at
// once, and decoding a large photo takes longer than creating all of the
// program's windows. So its decode starts before them, from a read-only look
// at the DataFolder's "info2.dat" and "info.dat"; the main window takes it
// over when it loads the project (the same path and screen size, so nothing
// is decoded twice). Nothing when the program does not start as an installed
// slide show or its files cannot be read: the usual start-up then reports
// what is wrong. Registers the main window's picture formats first, since the
// decode reads the registry on a worker thread. The picture is kept in the
// user's cache (DisplayPictureCache), so the next start takes it from there
// instead of decoding the photo again.
std::optional<PendingSlide> startFirstSlideDecode(const QStringList& arguments, const ExecutableFolders& folders);

} // namespace gd
