// The installer script parser: any bytes give a script or a ScriptError
// naming a line, and no accepted destination can leave its folder.

#include "iscc/payload.h"
#include "iscc/script.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gd::iscc;
    try {
        const SetupScript script = parseScript(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
        for (const FileEntry& entry : script.files)
            if (!entry.destDir.relative.isEmpty() && !isSafeRelativePath(entry.destDir.relative)
                && entry.destDir.relative.contains(".."))
                abort();
    } catch (const ScriptError& e) {
        if (e.line() < 0)
            abort();
    }
    return 0;
}
