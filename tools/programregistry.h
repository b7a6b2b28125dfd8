#pragma once

#include "imaging/pictureformatregistry.h"

namespace gd::tool {

// The picture registry as the program holds it once the main window has
// started (the decoders' entries plus the main window's four).
PictureFormatRegistry& programRegistry();

} // namespace gd::tool
