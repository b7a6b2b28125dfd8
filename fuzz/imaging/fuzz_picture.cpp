// The registry's whole decode path: the first byte picks the registry entry
// (every decoder, the content recogniser included), the rest is the file.
// Odd selector bytes ask for the display decode, even ones for the full one.

#include "imaging/pictureformatregistry.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return initializeFuzzTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static gd::PictureFormatRegistry& registry = [] () -> gd::PictureFormatRegistry& {
        gd::registerMainWindowFormats(gd::PictureFormatRegistry::instance());
        return gd::PictureFormatRegistry::instance();
    }();
    const auto& formats = registry.formats();
    const QString extension = formats[(data[0] >> 1) % formats.size()].extension;
    const QSize target = data[0] & 1 ? QSize(FuzzTargetSide, FuzzTargetSide) : QSize();
    return fuzzDecoder(data + 1, size - 1,
                       [&](const QByteArray& bytes) { registry.decode(bytes, extension, target); });
}
