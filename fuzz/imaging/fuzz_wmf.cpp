// Windows metafiles (placeable and standard): any bytes give a picture or a gd::Failure.

#include "imaging/picturedecoders.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return initializeFuzzTarget(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzDecoder(data, size, [](const QByteArray& bytes) {
        gd::imaging::decodeMetafile(bytes, QSize(FuzzTargetSide, FuzzTargetSide));
    });
}
