#pragma once

// The installer file: the installer program (the "stub") with the payload
// appended.
//
//   stub bytes | data | index | trailer
//
// data    one zstd frame per file, with the frame's content size and content
//         checksum, in index order, back to back.
// index   one zstd frame holding a UTF-8 JSON object:
//           {"format": 1, "appName", "appVerName", "publisher",
//            "publisherUrl", "supportUrl", "updatesUrl", "infoAfter",
//            "files": [{"path": "sys/T.scr", "size", "offset",
//                       "compressedSize", "executable"}],
//            "menuEntries": [{"name": "Uninstall T", "target": "uninstallexe"}],
//            "setup": [{"path": "runtime/lib/...", "size", "offset", ...}]}
//         offsets are relative to the start of data. "setup" lists what the
//         installer needs to run and the saver does not carry (the bundled
//         runtime's files, read by the installer's first stage); their data
//         follows that of "files". They are never installed.
// trailer 32 bytes: "GDSETUP1", then little-endian u64 stub size, u64 index
//         offset (from the start of data) and u64 index size.
//
// Every length is checked against the file's size and against its
// neighbours before anything is read; zstd's checksums find damaged data.
// File paths are "sys/" + the destination below {sys}; a reader accepts only
// TITLE.scr and TITLE/... there, nothing else.

#include "base/failure.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <functional>

namespace gd::iscc {

class DamagedPayload : public Failure {
public:
    using Failure::Failure;
};

struct PayloadFile {
    QString path;            // "sys/TITLE.scr", "sys/TITLE/info.dat", ...
    qint64 size = 0;
    qint64 offset = 0;
    qint64 compressedSize = 0;
    bool executable = false;
};

struct PayloadInfo {
    QString appName;         // the title
    QString appVerName;
    QString publisher;
    QString publisherUrl;
    QString supportUrl;
    QString updatesUrl;
    QString infoAfter;       // the after-install note, as text
    QStringList menuEntries; // names of uninstall entries in the menu
    QList<PayloadFile> files;
    QList<PayloadFile> setupFiles; // "runtime/...": for the installer itself

    QString saverPath() const { return QStringLiteral("sys/") + appName + QStringLiteral(".scr"); }
};

constexpr QByteArrayView TrailerMagic = "GDSETUP1";
constexpr qint64 TrailerSize = 32;
constexpr qint64 MaxIndexSize = 16 * 1024 * 1024;
// zstd's own default level.
constexpr int ZstdDefaultLevel = 3;
// For data that is compressed already: zstd's fastest level, which stores
// blocks it cannot shrink (still one frame with its checksum).
constexpr int ZstdCompressedDataLevel = -1;
// The slice of a file's first block that decides whether it is compressed.
constexpr qint64 ProbeSize = 128 * 1024;

// True when sample (a file's first block) holds at least ProbeSize bytes and
// its middle ProbeSize bytes do not shrink by 3 % at zstd's level 1: JPEG,
// MP3, compressed video, Flash movies and archives, not text, BMP or WAV.
bool looksCompressed(QByteArrayView sample);

// A title that can be a file name: not empty, no leading or trailing blank,
// not "." or "..", no "/", "\" or control character, at most 100 characters.
bool isValidTitle(const QString& title);
// A "/"-separated relative path of valid components.
bool isSafeRelativePath(const QString& path);

// Writes data and index after a stub already written to out. level: zstd level.
class PayloadWriter {
public:
    PayloadWriter(QIODevice& out, qint64 stubSize, int level);
    ~PayloadWriter();
    // Compresses one file's content from source as one frame with its
    // checksum, at the writer's level, or at ZstdCompressedDataLevel when
    // its first block looksCompressed().
    void addFile(const QString& path, QIODevice& source, qint64 size, bool executable);
    // Copies one file already compressed as a single zstd frame with its
    // content size and checksum (the bundled runtime's packs). setup: an
    // entry for the installer itself; these come after every installed file.
    void addCompressedFile(const QString& path, QIODevice& frame, qint64 compressedSize, qint64 size,
                           bool executable, bool setup);
    void finish(PayloadInfo info);

private:
    QIODevice& m_out;
    qint64 m_stubSize;
    qint64 m_dataSize = 0;
    int m_level;
    QList<PayloadFile> m_files;
    QList<PayloadFile> m_setupFiles;
    void* m_context;
};

class PayloadReader {
public:
    // Reads and checks trailer and index; throws DamagedPayload. The device
    // must stay open while the reader is used.
    explicit PayloadReader(QIODevice& installer);

    // False when the device has no payload at all (a bare stub).
    static bool hasPayload(QIODevice& installer);

    const PayloadInfo& info() const { return m_info; }
    qint64 stubSize() const { return m_stubSize; }

    // Decompresses one file into out, checking its size and checksum;
    // progress(bytesWritten) after each block. Throws DamagedPayload, or
    // Failure when out cannot be written.
    void extract(const PayloadFile& file, QIODevice& out,
                 const std::function<void(qint64)>& progress = {}) const;

private:
    QIODevice& m_device;
    qint64 m_stubSize = 0;
    qint64 m_dataStart = 0;
    PayloadInfo m_info;
};

// Parses and checks a decompressed index; dataSize bounds the offsets.
PayloadInfo parseIndex(const QByteArray& json, qint64 dataSize);

} // namespace gd::iscc
