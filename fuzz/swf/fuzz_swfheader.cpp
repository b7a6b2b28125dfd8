// The SWF header reader: any bytes give a header or a gd::Failure.

#include "base/failure.h"
#include "swf/swfheader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        gd::readSwfHeader(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const gd::Failure&) {
    }
    return 0;
}
