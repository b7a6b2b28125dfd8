// enhanced metafiles: any bytes give a picture or a gd::Failure.

#include "base/failure.h"
#include "imaging/picturedecoders.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureGuiApplication();
    const QByteArray bytes = fuzzBytes(data, size);
    try {
        gd::imaging::decodeMetafile(bytes, QSize(FuzzTargetSide, FuzzTargetSide));
    } catch (const gd::Failure&) {
    }
    return 0;
}
