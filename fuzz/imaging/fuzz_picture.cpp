// The registry's whole decode path: the first byte picks the registry entry
// (every decoder, the content recogniser included), the rest is the file.
// Odd selector bytes ask for the display decode, even ones for the full one.

#include "base/failure.h"
#include "imaging/pictureformatregistry.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureGuiApplication();
    if (size < 1)
        return 0;
    static gd::PictureFormatRegistry& registry = [] () -> gd::PictureFormatRegistry& {
        gd::registerMainWindowFormats(gd::PictureFormatRegistry::instance());
        return gd::PictureFormatRegistry::instance();
    }();
    const auto& formats = registry.formats();
    const QString extension = formats[(data[0] >> 1) % formats.size()].extension;
    const QSize target = data[0] & 1 ? QSize(FuzzTargetSide, FuzzTargetSide) : QSize();
    try {
        registry.decode(fuzzBytes(data + 1, size - 1), extension, target);
    } catch (const gd::Failure&) {
    }
    return 0;
}
