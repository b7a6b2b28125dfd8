#pragma once

namespace gd {

// Our look: Qt's Fusion style with the program's warm grey palette, the same
// on every desktop, readable at any scale.
void applySkin();

} // namespace gd
