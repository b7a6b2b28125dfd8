/*
 * Turns the project's pictures into the engine's square JPEG textures. run() walks Textures in
 * order: it reports progress, builds each texture with makeTexture, writes it as the numbered file
 * and reports again. makeTexture decodes the picture, stretches it to 512 x 512 and blackens the
 * corners for Magic glass. The parameter file is written only after every texture succeeds. Load
 * and write failures leave as different exception types, so callers can treat them differently.
 */
#include "playback/textureexport.h"

#include "base/failure.h"
#include "base/folders.h"
#include "imaging/jpegencoder.h"
#include "imaging/pictureformatregistry.h"
#include "project/engineparameterfile.h"

#include <algorithm>
#include <cmath>

namespace gd::TextureExport {

int progressStep(int textureCount)
{
    if (textureCount <= 0)
        return 0;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint(100.0 / textureCount));
}

int progressAfter(int done, int textureCount)
{
    // The clamp catches rounding up: 17 textures step by 6, so 17 done would give 102, held at
    // 100.
    return std::clamp(done * progressStep(textureCount), 0, 100);
}

void blackenMagicGlassCorners(QImage& texture)
{
    if (texture.size() != QSize(TextureSide, TextureSide))
        throw Failure(QStringLiteral("Magic glass corners need a %1 x %1 texture").arg(TextureSide));
    // The four triangles that one-pixel diagonal lines fill, corner by corner.
    const auto inCorner = [](int x, int y) {
        // The first two tests are the top-left and bottom-right corners. The last two measure from
        // the right and bottom edges, giving top-right and bottom-left.
        return x + y <= 200 || x + y >= 924 || (TextureSide - x) + y <= 200 || x + (TextureSide - y) <= 150;
    };
    // After this conversion every scanline holds one QRgb per pixel, so the row cast below fits
    // any source format.
    texture = texture.convertToFormat(QImage::Format_RGB32);
    const QRgb black = qRgb(0, 0, 0);
    for (int y = 0; y < TextureSide; ++y) {
        auto* row = reinterpret_cast<QRgb*>(texture.scanLine(y));
        for (int x = 0; x < TextureSide; ++x) {
            if (inCorner(x, y))
                row[x] = black;
        }
    }
}

QImage makeTexture(const PictureFormatRegistry& registry, const QString& picturePath, int sceneIndex)
{
    const QSize side(TextureSide, TextureSide);
    // loadForDisplay decodes JPEG at the smallest DCT scale whose result
    // still covers 512 x 512 in both directions, so the stretch below only
    // ever shrinks (or enlarges a small picture) once.
    const QImage picture = registry.loadForDisplay(picturePath, side);
    QImage texture = picture.size() == side
        ? picture.convertToFormat(QImage::Format_RGB32)
        : picture.convertToFormat(QImage::Format_RGB32).scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // A null image here is reported as a Failure naming the picture.
    if (texture.isNull())
        throw Failure(QStringLiteral("Cannot scale %1").arg(picturePath));
    if (sceneIndex == MagicGlassScene)
        blackenMagicGlassCorners(texture);
    return texture;
}

Result run(const ProjectDocument& document, const QString& folder, QSize screenSize,
           const PictureFormatRegistry& registry, const ProgressCallback& onProgress)
{
    const int count = int(document.Textures.size());
    // The quality is chosen once for the whole export, from the scene.
    const int quality = document.SceneIndex == MagicGlassScene ? MagicGlassQuality : NormalQuality;
    Result result;
    for (int number = 1; number <= count; ++number) {
        const QString& picture = document.Textures[number - 1];
        if (onProgress)
            onProgress(Progress{number, count, picture, result.progress, false});
        QImage texture;
        try {
            texture = makeTexture(registry, picture, document.SceneIndex);
        } catch (const Failure& failure) {
            throw Failure(QStringLiteral("Cannot load the picture %1 (%2)").arg(picture, QString::fromUtf8(failure.what())));
        }
        try {
            writeJpeg(texture, EngineParameterFile::textureFilePath(folder, number), quality);
        } catch (const Failure& failure) {
            // Only write problems become WriteFailure; a load problem stays a plain Failure that
            // names the picture.
            throw WriteFailure(QString::fromUtf8(failure.what()));
        }
        result.textures = number;
        result.progress = progressAfter(number, count);
        if (onProgress)
            onProgress(Progress{number, count, picture, result.progress, true});
    }
    try {
        // Reached only when every texture was written, so a throw above leaves this file
        // unwritten.
        EngineParameterFile::write(folder, document, screenSize);
    } catch (const Failure& failure) {
        throw WriteFailure(QString::fromUtf8(failure.what()));
    }
    return result;
}

} // namespace gd::TextureExport
