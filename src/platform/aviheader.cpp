#include "platform/aviheader.h"

namespace gd {

std::optional<qint64> aviFrameCount(const QByteArray& head)
{
    // RIFF "AVI " { LIST "hdrl" { "avih" MainAVIHeader ... } ... }: the total
    // frame count is the fifth 32-bit field of the main header.
    if (head.size() < AviHeadSize || !head.startsWith("RIFF") || head.mid(8, 4) != "AVI " || head.mid(12, 4) != "LIST"
        || head.mid(20, 4) != "hdrl" || head.mid(24, 4) != "avih")
        return std::nullopt;
    const auto byte = [&](int i) { return quint32(quint8(head.at(i))); };
    const int at = 32 + 16;
    return qint64(byte(at) | byte(at + 1) << 8 | byte(at + 2) << 16 | byte(at + 3) << 24);
}

} // namespace gd
