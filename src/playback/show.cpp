#include "playback/show.h"

namespace gd {

Show::~Show() = default;

} // namespace gd
