/*
 * Builds and reads the data appended after an installer stub: each file is its own zstd frame, the
 * frames lie back to back, and after them come a zstd-compressed JSON index and a fixed-size
 * trailer. PayloadWriter streams files into the output, compressing them in addFile or copying
 * ready frames in addCompressedFile, and finish then writes the index and trailer; files added
 * with setup set must come after all others. PayloadReader finds the trailer at the end of the
 * file, checks its lengths against the file size, and decompresses the index, which parseIndex
 * checks entry by entry. extract then decodes one file at a time. Every offset in the index counts
 * from the end of the stub.
 */
#include "iscc/payload.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSet>
#include <QtEndian>
#include <utility>
#include <zstd.h>

namespace gd::iscc {

namespace {

// Upper bound for every size in the index (2^40 bytes); it lies far below 2^53, so sizes stored as
// JSON doubles stay exact integers.
constexpr qint64 MaxFileSize = qint64(1) << 40;
// Chunk size for reading, copying and extracting, one MiB.
constexpr qint64 BlockSize = 1 << 20;

ZSTD_CCtx* compressor(void* context) { return static_cast<ZSTD_CCtx*>(context); }

// Code units below 0x20 and DEL count as control characters; each UTF-16 unit is checked on its
// own.
bool hasControlCharacter(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// A short write throws Failure, so a half-written installer never passes as complete.
void writeAll(QIODevice& out, const char* data, qint64 size)
{
    if (out.write(data, size) != size)
        throw Failure(QStringLiteral("cannot write the installer: %1").arg(out.errorString()));
}

// Seeks first, then demands every byte; a short read means the trailer or index points past the
// end of the file.
void readExactly(QIODevice& in, qint64 position, char* data, qint64 size)
{
    if (!in.seek(position) || in.read(data, size) != size)
        throw DamagedPayload(QStringLiteral("the installer file is shorter than its index says"));
}

// A missing field gives an empty string, which later checks such as isValidTitle reject where it
// matters; a field of another type throws.
QString stringField(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        return {};
    if (!value.isString())
        throw DamagedPayload(QStringLiteral("the index field \"%1\" is not a text").arg(QLatin1String(name)));
    return value.toString();
}

qint64 sizeField(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number < 0 || number > double(MaxFileSize) || number != double(qint64(number)))
        throw DamagedPayload(QStringLiteral("the index field \"%1\" is not a valid size").arg(QLatin1String(name)));
    return qint64(number);
}

PayloadFile fileEntry(const QJsonObject& object)
{
    PayloadFile file;
    file.path = stringField(object, "path");
    file.size = sizeField(object, "size");
    file.offset = sizeField(object, "offset");
    file.compressedSize = sizeField(object, "compressedSize");
    // A missing or non-boolean "executable" reads as false.
    file.executable = object.value("executable").toBool(false);
    return file;
}

} // namespace

// parseIndex builds the folder "sys/<title>/" from the title, so it must be a single path
// component. " Saver" fails because trimming changes it, and "a/b" fails for its slash.
bool isValidTitle(const QString& title)
{
    return !title.isEmpty() && title.size() <= 100 && title.trimmed() == title && title != "."
        && title != ".." && !title.contains('/') && !title.contains('\\') && !hasControlCharacter(title);
}

// Splitting on '/' yields an empty part for a leading slash, a doubled slash or a trailing slash,
// so "/etc", "a//b" and "a/" all fail. Each part may be at most 255 UTF-8 bytes.
bool isSafeRelativePath(const QString& path)
{
    if (path.isEmpty() || path.size() > 4096 || path.contains('\\') || hasControlCharacter(path))
        return false;
    for (const QString& part : path.split('/')) {
        if (part.isEmpty() || part == "." || part == ".." || part.toUtf8().size() > 255)
            return false;
    }
    return true;
}

// The stub size is kept only for the trailer. One compression context is made here and reused for
// every file and for the index.
PayloadWriter::PayloadWriter(QIODevice& out, qint64 stubSize, int level)
    : m_out(out), m_stubSize(stubSize), m_level(level), m_context(ZSTD_createCCtx())
{
    if (!m_context)
        throw Failure(QStringLiteral("out of memory"));
}

PayloadWriter::~PayloadWriter()
{
    ZSTD_freeCCtx(compressor(m_context));
}

// Compresses ProbeSize bytes from the middle of the sample at level 1. If the result keeps at
// least 97 percent of the size, the data counts as compressed already. For a 1000-byte probe that
// shrinks to 980 bytes, 98000 >= 97000, so the answer is true. A sample shorter than ProbeSize
// counts as not compressed.
bool looksCompressed(QByteArrayView sample)
{
    if (sample.size() < ProbeSize)
        return false;
    const QByteArrayView probe = sample.sliced((sample.size() - ProbeSize) / 2, ProbeSize);
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(probe.size()))), Qt::Uninitialized);
    const size_t size = ZSTD_compress(out.data(), size_t(out.size()), probe.data(), size_t(probe.size()), 1);
    return !ZSTD_isError(size) && qint64(size) * 100 >= qint64(probe.size()) * 97;
}

