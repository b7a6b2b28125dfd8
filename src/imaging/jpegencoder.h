#pragma once

#include <QImage>
#include <QString>

namespace gd {

// Writes image as a baseline 24-bit colour JPEG (alpha is dropped) with the
// quality 1 to 100 (clamped). The file is replaced atomically: on failure the previous file
// stays as it was. Throws gd::Failure.
void writeJpeg(const QImage& image, const QString& path, int quality);

// The same encoding into memory.
QByteArray encodeJpeg(const QImage& image, int quality);

} // namespace gd
