#pragma once

#include <QRandomGenerator>

namespace gd {

// The program's one random number generator (random slide order, effect
// choice). Qt's global generator cannot be re-seeded, and the main window's
// show step re-seeds this one.
QRandomGenerator& programRandom();
void reseedProgramRandom();

} // namespace gd
