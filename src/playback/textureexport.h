#pragma once

#include "base/failure.h"
#include "project/projectdocument.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace gd {

class PictureFormatRegistry;

// The texture export: turns the project's Textures into the 3D engine's
// numbered 512 x 512 JPEG files and writes the engine's parameter file.
// Shared by the 3D preview (TResForm) and the distribution builder.
//
// Files, under the export folder (the ProgramFolder, or a package folder):
//   temp_photos/N.jpg  N = 1..count, made from the N-th entry of Textures;
//                      an existing file is replaced as a whole, files with
//                      higher numbers from an earlier, longer list are kept
//                      (the parameter file tells the engine how many to use);
//   3dtemp.dat         seven lines (project/engineparameterfile.h), written last.
// The folder temp_photos is part of the installation and is never created.
namespace TextureExport {

constexpr int TextureSide = 512;
constexpr int MagicGlassScene = 10;       // its textures get black corners and quality 100
constexpr int NormalQuality = 90;
constexpr int MagicGlassQuality = 100;

// What the progress bar advances by per texture: 100 / count rounded to the
// nearest integer, halves to the even neighbour (8 textures: 12; 200 or
// more: 0). 0 for an empty list.
int progressStep(int textureCount);
// The progress bar (0..100) after `done` of `count` textures: it stops at
// its maximum, as a progress bar does (6 textures of 17 end at 100).
int progressAfter(int done, int textureCount);

// Blackens the four corner triangles of a 512 x 512 picture, pixel for pixel:
// x + y <= 200, x + y >= 924, (512 - x) + y <= 200 and x + (512 - y) <= 150.
void blackenMagicGlassCorners(QImage& texture);

// One picture to one texture, as it is written: stretched over 512 x 512
// without keeping the aspect ratio, corners blackened for Magic glass.
// Throws gd::Failure when the picture cannot be loaded.
QImage makeTexture(const PictureFormatRegistry& registry, const QString& picturePath, int sceneIndex);

// A texture or the parameter file could not be written (the export folder
// or temp_photos is missing or read-only, the disk is full), as opposed to a
// picture that cannot be loaded.
class WriteFailure : public Failure {
public:
    using Failure::Failure;
};

// Where the export stands, reported before and after each texture.
struct Progress {
    int number = 0;        // 1-based texture being (or just) converted
    int count = 0;         // number of textures
    QString picturePath;   // the picture of that texture
    int progress = 0;      // the progress bar's value (0..100)
    bool converted = false; // false: about to convert; true: written
};
using ProgressCallback = std::function<void(const Progress&)>;

struct Result {
    int textures = 0;  // textures written (= the length of Textures)
    int progress = 0;  // the progress bar's final value
};

// Runs the whole export on the calling thread: each picture is decoded once
// at the smallest reduced scale that still covers 512 x 512, scaled once and
// encoded once (quality 90, or 100 for Magic glass). onProgress (optional)
// is called before and after each texture, so a window can show the file and
// the progress bar.
// Throws gd::Failure naming the picture at the first picture that cannot be
// loaded, WriteFailure naming the file at the first file that cannot be
// written: the export stops there,
// the textures written before stay, and "3dtemp.dat" is not written.
// screenSize: lines 1 and 2 of the parameter file.
Result run(const ProjectDocument& document, const QString& folder, QSize screenSize,
           const PictureFormatRegistry& registry, const ProgressCallback& onProgress = {});

} // namespace TextureExport

} // namespace gd
