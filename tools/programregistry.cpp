/*
 * Registers the main window's formats into the shared picture registry on the first call only,
 * then returns that registry.
 */
#include "programregistry.h"

namespace gd::tool {

PictureFormatRegistry& programRegistry()
{
    static bool started = false;
    if (!started) {
        registerMainWindowFormats(PictureFormatRegistry::instance());
        started = true;
    }
    return PictureFormatRegistry::instance();
}

} // namespace gd::tool
