// The installer's payload reader: any installer file is read, or refused as
// damaged; every file it accepts stays inside the screensaver's folders and
// decompresses to exactly its declared size.

#include "iscc/payload.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

namespace {

// Counts what is written and keeps none of it.
class CountingDevice : public QIODevice {
public:
    qint64 count = 0;
    CountingDevice() { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        count += size;
        return size;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace gd::iscc;
    QBuffer installer;
    installer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    installer.open(QIODevice::ReadOnly);
    try {
        const PayloadReader reader(installer);
        for (const PayloadFile& file : reader.info().files) {
            if (!isSafeRelativePath(file.path) || !file.path.startsWith(QStringLiteral("sys/")))
                abort();
            CountingDevice out;
            try {
                reader.extract(file, out);
            } catch (const DamagedPayload&) {
                continue;
            }
            if (out.count != file.size)
                abort();
        }
    } catch (const DamagedPayload&) {
    }
    return 0;
}
