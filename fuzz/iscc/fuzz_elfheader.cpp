// The installer's ELF header check of the saver it unpacks: any bytes give
// facts, and a file it takes for a program names a usable interpreter.

#include "installer/librarycheck.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // QBuffer warns of every seek past its end; headers point anywhere.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer file;
    file.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    file.open(QIODevice::ReadOnly);
    const gd::installer::ElfFacts facts = gd::installer::readElf(file);
    if (facts.valid && (facts.interpreter.isEmpty() || facts.interpreter.contains('\0')))
        abort();
    return 0;
}
