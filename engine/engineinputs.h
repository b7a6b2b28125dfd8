#pragma once

#include "sceneprofile/sceneprofile.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

class QRandomGenerator;

namespace gd::engine {

inline constexpr int RandomScenePosition = 11;

// The parameter file "3dtemp.dat" is read by project/engineparameterfile.h.
// Each reader here appends one sentence per problem to problems and always
// returns something usable, so the engine starts with what it has.

// Scene positions with a bundled profile: 0-10 and 12-15.
const QList<int>& bundledScenePositions();

// The scene position actually shown: "~Random scene" becomes one of the
// bundled ones, chosen by random; every other position stays.
int resolveScenePosition(int sceneIndex, QRandomGenerator& random);

// "Profiles/<scene list text>.pro", or "Profiles/My 3D Scene.pro" for the custom scene.
QString profileRelativePath(int scenePosition);

struct LoadedScene {
    SceneProfile profile;     // the struct's defaults where the file gave nothing
    QString wallTextureName;  // line 10, a bare file name inside textures/
};

// Reads the profile of a resolved scene position from folder/Profiles.
LoadedScene loadScene(const QString& folder, int scenePosition, QStringList& problems);
// The same from the profile's lines; shown is its name in problems.
LoadedScene parseScene(const LineReader& lines, const QString& shown, QStringList& problems);

// temp_photos/1.jpg .. N.jpg; a picture that cannot be read is a null image
// (shown as a neutral colour). Large pictures are scaled down to 1024.
QList<QImage> loadPictures(const QString& folder, int count, QStringList& problems);

// textures/<name>; null when it cannot be read.
QImage loadWallPicture(const QString& folder, const QString& name, QStringList& problems);

} // namespace gd::engine
