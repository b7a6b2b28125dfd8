#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

namespace gd {

// How a picture sits on a transition surface.
enum class FitMode {
    Stretch, // the whole surface, proportions not kept
    Centre,  // own size, centred, when it fits; else scaled down keeping proportions, centred
};

// Where a picture of this size is drawn on a surface; empty for an empty picture or surface.
QRect fittedRect(QSize picture, QSize surface, FitMode mode);

// The frame a surface shows: the background colour with the picture fitted on
// it (a null picture shows the background alone). Format_RGB32. A null image
// for an empty surface or one beyond maxSide in either direction. Composing a
// frame again for the same surface gives it back as it is.
QImage composeFrame(const QImage& picture, QSize surface, FitMode mode, QRgb background);

constexpr int MaxSurfaceSide = 16384;

} // namespace gd
