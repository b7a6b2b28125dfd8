// The AVI main header's frame count: any bytes give a count of 0 to 2^32-1
// or none, and only the header's bytes decide it.

#include "platform/aviheader.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    const std::optional<qint64> frames = gd::aviFrameCount(bytes);
    if (frames && (*frames < 0 || *frames > 0xFFFFFFFFll))
        fuzzFinding("a frame count outside 32 bits");
    if (frames != gd::aviFrameCount(bytes.left(gd::AviHeadSize)))
        fuzzFinding("bytes after the header change the count");
    return 0;
}
