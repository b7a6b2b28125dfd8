/*
 * Reads the header of a Flash movie, and looks ahead for its background colour, from a QIODevice,
 * a byte array or a file. readSwfHeader checks the 8 uncompressed bytes, picks a BodyStream for
 * the signature (PlainStream, ZlibStream or LzmaStream) that decompresses only as much as is asked
 * for, then reads the stage rectangle through BitReader, the frame rate and count, and tag headers
 * up to the first frame. A running count of consumed bytes is held against the declared file
 * length, so no tag may claim data past it. Problems are thrown as a Failure through refuse, with
 * a message for the user.
 */
#include "swf/swfheader.h"

#include "base/failure.h"

#include <QBuffer>
#include <QFile>
#include <array>
#include <lzma.h>
#include <memory>
#include <zlib.h>

namespace gd {

namespace {

// Size of each compressed read; each decompressing stream keeps one such input buffer.
constexpr qint64 ChunkSize = 16 * 1024;

[[noreturn]] void refuse(const QString& reason)
{
    throw Failure(reason);
}

// The movie's body after the first 8 header bytes, uncompressed as it is
// read. Only a fixed chunk of compressed input is held at any time.
class BodyStream {
public:
    virtual ~BodyStream() = default;
    // Fills up to size bytes; returns how many (fewer only at the end of data).
    virtual qint64 read(char* out, qint64 size) = 0;

    void readExactly(char* out, qint64 size, const char* what)
    {
        // A short read means the data ran out, whether the device ended or the decompressor
        // reached its stream end; what names the part of the movie for the message.
        if (read(out, size) != size)
            refuse(QStringLiteral("The file is cut: it ends inside the %1.").arg(QLatin1String(what)));
    }

    void skip(qint64 size, const char* what)
    {
        // Skipped bytes go through a 4 KiB stack buffer, so a long tag is consumed in pieces
        // without allocating its length.
        std::array<char, 4096> scratch;
        while (size > 0) {
            const qint64 part = std::min<qint64>(size, qint64(scratch.size()));
            readExactly(scratch.data(), part, what);
            size -= part;
        }
    }
};

class PlainStream : public BodyStream {
public:
    explicit PlainStream(QIODevice& device) : m_device(device) {}
    qint64 read(char* out, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            // QIODevice::read may return less than asked; the loop keeps reading until size is
            // reached or the device returns 0 or an error.
            const qint64 got = m_device.read(out + done, size - done);
            if (got <= 0)
                break;
            done += got;
        }
        return done;
    }

private:
    QIODevice& m_device;
};

class ZlibStream : public BodyStream {
public:
    explicit ZlibStream(QIODevice& device) : m_device(device)
    {
        if (inflateInit(&m_stream) != Z_OK)
            refuse(QStringLiteral("Cannot start the zlib decompressor."));
    }
    ~ZlibStream() override { inflateEnd(&m_stream); }