void PayloadWriter::addFile(const QString& path, QIODevice& source, qint64 size, bool executable)
{
    QByteArray input(BlockSize, Qt::Uninitialized);
    // The first block is read before the loop so that it can choose the level; the loop's first
    // pass reuses it through std::exchange instead of reading again.
    qint64 got = source.read(input.data(), qMin<qint64>(BlockSize, size));
    if (got < 0)
        throw Failure(QStringLiteral("cannot read %1").arg(path));
    // JPEG photos, MP3, video and Flash movies are compressed already: zstd
    // gains a percent or two on them at five times the work of its fastest
    // level, which stores what it cannot shrink. The first block tells.
    const int level = looksCompressed(QByteArrayView(input.constData(), got)) ? ZstdCompressedDataLevel : m_level;

    ZSTD_CCtx* cctx = compressor(m_context);
    // Resetting the session and the parameters keeps the previous file's level and pledged size
    // from carrying over into this frame.
    ZSTD_CCtx_reset(cctx, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, level);
    // Each frame carries a checksum, which the decoder in extract verifies.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    // One worker compresses while this thread reads and writes, as the zstd
    // command does; ignored by a library built without threads.
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_nbWorkers, 1);
    // The frame header records size as its content size. If the source yields a different number
    // of bytes, zstd reports an error, which is why the error message suggests the file changed
    // while it was read.
    ZSTD_CCtx_setPledgedSrcSize(cctx, static_cast<unsigned long long>(size));

    QByteArray output(qsizetype(ZSTD_CStreamOutSize()), Qt::Uninitialized);
    qint64 readTotal = 0;
    qint64 written = 0;
    bool last = false;
    bool first = true;
    while (!last) {
        if (!std::exchange(first, false)) {
            got = source.read(input.data(), qMin<qint64>(BlockSize, size - readTotal));
            if (got < 0)
                throw Failure(QStringLiteral("cannot read %1").arg(path));
        }
        readTotal += got;
        // The loop also ends when a read returns nothing, so a source that ends early cannot loop
        // forever.
        last = readTotal == size || got == 0;
        ZSTD_inBuffer in{input.constData(), size_t(got), 0};
        const ZSTD_EndDirective mode = last ? ZSTD_e_end : ZSTD_e_continue;
        size_t remaining = 0;
        // With ZSTD_e_continue this runs until the block is consumed. With ZSTD_e_end it runs
        // until zstd reports nothing left, which means the frame is completely written.
        do {
            ZSTD_outBuffer out{output.data(), size_t(output.size()), 0};
            remaining = ZSTD_compressStream2(cctx, &out, &in, mode);
            if (ZSTD_isError(remaining))
                throw Failure(QStringLiteral("cannot compress %1: %2 (the file changed while it was read?)")
                                  .arg(path, QString::fromLatin1(ZSTD_getErrorName(remaining))));
            writeAll(m_out, output.constData(), qint64(out.pos));
            written += qint64(out.pos);
        } while (last ? remaining != 0 : in.pos < in.size);
    }
    if (readTotal != size)
        throw Failure(QStringLiteral("%1 changed while it was read").arg(path));
    // Regular files must all come before the setup files, because parseIndex expects the setup
    // frames to follow every regular one.
    if (!m_setupFiles.isEmpty())
        throw Failure(QStringLiteral("%1 comes after the installer's own files").arg(path));
    // The offset is the data size before this file, so offsets follow the write order exactly.
    m_files.append({path, size, m_dataSize, written, executable});
    m_dataSize += written;
}

// Copies compressedSize bytes of a frame that is already compressed, without decoding them; size
// is recorded as the uncompressed size. With setup set, the entry goes to the setup list, and a
// regular file is refused once any setup file exists.
void PayloadWriter::addCompressedFile(const QString& path, QIODevice& frame, qint64 compressedSize, qint64 size,
                                      bool executable, bool setup)
{
    if (!setup && !m_setupFiles.isEmpty())
        throw Failure(QStringLiteral("%1 comes after the installer's own files").arg(path));
    QByteArray block;
    qint64 left = compressedSize;
    while (left > 0) {
        block = frame.read(qMin(left, BlockSize));
        if (block.isEmpty())
            throw Failure(QStringLiteral("cannot read %1").arg(path));
        writeAll(m_out, block.constData(), block.size());
        left -= block.size();
    }
    (setup ? m_setupFiles : m_files).append({path, size, m_dataSize, compressedSize, executable});
    m_dataSize += compressedSize;
}

