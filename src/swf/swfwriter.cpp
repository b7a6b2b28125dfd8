/*
 * Builds a small SWF movie in memory: a square of one colour that slides across the stage, one
 * position per frame. writeSwfMovie first assembles the uncompressed body from the stage
 * rectangle, frame rate and count, then tags made with tag(), with bit fields packed by BitWriter
 * and sized by signedWidth. Only then is the 8-byte header written and the body stored plain,
 * zlib-compressed or LZMA-compressed. Sizes and positions are in twips, 20 per pixel.
 */
#include "swf/swfwriter.h"

#include "base/failure.h"

#include <QtEndian>
#include <lzma.h>
#include <vector>
#include <zlib.h>

namespace gd {

namespace {

class BitWriter {
public:
    // Appends count bits of value MSB-first, emitting a byte each time 8 bits are collected.
    void bits(quint32 value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            m_current = quint8((m_current << 1) | ((value >> i) & 1u));
            if (++m_used == 8)
                flush();
        }
    }
    // Keeps only the low count bits of the two's complement value: -3 in 3 bits writes 0b101.
    void signedBits(qint32 value, int count) { bits(quint32(value) & ((count == 32) ? ~0u : ((1u << count) - 1)), count); }
    QByteArray finish()
    {
        if (m_used > 0) {
            // A partial last byte is padded with zero bits on the right, so the record ends on a
            // byte boundary.
            m_current = quint8(m_current << (8 - m_used));
            flush();
        }
        return m_bytes;
    }

private:
    void flush()
    {
        m_bytes.append(char(m_current));
        m_current = 0;
        m_used = 0;
    }
    QByteArray m_bytes;
    quint8 m_current = 0;
    int m_used = 0;
};

// Bits needed for a signed field holding every given value.
int signedWidth(std::initializer_list<qint32> values)
{
    int width = 1;
    for (qint32 value : values) {
        int needed = 1;
        // Smallest two's complement width that holds the value: 160 needs 9 bits, since 8 bits
        // only reach 127. The result is at least 1.
        while (value < -(1 << (needed - 1)) || value > (1 << (needed - 1)) - 1)
            ++needed;
        width = std::max(width, needed);
    }
    return width;
}

QByteArray rect(qint32 xMin, qint32 xMax, qint32 yMin, qint32 yMax)
{
    const int width = signedWidth({xMin, xMax, yMin, yMax});
    BitWriter writer;
    // A stage of 550 × 400 pixels is 11000 × 8000 twips; 11000 needs 15 bits, so the rect is 5 +
    // 60 = 65 bits, written as 9 bytes.
    writer.bits(quint32(width), 5);
    for (qint32 value : {xMin, xMax, yMin, yMax})
        writer.signedBits(value, width);
    return writer.finish();
}

// A MATRIX with no scale or rotation, holding only the translation in twips.
QByteArray translation(qint32 x, qint32 y)
{
    const int width = signedWidth({x, y});
    BitWriter writer;
    writer.bits(0, 1); // no scale
    writer.bits(0, 1); // no rotation
    writer.bits(quint32(width), 5);
    writer.signedBits(x, width);
    writer.signedBits(y, width);
    return writer.finish();
}

void u16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void u32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

void tag(QByteArray& out, int code, const QByteArray& body)
{
    // Bodies under 63 bytes fit the 6-bit length of the short tag header; longer ones put 0x3f
    // there and a 32-bit length after it.
    if (body.size() < 0x3f) {
        u16(out, code << 6 | int(body.size()));
    } else {
        u16(out, code << 6 | 0x3f);
        u32(out, quint32(body.size()));
    }
    out.append(body);
}

// Three bytes, red, green, blue; the colour's alpha is not written.
QByteArray rgb(const QColor& colour)
{
    QByteArray out;
    out.append(char(colour.red()));
    out.append(char(colour.green()));
    out.append(char(colour.blue()));
    return out;
}

// A filled square with its top-left corner at the origin.
QByteArray defineSquare(int characterId, qint32 side, const QColor& colour)
{
    QByteArray body;
    u16(body, characterId);
    body.append(rect(0, side, 0, side));
    body.append(char(1)); // one fill style
    body.append(char(0)); // solid
    body.append(rgb(colour));
    body.append(char(0)); // no line styles
    BitWriter shape;
    // These 4-bit counts make fill indices take 1 bit and line indices 0 bits, which sizes the
    // fill style field written below.
    shape.bits(1, 4); // fill index bits
    shape.bits(0, 4); // line index bits
    // Style change: select fill 1, move to the origin.
    shape.bits(0, 1);
    shape.bits(0b00101, 5); // new styles 0, line 0, fill1 1, fill0 0, move 1
    shape.bits(1, 5);
    shape.signedBits(0, 1);
    shape.signedBits(0, 1);
    shape.bits(1, 1); // fill style 1
    const int width = signedWidth({side, -side});
    // The four straight edges trace the square from the origin: along x by side, along y by side,
    // then back along x and y; vertical picks the axis of each delta.
    const std::pair<int, qint32> edges[] = {{0, side}, {1, side}, {0, -side}, {1, -side}};
    for (const auto& [vertical, delta] : edges) {
        shape.bits(1, 1); // edge
        shape.bits(1, 1); // straight
        // The edge's width field holds the delta width minus 2; signedWidth of side and -side is
        // the width both signs of delta need.
        shape.bits(quint32(width - 2), 4);
        shape.bits(0, 1); // not a general line
        shape.bits(quint32(vertical), 1);
        shape.signedBits(delta, width);
    }
    shape.bits(0, 6); // end of shape
    body.append(shape.finish());
    return body;
}

QByteArray zlibCompress(const QByteArray& data)
{
    // compressBound gives the largest possible output; compress2 at level 9 replaces size with the
    // bytes actually written.
    uLongf size = compressBound(uLong(data.size()));
    std::vector<Bytef> out(size);
    if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9) != Z_OK)
        throw Failure(QStringLiteral("zlib compression failed"));
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(size));
}

