/*
 * Collects what the engine needs from a working folder and returns something usable in every case.
 * resolveScenePosition turns the random position into a bundled one. loadScene then reads that
 * scene's profile and the wall picture name on its tenth line, and that name feeds
 * loadWallPicture, so loadScene must run first. loadPictures reads the numbered photos. Each
 * loader that takes problems adds one sentence there for each fault and returns defaults or null
 * images instead of failing.
 */
#include "engineinputs.h"

#include "base/folders.h"
#include "base/linefile.h"
#include "project/choicelists.h"
#include "project/engineparameterfile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>

namespace gd::engine {

const QList<int>& bundledScenePositions()
{
    // Position 11 is RandomScenePosition itself, so it is left out and a random pick can never
    // yield it again.
    static const QList<int> positions{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
    return positions;
}

int resolveScenePosition(int sceneIndex, QRandomGenerator& random)
{
    if (sceneIndex != RandomScenePosition)
        return sceneIndex;
    const QList<int>& bundled = bundledScenePositions();
    // bounded(15) gives an index from 0 to 14; for example, index 11 picks position 12, skipping
    // the gap.
    return bundled[random.bounded(int(bundled.size()))];
}

QString profileRelativePath(int scenePosition)
{
    // A position outside the scene list falls back to the list's first entry, so an unknown
    // position such as 99 still names a profile file.
    const QString name = scenePosition == CustomScenePosition
                             ? QString::fromLatin1(SceneProfileFile::CustomProfileName)
                             : SceneList().value(scenePosition, SceneList().first()) + QStringLiteral(".pro");
    return joinPath(QStringLiteral("Profiles"), name);
}

LoadedScene loadScene(const QString& folder, int scenePosition, QStringList& problems)
{
    const QString relative = profileRelativePath(scenePosition);
    const auto reader = LineReader::open(joinPath(folder, relative));
    if (!reader) {
        problems << QStringLiteral("cannot read the scene profile %1; using the default scene").arg(relative);
        return {};
    }
    return parseScene(*reader, relative, problems);
}

LoadedScene parseScene(const LineReader& lines, const QString& shown, QStringList& problems)
{
    LoadedScene scene;
    // Both passes read their own copies of the const lines, so the wall pass below starts again at
    // the first line.
    LineReader reader = lines;
    const ReadResult result = SceneProfileFile::read(reader, scene.profile);
    if (!result.ok)
        problems << QStringLiteral("the scene profile %1 is damaged at line %2; the lines after it keep their defaults")
                        .arg(shown)
                        .arg(result.failedAtLine);
    // The reader skips the wall picture's line (the editor always writes its
    // own); the engine wants each scene's own picture.
    LineReader wall = lines;
    for (int line = 1; line < 10; ++line)
        wall.next();
    // Only a name inside textures/: a profile cannot point elsewhere, not
    // even at the folder itself.
    const QString name = fileNamePart(wall.next().trimmed());
    // A bare "." or ".." would name textures/ or its parent, so it is refused; wallTextureName
    // then stays empty and loadWallPicture adds its own problem for that.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        problems << QStringLiteral("the scene profile %1 names \"%2\" as its wall picture, not a file; "
                                   "the walls are a neutral colour")
                        .arg(shown, name);
    else
        scene.wallTextureName = name;
    return scene;
}

namespace {

QImage readPicture(const QString& path, const QString& shownName, const QString& consequence, QStringList& problems)
{
    if (!QFileInfo::exists(path)) {
        problems << QStringLiteral("%1 is missing; %2").arg(shownName, consequence);
        return {};
    }
    QImageReader reader(path);
    // The stored size is used as is; size() below then matches what read() decodes.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    constexpr int largest = 1024;
    // The picture is scaled during decoding; for example, 4000x3000 becomes 1024x768, and an
    // unknown size is read at full size.
    if (size.isValid() && (size.width() > largest || size.height() > largest))
        reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        problems << QStringLiteral("%1 cannot be read (%2); %3").arg(shownName, reader.errorString(), consequence);
    return image;
}

} // namespace

QList<QImage> loadPictures(const QString& folder, int count, QStringList& problems)
{
    QList<QImage> pictures;
    // Null images are still appended, so entry n-1 always belongs to n.jpg; a count of zero or
    // less gives an empty list.
    for (int n = 1; n <= count; ++n) {
        const QString relative =
            QStringLiteral("%1/%2.jpg").arg(QLatin1String(EngineParameterFile::TextureFolderName)).arg(n);
        pictures << readPicture(joinPath(folder, relative), relative,
                                QStringLiteral("shown as a neutral colour"), problems);
    }
    return pictures;
}

QImage loadWallPicture(const QString& folder, const QString& name, QStringList& problems)
{
    if (name.isEmpty()) {
        problems << QStringLiteral("the scene names no wall picture; the walls are a neutral colour");
        return {};
    }
    const QString relative = joinPath(QStringLiteral("textures"), name);
    return readPicture(joinPath(folder, relative), relative, QStringLiteral("the walls are a neutral colour"),
                       problems);
}

} // namespace gd::engine
