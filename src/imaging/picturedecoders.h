#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// The decoders behind the PictureFormatRegistry. Each takes a whole file's
// bytes and the display target (empty for a full decode; see PictureDecoder)
// and throws gd::Failure on anything it cannot read.
namespace gd::imaging {

// Forged headers must not make us allocate gigabytes: pictures beyond these
// are refused before any pixel buffer exists.
constexpr int MaxSide = 65535;
constexpr qint64 MaxPixels = qint64(1) << 27; // 134 megapixels, 512 MB as 32-bit pixels
constexpr qint64 MaxFileBytes = qint64(1) << 30;
// Metafiles are drawn on a canvas of our choosing; this caps its longest side.
constexpr int MaxMetafileSide = 4096;

// Throws gd::Failure unless width x height is a picture size we accept.
void checkPictureSize(qint64 width, qint64 height, const char* format);

// A new Format_RGB32 picture for a decoder to fill (null when out of memory).
// Large pixel buffers are recycled: see pixelbuffers.cpp.
QImage newDecodedImage(int width, int height);

QImage decodeJpeg(const QByteArray& data, QSize target);
QImage decodePng(const QByteArray& data, QSize target);
QImage decodeTiff(const QByteArray& data, QSize target);
QImage decodeBmp(const QByteArray& data, QSize target);
QImage decodeIco(const QByteArray& data, QSize target);
QImage decodeTga(const QByteArray& data, QSize target);
QImage decodePcx(const QByteArray& data, QSize target);
QImage decodeDcx(const QByteArray& data, QSize target);
// WMF (placeable or standard) and EMF, told apart by their content.
QImage decodeMetafile(const QByteArray& data, QSize target);
// Files without an extension: the format is recognised by its first bytes.
QImage decodeByContent(const QByteArray& data, QSize target);

// Reads the orientation (1 to 8) from an EXIF block that starts with the
// TIFF header ("II*\0" or "MM\0*"); 1 when absent or unreadable.
int exifOrientation(const unsigned char* tiff, size_t size);
// Turns a picture stored with EXIF orientation 1 to 8 upright.
QImage applyOrientation(const QImage& image, int orientation);
// Orientations 5 to 8 swap width and height.
inline bool orientationSwapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace gd::imaging