// A classic .lzma stream: 5 property bytes, 8 size bytes, the data.
QByteArray lzmaCompress(const QByteArray& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    // A 64 KiB dictionary keeps the memory needed to decode far below SwfLimits::MaxLzmaMemory.
    options.dict_size = 1u << 16;
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_alone_encoder(&stream, &options) != LZMA_OK)
        throw Failure(QStringLiteral("LZMA compression failed"));
    // The whole stream must fit in the input size plus 1024 bytes: the single LZMA_FINISH call
    // either ends the stream or the status check below throws.
    std::vector<uint8_t> out(size_t(data.size()) + 1024);
    stream.next_in = reinterpret_cast<const uint8_t*>(data.constData());
    stream.avail_in = size_t(data.size());
    stream.next_out = out.data();
    stream.avail_out = out.size();
    const lzma_ret status = lzma_code(&stream, LZMA_FINISH);
    const size_t written = out.size() - stream.avail_out;
    lzma_end(&stream);
    if (status != LZMA_STREAM_END)
        throw Failure(QStringLiteral("LZMA compression failed"));
    return QByteArray(reinterpret_cast<const char*>(out.data()), qsizetype(written));
}

} // namespace

QByteArray writeSwfMovie(const SwfMovieOptions& movieOptions)
{
    const qint32 stageW = movieOptions.stage.width() * 20;
    const qint32 stageH = movieOptions.stage.height() * 20;
    const qint32 side = movieOptions.shapeSide * 20;

    QByteArray body = rect(0, stageW, 0, stageH);
    // Frame rate as 8.8 fixed point, rounded: 24 gives 6144, written as 0x00 then 0x18.
    const int rate = int(movieOptions.frameRate * 256 + 0.5);
    body.append(char(rate & 0xff));
    body.append(char((rate >> 8) & 0xff));
    u16(body, movieOptions.frames);
    if (movieOptions.version >= 8)
        tag(body, 69, QByteArray(4, '\0')); // FileAttributes: ActionScript 1/2, local files only
    if (movieOptions.background.isValid())
        tag(body, 9, rgb(movieOptions.background));
    tag(body, 2, defineSquare(1, side, movieOptions.shapeColour));
    for (int frame = 1; frame <= movieOptions.frames; ++frame) {
        // The square travels from the left edge to the right one, halfway down.
        const qint32 span = std::max(0, stageW - side);
        // Linear steps across span: with a 100-pixel stage, a 10-pixel square and 10 frames, span
        // is 1800 twips and frame 4 sits at 1800 × 3 / 9 = 600 twips. With a single frame the
        // square stays at the left edge.
        const qint32 x = movieOptions.frames > 1 ? qint32(qint64(span) * (frame - 1) / (movieOptions.frames - 1)) : 0;
        const qint32 y = (stageH - side) / 2;
        QByteArray place;
        // Frame 1 places character 1 at depth 1; later frames only move what is at that depth, so
        // they carry no character id.
        place.append(char(frame == 1 ? 0x06 : 0x05)); // matrix + (character | move)
        u16(place, 1);                                 // depth
        if (frame == 1)
            u16(place, 1);                             // character id
        place.append(translation(x, y));
        tag(body, 26, place); // PlaceObject2
        if (frame == 1 && !movieOptions.firstFrameActions.isEmpty())
            tag(body, 12, movieOptions.firstFrameActions + QByteArray(1, '\0'));
        if (frame == movieOptions.stopFrame)
            tag(body, 12, QByteArray("\x07\x00", 2)); // DoAction: Stop, end
        tag(body, 1, QByteArray()); // ShowFrame
    }
    tag(body, 0, QByteArray());

    QByteArray out;
    // The header declares the uncompressed length, header included, whatever the compression.
    const quint32 fileLength = quint32(8 + body.size());
    switch (movieOptions.compression) {
    case SwfMovieOptions::Compression::None:
        out = "FWS";
        break;
    case SwfMovieOptions::Compression::Zlib:
        out = "CWS";
        break;
    case SwfMovieOptions::Compression::Lzma:
        out = "ZWS";
        break;
    }
    out.append(char(movieOptions.version));
    u32(out, fileLength);
    if (movieOptions.compression == SwfMovieOptions::Compression::None) {
        out.append(body);
    } else if (movieOptions.compression == SwfMovieOptions::Compression::Zlib) {
        out.append(zlibCompress(body));
    } else {
        const QByteArray lzma = lzmaCompress(body);
        // ZWS wants the compressed data's length, then the 5 property bytes, and not the classic
        // stream's 8-byte size; those first 13 bytes are why 13 is subtracted and skipped.
        u32(out, quint32(lzma.size() - 13));
        out.append(lzma.left(5));  // properties
        out.append(lzma.mid(13));  // the data, without the classic size field
    }
    return out;
}

} // namespace gd
