#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

namespace gd {

// How many bytes of an AVI file aviFrameCount reads: the RIFF and LIST
// headers and the main header up to its frame count.
inline constexpr qint64 AviHeadSize = 12 + 12 + 8 + 20;

// The frame count that an AVI file's main header records, from the file's
// first bytes (shorter data is refused); nullopt when they are not an AVI
// file's or its header is damaged.
std::optional<qint64> aviFrameCount(const QByteArray& head);

} // namespace gd
