// The install record reader: any bytes give a record or none, and a record
// read back from what it writes is the same record.

#include "installer/installation.h"
#include "iscc/payload.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using gd::installer::InstallRecord;
    const std::optional<InstallRecord> record =
        InstallRecord::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!record)
        return 0;
    if (!gd::iscc::isValidTitle(record->title))
        abort();
    const std::optional<InstallRecord> again = InstallRecord::parse(record->toJson());
    if (!again || again->title != record->title || again->files != record->files || again->folders != record->folders
        || again->xscreensaverEntry != record->xscreensaverEntry)
        abort();
    return 0;
}
