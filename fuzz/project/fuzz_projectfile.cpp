// The project file (".gld", and "info.dat" of an installed saver): any bytes
// read without a crash, and a resave is stable.

#include "project/projectfile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLineReader<gd::ProjectDocument>(
        data, size, [](gd::LineReader& reader, gd::ProjectDocument& document) { gd::ProjectFile::read(reader, document); },
        gd::ProjectFile::toLines);
}
