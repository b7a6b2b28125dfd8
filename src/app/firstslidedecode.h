#pragma once

#include "playback/slidedecoder.h"

#include <QStringList>
#include <optional>

namespace gd {

struct ExecutableFolders;

// An installed slide show ("/s") puts its first picture on the screen at
// once, and decoding a large photo takes longer than creating the program's
// window. So its decode starts before the window, from a read-only look at
// the DataFolder's "info2.dat" and "info.dat"; the main window takes it over
// when it loads the project (the same path and a screen-sized target, so
// nothing is decoded twice). Full screen on one monitor (also in
// XScreenSaver's window of the screen's size), the worker also makes the
// frame the show will put there (fit and background as the project sets
// them) and keeps it in the user's cache (DisplayPictureCache): the next
// start shows that frame as it is, decoding and scaling nothing. Nothing when the program does not start
// as an installed slide show or its files cannot be read: the usual start-up
// then reports what is wrong. Registers the main window's picture formats
// first, since the decode reads the registry on a worker thread.
std::optional<PendingSlide> startFirstSlideDecode(const QStringList& arguments, const ExecutableFolders& folders);

// The settings box's share, where the user goes after an install: on one
// monitor, the full-screen frame of the installed slide show's first slide
// is made on a worker and kept, when the cache has none yet, so that even
// the first "/s" shows it at once. True when the worker was started (an
// installed slide show with slides, one monitor).
bool prepareFirstSlideFrame(const ExecutableFolders& folders);

} // namespace gd
