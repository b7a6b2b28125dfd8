#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

namespace gd {

// Writes small Flash movies of our own for tests, benchmarks and trying the
// player: a background colour and a square moved across the stage, one step
// per frame, optionally stopping on a chosen frame.
struct SwfMovieOptions {
    enum class Compression { None, Zlib, Lzma };
    Compression compression = Compression::None;
    int version = 10;
    QSize stage{320, 240};    // pixels
    double frameRate = 12;    // 8.8 fixed point in the file
    int frames = 24;          // 1..65535
    QColor background{0x33, 0x66, 0x99}; // invalid: no SetBackgroundColor tag
    QColor shapeColour{0xff, 0xcc, 0x00};
    int shapeSide = 40;       // pixels
    int stopFrame = 0;        // 1-based frame that ends with a stop action; 0: none
    QByteArray firstFrameActions; // raw ActionScript 1 actions run in frame 1 (end marker added)
};

QByteArray writeSwfMovie(const SwfMovieOptions& movieOptions);

} // namespace gd