    qint64 read(char* out, qint64 size) override
    {
        // The output pointers are reset on every call, while next_in and avail_in carry leftover
        // compressed input from one call to the next.
        m_stream.next_out = reinterpret_cast<Bytef*>(out);
        m_stream.avail_out = uInt(size);
        while (m_stream.avail_out > 0 && !m_ended) {
            // Input is refilled only once the previous chunk is used up; a device at its end stops
            // the loop and the short count is returned.
            if (m_stream.avail_in == 0) {
                const qint64 got = m_device.read(m_input.data(), qint64(m_input.size()));
                if (got <= 0)
                    break;
                m_stream.next_in = reinterpret_cast<Bytef*>(m_input.data());
                m_stream.avail_in = uInt(got);
            }
            const int status = inflate(&m_stream, Z_NO_FLUSH);
            // After Z_STREAM_END every later call returns 0 bytes. Z_BUF_ERROR only means inflate
            // could make no progress with the buffers it had, so it is not taken as damage.
            if (status == Z_STREAM_END)
                m_ended = true;
            else if (status != Z_OK && status != Z_BUF_ERROR)
                refuse(QStringLiteral("The zlib-compressed movie is damaged."));
        }
        // The bytes produced are what inflate filled of out: size minus the space left.
        return size - qint64(m_stream.avail_out);
    }

private:
    QIODevice& m_device;
    z_stream m_stream{};
    std::array<char, ChunkSize> m_input{};
    bool m_ended = false;
};

// ZWS keeps LZMA properties of its own; they are given to liblzma as the
// header of a classic .lzma stream (properties + uncompressed size).
class LzmaStream : public BodyStream {
public:
    LzmaStream(QIODevice& device, const std::array<uint8_t, 5>& properties, quint64 bodyLength)
        : m_device(device)
    {
        // Decoder memory is capped at SwfLimits::MaxLzmaMemory, so a file asking for a larger
        // dictionary fails with LZMA_MEMLIMIT_ERROR in read instead of being allocated.
        if (lzma_alone_decoder(&m_stream, SwfLimits::MaxLzmaMemory) != LZMA_OK)
            refuse(QStringLiteral("Cannot start the LZMA decompressor."));
        std::array<uint8_t, 13> header{};
        std::copy(properties.begin(), properties.end(), header.begin());
        // The 8 size bytes are little-endian: a body of 1000 bytes (0x3E8) gives E8 03 00 00 00 00
        // 00 00 after the 5 property bytes.
        for (int i = 0; i < 8; ++i)
            header[size_t(5 + i)] = uint8_t(bodyLength >> (8 * i));
        // The 13-byte header is fed to the decoder first, from the input buffer, before any movie
        // data is read from the device.
        std::copy(header.begin(), header.end(), m_input.begin());
        m_stream.next_in = reinterpret_cast<const uint8_t*>(m_input.data());
        m_stream.avail_in = header.size();
    }
    ~LzmaStream() override { lzma_end(&m_stream); }