void PayloadWriter::finish(PayloadInfo info)
{
    info.files = m_files;
    info.setupFiles = m_setupFiles;
    // Sizes go out as doubles because JSON has only one number type; MaxFileSize keeps them exact.
    const auto entries = [](const QList<PayloadFile>& list) {
        QJsonArray array;
        for (const PayloadFile& f : list)
            array.append(QJsonObject{{"path", f.path}, {"size", double(f.size)}, {"offset", double(f.offset)},
                                     {"compressedSize", double(f.compressedSize)}, {"executable", f.executable}});
        return array;
    };
    const QJsonArray files = entries(info.files);
    QJsonArray menuEntries;
    for (const QString& name : info.menuEntries)
        menuEntries.append(QJsonObject{{"name", name}, {"target", "uninstallexe"}});
    QJsonObject index{{"format", 1},
                            {"appName", info.appName},
                            {"appVerName", info.appVerName},
                            {"publisher", info.publisher},
                            {"publisherUrl", info.publisherUrl},
                            {"supportUrl", info.supportUrl},
                            {"updatesUrl", info.updatesUrl},
                            {"infoAfter", info.infoAfter},
                            {"files", files},
                            {"menuEntries", menuEntries}};
    // With no setup files, the key is left out; the reader reads a missing array as empty.
    if (!info.setupFiles.isEmpty())
        index.insert(QStringLiteral("setup"), entries(info.setupFiles));
    const QByteArray json = QJsonDocument(index).toJson(QJsonDocument::Compact);
    QByteArray compressed(qsizetype(ZSTD_compressBound(size_t(json.size()))), Qt::Uninitialized);
    ZSTD_CCtx* cctx = compressor(m_context);
    // The reset drops the level of the last file added, so the index is compressed at zstd's
    // default level. ZSTD_compress2 knows the whole input, so the content size goes into the frame
    // header, and the reader requires it.
    ZSTD_CCtx_reset(cctx, ZSTD_reset_session_and_parameters);
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_checksumFlag, 1);
    const size_t size = ZSTD_compress2(cctx, compressed.data(), size_t(compressed.size()), json.constData(), size_t(json.size()));
    if (ZSTD_isError(size))
        throw Failure(QStringLiteral("cannot compress the installer's index"));
    writeAll(m_out, compressed.constData(), qint64(size));

    char trailer[TrailerSize];
    // Trailer layout: the magic bytes, then little-endian 64-bit values at offsets 8, 16 and 24
    // for the stub size, the data size and the compressed index size.
    memcpy(trailer, TrailerMagic.data(), 8);
    qToLittleEndian<quint64>(quint64(m_stubSize), trailer + 8);
    // The data size is also where the index begins, counted from the end of the stub.
    qToLittleEndian<quint64>(quint64(m_dataSize), trailer + 16);
    qToLittleEndian<quint64>(quint64(size), trailer + 24);
    writeAll(m_out, trailer, TrailerSize);
}

// Only the magic bytes at the end are checked; the constructor checks the lengths.
bool PayloadReader::hasPayload(QIODevice& installer)
{
    const qint64 total = installer.size();
    char magic[8];
    return total >= TrailerSize && installer.seek(total - TrailerSize) && installer.read(magic, 8) == 8
        && QByteArrayView(magic, 8) == TrailerMagic;
}

