// "info2.dat" of an installed saver: any bytes read without a crash, and a
// resave is stable.

#include "project/saversettingsfile.h"

#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzzLineReader<gd::SaverSettings>(
        data, size, [](gd::LineReader& reader, gd::SaverSettings& settings) { gd::SaverSettingsFile::read(reader, settings); },
        gd::SaverSettingsFile::toLines);
}