    qint64 read(char* out, qint64 size) override
    {
        m_stream.next_out = reinterpret_cast<uint8_t*>(out);
        m_stream.avail_out = size_t(size);
        while (m_stream.avail_out > 0 && !m_ended) {
            if (m_stream.avail_in == 0) {
                const qint64 got = m_device.read(m_input.data(), qint64(m_input.size()));
                if (got <= 0)
                    break;
                m_stream.next_in = reinterpret_cast<const uint8_t*>(m_input.data());
                m_stream.avail_in = size_t(got);
            }
            const lzma_ret status = lzma_code(&m_stream, LZMA_RUN);
            if (status == LZMA_STREAM_END)
                m_ended = true;
            else if (status == LZMA_MEMLIMIT_ERROR)
                refuse(QStringLiteral("The LZMA-compressed movie asks for more memory than allowed."));
            else if (status != LZMA_OK)
                refuse(QStringLiteral("The LZMA-compressed movie is damaged."));
        }
        return size - qint64(m_stream.avail_out);
    }

private:
    QIODevice& m_device;
    lzma_stream m_stream = LZMA_STREAM_INIT;
    std::array<char, ChunkSize> m_input{};
    bool m_ended = false;
};

// Assembles 4 bytes as an unsigned little-endian value, the byte order of the SWF length fields
// read here.
quint32 littleEndian32(const uint8_t* p)
{
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// Reads MSB-first bit fields, as the stage rectangle stores them.
class BitReader {
public:
    explicit BitReader(const uint8_t* bytes) : m_bytes(bytes) {}
    quint32 unsignedBits(int count)
    {
        quint32 value = 0;
        for (int i = 0; i < count; ++i, ++m_bit)
            value = (value << 1) | ((m_bytes[m_bit / 8] >> (7 - m_bit % 8)) & 1u);
        return value;
    }
    qint64 signedBits(int count)
    {
        if (count == 0)
            return 0;
        const quint32 raw = unsignedBits(count);
        const quint32 sign = 1u << (count - 1);
        // Sign extension by flipping and subtracting the sign bit: with count 3 and raw 0b110 (6),
        // sign is 4, 6 ^ 4 = 2, and 2 - 4 = -2.
        return qint64(raw ^ sign) - qint64(sign);
    }

private:
    const uint8_t* m_bytes;
    int m_bit = 0;
};

int twipsToPixels(qint64 twips)
{
    // Rounds to the nearest pixel, halves up: 8010 twips give 401 pixels, 8009 give 400.
    return int((twips + 10) / 20);
}

} // namespace

QString SwfHeader::backgroundName() const
{
    if (!background)
        return QString();
    // The mask drops the alpha byte of the QRgb, and the value is padded to six hex digits, so
    // pure blue reads "#0000ff".
    return QStringLiteral("#%1").arg(*background & 0xffffff, 6, 16, QLatin1Char('0'));
}

SwfHeader readSwfHeader(QIODevice& device, qint64 totalSize)
{
    std::array<uint8_t, 8> start{};
    if (device.read(reinterpret_cast<char*>(start.data()), 8) != 8)
        refuse(QStringLiteral("Not a Flash movie: the file is shorter than a SWF header."));

    SwfHeader header;
    // Only the first 3 bytes are the signature; byte 3 is the version and bytes 4 to 7 the
    // declared uncompressed length.
    const QByteArray signature(reinterpret_cast<const char*>(start.data()), 3);
    if (signature != "FWS" && signature != "CWS" && signature != "ZWS")
        refuse(QStringLiteral("Not a Flash movie: the file does not start with FWS, CWS or ZWS."));
    header.signature = QString::fromLatin1(signature);
    header.version = start[3];
    header.fileLength = littleEndian32(start.data() + 4);
    if (header.version == 0)
        refuse(QStringLiteral("Damaged movie: its SWF version is 0."));
    // Both the real size and the declared length are limited, since a compressed file can be small
    // yet declare a huge body.
    if (totalSize > qint64(SwfLimits::MaxFileLength) || header.fileLength > SwfLimits::MaxFileLength)
        refuse(QStringLiteral("The movie is too large: more than %1 MB.").arg(SwfLimits::MaxFileLength >> 20));
    // 8 header bytes, at least one byte of stage rectangle, frame rate and count.
    if (header.fileLength < 13)
        refuse(QStringLiteral("Damaged movie: it declares a length of %1 bytes, too short for a header.")
                   .arg(header.fileLength));
    // What the decompressed body must hold after the 8 header bytes; for ZWS it is also the
    // uncompressed size given to liblzma.
    const quint64 bodyLength = header.fileLength - 8;

    std::unique_ptr<BodyStream> body;
    if (header.signature == QLatin1String("FWS")) {
        // Only a plain movie can be checked for being cut up front; for compressed ones the
        // declared length is not the file's size, and a cut shows as a short read later.
        if (totalSize < qint64(header.fileLength))
            refuse(QStringLiteral("The file is cut: it has %1 bytes of the %2 its header declares.")
                       .arg(totalSize)
                       .arg(header.fileLength));
        body = std::make_unique<PlainStream>(device);
    } else if (header.signature == QLatin1String("CWS")) {
        body = std::make_unique<ZlibStream>(device);
    } else {
        std::array<uint8_t, 9> lzmaStart{};
        // ZWS has 9 more bytes before its data, a 4-byte compressed length and the 5 LZMA property
        // bytes, making 17 with the first 8.
        if (device.read(reinterpret_cast<char*>(lzmaStart.data()), 9) != 9)
            refuse(QStringLiteral("The file is cut: it ends inside the LZMA header."));
        const quint32 compressedLength = littleEndian32(lzmaStart.data());
        // The compressed data starts at byte 17, so its declared length must fit in what remains
        // of the file.
        if (qint64(compressedLength) > totalSize - 17)
            refuse(QStringLiteral("The file is cut: it has %1 compressed bytes of the %2 its header declares.")
                       .arg(std::max<qint64>(0, totalSize - 17))
                       .arg(compressedLength));
        std::array<uint8_t, 5> properties{};
        std::copy(lzmaStart.begin() + 4, lzmaStart.end(), properties.begin());
        body = std::make_unique<LzmaStream>(device, properties, bodyLength);
    }

    // Stage rectangle: 5 bits of field width, then four signed fields; at
    // most 17 bytes.
    std::array<uint8_t, 17> rect{};
    body->readExactly(reinterpret_cast<char*>(rect.data()), 1, "stage size");
    // The top 5 bits of the first byte are the field width. rectBytes rounds 5 + 4 × bits up to
    // whole bytes: 15 bits give 65 bits, so 9 bytes; the largest width, 31, gives 17, the array's
    // size.
    const int bits = rect[0] >> 3;
    const int rectBytes = (5 + 4 * bits + 7) / 8;
    body->readExactly(reinterpret_cast<char*>(rect.data() + 1), rectBytes - 1, "stage size");
    BitReader reader(rect.data());
    reader.unsignedBits(5);
    const qint64 xMin = reader.signedBits(bits);
    const qint64 xMax = reader.signedBits(bits);
    const qint64 yMin = reader.signedBits(bits);
    const qint64 yMax = reader.signedBits(bits);
    const qint64 widthTwips = xMax - xMin;
    const qint64 heightTwips = yMax - yMin;
    // A width of 0 gives four zero fields and so an empty stage, which is refused here.
    if (widthTwips <= 0 || heightTwips <= 0)
        refuse(QStringLiteral("Damaged movie: its stage is empty."));
    if (widthTwips > qint64(SwfLimits::MaxStageSide) * 20 || heightTwips > qint64(SwfLimits::MaxStageSide) * 20)
        refuse(QStringLiteral("The movie's stage is too large: more than %1 pixels on a side.")
                   .arg(SwfLimits::MaxStageSide));
    header.width = std::max(1, twipsToPixels(widthTwips));
    header.height = std::max(1, twipsToPixels(heightTwips));

    std::array<uint8_t, 4> rateAndCount{};
    body->readExactly(reinterpret_cast<char*>(rateAndCount.data()), 4, "frame rate and count");
    // The rate is 8.8 fixed point, little-endian: bytes 0x80, 0x0C give 12.5 frames per second.
    // The count is 16-bit little-endian.
    header.frameRate = rateAndCount[1] + rateAndCount[0] / 256.0;
    header.frameCount = rateAndCount[2] | rateAndCount[3] << 8;
    if (header.frameCount == 0)
        refuse(QStringLiteral("Damaged movie: it has no frames."));
    // Bytes of the uncompressed movie read so far, counting the 8 header bytes.
    qint64 consumed = 8 + rectBytes + 4;

    // The background is set by a tag before the first frame is shown; look
    // through a bounded stretch of tags for it.
    qint64 scanned = 0;
    while (scanned < SwfLimits::MaxTagScan) {
        std::array<uint8_t, 6> tagHeader{};
        // A tag header needs 2 bytes inside the declared length; running out of tags before End or
        // ShowFrame is refused as damage.
        if (consumed + 2 > qint64(header.fileLength))
            refuse(QStringLiteral("Damaged movie: its tags run past the length it declares."));
        body->readExactly(reinterpret_cast<char*>(tagHeader.data()), 2, "tag list");
        // The 16-bit little-endian tag header holds the code in its upper 10 bits and the length
        // in its lower 6; a length of 0x3f means a 32-bit length follows.
        const int code = (tagHeader[0] | tagHeader[1] << 8) >> 6;
        qint64 length = tagHeader[0] & 0x3f;
        consumed += 2;
        if (length == 0x3f) {
            body->readExactly(reinterpret_cast<char*>(tagHeader.data() + 2), 4, "tag list");
            length = littleEndian32(tagHeader.data() + 2);
            consumed += 4;
        }
        if (consumed + length > qint64(header.fileLength))
            refuse(QStringLiteral("Damaged movie: a tag runs past the length the movie declares."));
        if (code == 0 || code == 1) // End, ShowFrame
            break;
        // A SetBackgroundColor shorter than 3 bytes is skipped like any other tag.
        if (code == 9 && length >= 3) { // SetBackgroundColor
            std::array<uint8_t, 3> rgb{};
            body->readExactly(reinterpret_cast<char*>(rgb.data()), 3, "background colour");
            header.background = qRgb(rgb[0], rgb[1], rgb[2]);
            break;
        }
        // Skips at most one byte beyond the remaining budget: for a tag longer than that, scanned
        // then passes MaxTagScan and the loop ends with no background, without reading the rest of
        // the tag.
        body->skip(std::min(length, SwfLimits::MaxTagScan - scanned + 1), "tag list");
        consumed += length;
        scanned += length + 2;
    }
    return header;
}

SwfHeader readSwfHeader(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    // bytes.size() serves as the total size for the length checks.
    buffer.open(QIODevice::ReadOnly);
    return readSwfHeader(buffer, bytes.size());
}

SwfHeader readSwfHeaderFile(const QString& path)
{
    // The file's size on disk is the total against which the declared lengths are checked.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return readSwfHeader(file, file.size());
}

} // namespace gd