PayloadReader::PayloadReader(QIODevice& installer) : m_device(installer)
{
    const qint64 total = installer.size();
    if (!hasPayload(installer))
        throw DamagedPayload(QStringLiteral("the installer file holds no payload (it may be cut short)"));
    char trailer[TrailerSize];
    readExactly(installer, total - TrailerSize, trailer, TrailerSize);
    const quint64 stubSize = qFromLittleEndian<quint64>(trailer + 8);
    const quint64 indexOffset = qFromLittleEndian<quint64>(trailer + 16);
    const quint64 indexSize = qFromLittleEndian<quint64>(trailer + 24);
    const quint64 room = quint64(total - TrailerSize);
    // Each subtraction runs only after the test before it has shown there is room, so the unsigned
    // values cannot wrap. The index must fill exactly the bytes between the data and the trailer.
    // With room 1000, stub 400 and data 500, the index must be exactly 100 bytes.
    if (stubSize > room || indexOffset > room - stubSize || indexSize != room - stubSize - indexOffset
        || indexSize == 0 || indexSize > quint64(MaxIndexSize))
        throw DamagedPayload(QStringLiteral("the installer's lengths do not match its size"));
    m_stubSize = qint64(stubSize);
    m_dataStart = m_stubSize;

    QByteArray compressed(qsizetype(indexSize), Qt::Uninitialized);
    readExactly(installer, m_dataStart + qint64(indexOffset), compressed.data(), qint64(indexSize));
    // The content size must be known and within MaxIndexSize before anything is allocated for it,
    // and the frame must end exactly at the end of the index bytes.
    const unsigned long long jsonSize = ZSTD_getFrameContentSize(compressed.constData(), size_t(compressed.size()));
    if (jsonSize == ZSTD_CONTENTSIZE_ERROR || jsonSize == ZSTD_CONTENTSIZE_UNKNOWN || jsonSize > quint64(MaxIndexSize)
        || ZSTD_findFrameCompressedSize(compressed.constData(), size_t(compressed.size())) != size_t(indexSize))
        throw DamagedPayload(QStringLiteral("the installer's index is damaged"));
    QByteArray json(qsizetype(jsonSize), Qt::Uninitialized);
    const size_t got = ZSTD_decompress(json.data(), size_t(json.size()), compressed.constData(), size_t(compressed.size()));
    if (ZSTD_isError(got) || got != jsonSize)
        throw DamagedPayload(QStringLiteral("the installer's index is damaged"));
    // The index offset doubles as the data size, since the data region ends where the index
    // begins.
    m_info = parseIndex(json, qint64(indexOffset));
}

PayloadInfo parseIndex(const QByteArray& json, qint64 dataSize)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw DamagedPayload(QStringLiteral("the installer's index is not readable"));
    const QJsonObject index = document.object();
    if (index.value("format").toInt(-1) != 1)
        throw DamagedPayload(QStringLiteral("the installer was made by another version of the compiler"));

    PayloadInfo info;
    info.appName = stringField(index, "appName");
    info.appVerName = stringField(index, "appVerName");
    info.publisher = stringField(index, "publisher");
    info.publisherUrl = stringField(index, "publisherUrl");
    info.supportUrl = stringField(index, "supportUrl");
    info.updatesUrl = stringField(index, "updatesUrl");
    info.infoAfter = stringField(index, "infoAfter");
    if (!isValidTitle(info.appName))
        throw DamagedPayload(QStringLiteral("the installer names no valid screensaver title"));

    // The saver's path is the only file path allowed outside the "sys/<title>/" folder.
    const QString saver = info.saverPath();
    const QString dataPrefix = QStringLiteral("sys/") + info.appName + '/';
    QSet<QString> paths;
    QSet<QString> folders;
    qint64 expectedOffset = 0;
    for (const QJsonValue& value : index.value("files").toArray()) {
        const PayloadFile file = fileEntry(value.toObject());
        if (!isSafeRelativePath(file.path) || (file.path != saver && !file.path.startsWith(dataPrefix)))
            throw DamagedPayload(QStringLiteral("the installer holds a file that would go outside its folders: %1").arg(file.path));
        // Offsets must follow one another without gaps, starting at 0. Writing the bound as
        // dataSize - offset keeps the sum from overflowing.
        if (file.offset != expectedOffset || file.compressedSize == 0 || file.compressedSize > dataSize - file.offset)
            throw DamagedPayload(QStringLiteral("the installer's index does not match its data"));
        expectedOffset += file.compressedSize;
        // A path is refused if an earlier file already used it, or if it is the folder of an
        // earlier file.
        if (paths.contains(file.path) || folders.contains(file.path))
            throw DamagedPayload(QStringLiteral("the installer holds %1 twice").arg(file.path));
        paths.insert(file.path);
        // A file may not also be a folder of another file.
        for (qsizetype slash = file.path.indexOf('/'); slash >= 0; slash = file.path.indexOf('/', slash + 1)) {
            const QString folder = file.path.left(slash);
            if (paths.contains(folder))
                throw DamagedPayload(QStringLiteral("the installer holds %1 as a file and as a folder").arg(folder));
            folders.insert(folder);
        }
        info.files.append(file);
    }
    QSet<QString> setupPaths;
    for (const QJsonValue& value : index.value("setup").toArray()) {
        const PayloadFile file = fileEntry(value.toObject());
        if (!isSafeRelativePath(file.path) || !file.path.startsWith(QLatin1String("runtime/")) || setupPaths.contains(file.path))
            throw DamagedPayload(QStringLiteral("the installer holds an invalid file of its own: %1").arg(file.path));
        // Setup frames continue the same run of offsets after the regular files.
        if (file.offset != expectedOffset || file.compressedSize == 0 || file.compressedSize > dataSize - file.offset)
            throw DamagedPayload(QStringLiteral("the installer's index does not match its data"));
        expectedOffset += file.compressedSize;
        setupPaths.insert(file.path);
        info.setupFiles.append(file);
    }
    // Taken together, the entries must cover the data region exactly, so no bytes are left
    // unaccounted for.
    if (expectedOffset != dataSize)
        throw DamagedPayload(QStringLiteral("the installer's index does not match its data"));
    if (!paths.contains(saver))
        throw DamagedPayload(QStringLiteral("the installer holds no screensaver"));
    for (const QJsonValue& value : index.value("menuEntries").toArray()) {
        const QString name = stringField(value.toObject(), "name");
        // A menu entry name must be a single safe component, with no slash.
        if (!isSafeRelativePath(name) || name.contains('/') || value.toObject().value("target").toString() != "uninstallexe")
            throw DamagedPayload(QStringLiteral("the installer holds an invalid menu entry"));
        info.menuEntries.append(name);
    }
    return info;
}

