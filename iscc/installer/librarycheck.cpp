/*
 * Finds out whether a file is a program or library for this machine, and which of its libraries
 * cannot be found. readElf reads the ELF header and the requested interpreter, accepting only this
 * machine's byte order. checkLibraries compares the file's class and machine with those of the
 * running executable; when they match, it runs that executable's own interpreter in trace mode and
 * collects the libraries reported as not found. missingDesktopParts reads tab-separated
 * library/part lines, tries dlopen on each library, and groups the ones that fail to load by part.
 */
#include "installer/librarycheck.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>

namespace gd::installer {

namespace {

// Class, byte order, machine and type are filled in before the program headers are scanned, so a
// library without PT_INTERP still reports its type. valid becomes true only from a well-formed
// PT_INTERP entry.
template <typename Header, typename ProgramHeader>
ElfFacts readElf(QIODevice& file, const QByteArray& start)
{
    ElfFacts facts;
    // start holds up to 64 bytes (the 64-bit header size), so a file that is too short for the
    // header fails here.
    if (start.size() < qsizetype(sizeof(Header)))
        return facts;
    Header header;
    memcpy(&header, start.constData(), sizeof header);
    if (header.e_type != ET_EXEC && header.e_type != ET_DYN)
        return facts;
    // Capping e_phnum at 256 limits how many seeks and reads a malformed file can cause.
    if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum > 256)
        return facts;
    facts.elfClass = start[EI_CLASS];
    facts.data = start[EI_DATA];
    facts.machine = header.e_machine;
    facts.type = header.e_type;
    for (int i = 0; i < header.e_phnum; ++i) {
        ProgramHeader program;
        if (!file.seek(qint64(header.e_phoff) + qint64(i) * qint64(sizeof program))
            || file.read(reinterpret_cast<char*>(&program), sizeof program) != qint64(sizeof program))
            return facts;
        if (program.p_type != PT_INTERP)
            continue;
        // At least 2 bytes are required: one character plus the terminating NUL. The 4096-byte cap
        // limits how much is read.
        if (program.p_filesz < 2 || program.p_filesz > 4096 || !file.seek(qint64(program.p_offset)))
            return facts;
        facts.interpreter = file.read(qint64(program.p_filesz));
        if (facts.interpreter.size() != qsizetype(program.p_filesz) || !facts.interpreter.endsWith('\0'))
            return facts;
        facts.interpreter.chop(1);
        // An embedded NUL would cut the path short when it is later used as a program name, so
        // such an interpreter is not accepted.
        facts.valid = !facts.interpreter.isEmpty() && !facts.interpreter.contains('\0');
        return facts;
    }
    return facts;
}

ElfFacts readElfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With a single argument, the call resolves to the public readElf below, which checks byte
    // order and then dispatches to the template.
    return gd::installer::readElf(file);
}

} // namespace

// Only headers of this machine's byte order are read; another machine's
// program is not a program for this one anyway.
ElfFacts readElf(QIODevice& file)
{
    const QByteArray start = file.read(sizeof(Elf64_Ehdr));
    if (start.size() < EI_NIDENT || !start.startsWith(ELFMAG))
        return {};
    const bool little = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (start[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB))
        return {};
    if (start[EI_CLASS] == ELFCLASS64)
        return readElf<Elf64_Ehdr, Elf64_Phdr>(file, start);
    if (start[EI_CLASS] == ELFCLASS32)
        return readElf<Elf32_Ehdr, Elf32_Phdr>(file, start);
    return {};
}

LibraryCheck checkLibraries(const QString& path, LibraryCheck::Kind kind)
{
    LibraryCheck check;
    const ElfFacts self = readElfFile(QStringLiteral("/proc/self/exe"));
    const ElfFacts program = readElfFile(path);
    // A Program must name an interpreter. The other kind only needs to be a shared object
    // (ET_DYN).
    const bool usable = kind == LibraryCheck::Kind::Program ? program.valid : program.type == ET_DYN;
    // The running executable must be valid too, because its interpreter is the one that runs the
    // trace.
    if (!usable || !self.valid || program.elfClass != self.elfClass || program.machine != self.machine)
        return check;
    check.isProgram = true;

    // The loader in trace mode maps the libraries and lists them; it runs
    // none of the program's code. Our own loader, never the file's choice.
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    environment.remove(QStringLiteral("LD_PRELOAD"));
    loader.setProcessEnvironment(environment);
    loader.start(QString::fromLocal8Bit(self.interpreter), {path});
    // After a 30-second timeout the loader is killed, and the result has isProgram set but lists
    // no missing libraries.
    if (!loader.waitForFinished(30000)) {
        loader.kill();
        loader.waitForFinished();
        return check;
    }
    const QList<QByteArray> lines = loader.readAllStandardOutput().split('\n');
    for (const QByteArray& line : lines) {
        // For example, "\tlibfoo.so.1 => not found" yields "libfoo.so.1". arrow > 0 skips lines
        // that have no name before the marker.
        const qsizetype arrow = line.indexOf("=> not found");
        if (arrow > 0)
            check.missing << QString::fromLocal8Bit(line.left(arrow).trimmed());
    }
    return check;
}

QStringList missingDesktopParts(const QByteArray& needs)
{
    QStringList parts;
    QHash<QString, QStringList> missing;
    QSet<QByteArray> asked;
    for (const QByteArray& line : needs.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        // A name with a slash would make dlopen open that path directly instead of searching, so
        // only bare names are asked about.
        if (fields.size() != 2 || fields[0].isEmpty() || fields[0].contains('/'))
            continue;
        // Several lists may name the same library: it is asked and named once.
        if (asked.contains(fields[0]))
            continue;
        asked.insert(fields[0]);
        // Loading is the one faithful question: the loader's own search
        // (cache, configured folders) decides, as it will for the saver.
        void* handle = dlopen(fields[0].constData(), RTLD_LAZY | RTLD_LOCAL);
        if (handle) {
            dlclose(handle);
            continue;
        }
        const QString part = QString::fromUtf8(fields[1]).trimmed();
        // parts keeps the order in which each part first appeared; the hash collects that part's
        // library names.
        if (!missing.contains(part))
            parts << part;
        missing[part] << QString::fromUtf8(fields[0]);
    }
    QStringList described;
    for (const QString& part : parts)
        described << QStringLiteral("%1 (%2)").arg(part, missing[part].join(QStringLiteral(", ")));
    return described;
}

} // namespace gd::installer