void PayloadReader::extract(const PayloadFile& file, QIODevice& out, const std::function<void(qint64)>& progress) const
{
    ZSTD_DCtx* dctx = ZSTD_createDCtx();
    if (!dctx)
        throw Failure(QStringLiteral("out of memory"));
    const auto cleanup = qScopeGuard([dctx] { ZSTD_freeDCtx(dctx); });
    if (!m_device.seek(m_dataStart + file.offset))
        throw DamagedPayload(QStringLiteral("cannot read %1 from the installer").arg(file.path));
    QByteArray input(BlockSize, Qt::Uninitialized);
    QByteArray output(qsizetype(ZSTD_DStreamOutSize()), Qt::Uninitialized);
    qint64 left = file.compressedSize;
    qint64 written = 0;
    // Starting at 1 lets the first call run. zstd returns 0 when a frame has ended, so any input
    // left over after that counts as damage.
    size_t status = 1;
    while (left > 0) {
        const qint64 got = m_device.read(input.data(), qMin<qint64>(BlockSize, left));
        if (got <= 0)
            throw DamagedPayload(QStringLiteral("cannot read %1 from the installer").arg(file.path));
        left -= got;
        ZSTD_inBuffer in{input.constData(), size_t(got), 0};
        while (in.pos < in.size) {
            if (status == 0)
                throw DamagedPayload(QStringLiteral("%1 is damaged in the installer").arg(file.path));
            ZSTD_outBuffer outBuffer{output.data(), size_t(output.size()), 0};
            status = ZSTD_decompressStream(dctx, &outBuffer, &in);
            // Output is capped at the declared size, so a frame that decodes to more bytes is
            // refused before it is written.
            if (ZSTD_isError(status) || written + qint64(outBuffer.pos) > file.size)
                throw DamagedPayload(QStringLiteral("%1 is damaged in the installer").arg(file.path));
            if (out.write(output.constData(), qint64(outBuffer.pos)) != qint64(outBuffer.pos))
                throw Failure(QStringLiteral("cannot write %1: %2").arg(file.path, out.errorString()));
            written += qint64(outBuffer.pos);
            if (progress)
                progress(written);
        }
    }
    // Flush what the decoder still holds once all input is in.
    while (status != 0) {
        // Empty input drains the output the decoder still holds. A call that produces nothing
        // while the status is not zero means a truncated frame, so this loop cannot spin.
        ZSTD_inBuffer in{nullptr, 0, 0};
        ZSTD_outBuffer outBuffer{output.data(), size_t(output.size()), 0};
        status = ZSTD_decompressStream(dctx, &outBuffer, &in);
        if (ZSTD_isError(status) || outBuffer.pos == 0 || written + qint64(outBuffer.pos) > file.size)
            throw DamagedPayload(QStringLiteral("%1 is damaged in the installer").arg(file.path));
        if (out.write(output.constData(), qint64(outBuffer.pos)) != qint64(outBuffer.pos))
            throw Failure(QStringLiteral("cannot write %1: %2").arg(file.path, out.errorString()));
        written += qint64(outBuffer.pos);
    }
    // Catches frames that end before reaching the declared size.
    if (written != file.size)
        throw DamagedPayload(QStringLiteral("%1 is damaged in the installer").arg(file.path));
}

} // namespace gd::iscc
