/*
 * Tests how the engine turns its inputs into a scene: resolving a scene position, mapping
 * positions to profile paths, reading profiles and reporting problems, keeping a wall picture name
 * inside the textures folder, loading numbered photos, and deriving scene parameters from a
 * profile. Most tests write their files into a temporary folder with the helpers below, call a
 * loader, and check both its result and the exact problem text it appends to the list. The
 * bundled-scene test reads the real data folder instead.
 */
#include "engineinputs.h"
#include "scene/sceneparameters.h"

#include "base/linefile.h"
#include "project/choicelists.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace gd;
using namespace gd::engine;

namespace {

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, so the parents are made first; a failing QVERIFY here returns
    // only from this helper, not from the calling test.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A real 64 x 48 JPEG, so the loader test can recognise a decoded picture by its size.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "JPG"));
}

QString sourceData(const QString& relative)
{
    // If GD_SOURCE_DIR is unset the QDir is built from an empty path and resolves against the
    // current directory.
    return QDir(qEnvironmentVariable("GD_SOURCE_DIR")).filePath(QStringLiteral("data/") + relative);
}

} // namespace

class tst_EngineInputs : public QObject {
    Q_OBJECT
private slots:
    void randomSceneIsABundledOne();
    void profilePaths();
    void profileProblems();
    void wallPictureNameStaysInsideTextures();
    void picturesThatCannotBeReadAreNull();
    void everyBundledSceneIsComplete();
    void profileShapesTheScene();
};

void tst_EngineInputs::randomSceneIsABundledOne()
{
    // A fixed seed keeps the 300 draws repeatable.
    QRandomGenerator random(42);
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int scene = resolveScenePosition(RandomScenePosition, random);
        QVERIFY(bundledScenePositions().contains(scene));
        seen << scene;
    }
    // With the check inside the loop, equal sizes mean the draws hit every bundled scene and
    // nothing else; the positions below must come back unchanged.
    QCOMPARE(seen.size(), bundledScenePositions().size());
    for (int position : {0, 10, 12, 15, CustomScenePosition})
        QCOMPARE(resolveScenePosition(position, random), position);
}

void tst_EngineInputs::profilePaths()
{
    QCOMPARE(profileRelativePath(0), QStringLiteral("Profiles/Prestidigitation.pro"));
    QCOMPARE(profileRelativePath(1), QStringLiteral("Profiles/Wind flags.pro"));
    QCOMPARE(profileRelativePath(15), QStringLiteral("Profiles/Empty space.pro"));
    QCOMPARE(profileRelativePath(16), QStringLiteral("Profiles/My 3D Scene.pro"));
}

void tst_EngineInputs::profileProblems()
{
    QTemporaryDir dir;
    QStringList problems;
    // Position 4 maps to Profiles/Collisions.pro, which does not exist yet, so the loader falls
    // back to a default profile with one problem.
    const LoadedScene missing = loadScene(dir.path(), 4, problems);
    QCOMPARE(missing.profile, SceneProfile{});
    QCOMPARE(problems, QStringList{"cannot read the scene profile Profiles/Collisions.pro; using the default scene"});

    // A profile cut off after line 6: the first six values are taken.
    writeBytes(dir.filePath("Profiles/Collisions.pro"), encodeLines({"20", "0", "2", "9", "700", "33"}));
    problems.clear();
    const LoadedScene cut = loadScene(dir.path(), 4, problems);
    QCOMPARE(cut.profile.Spheres, 33);
    QCOMPARE(cut.profile.Segments, SceneProfile{}.Segments);
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains("damaged at line 7"), qPrintable(problems.first()));
}

void tst_EngineInputs::wallPictureNameStaysInsideTextures()
{
    QTemporaryDir dir;
    // Index 9 holds the wall picture name; a path climbing out of the folder is cut to its last
    // part, wall.jpg, with no problem, and the picture is then sought only under textures.
    QStringList lines = {"10", "1", "1", "5", "500", "8", "16", "0.5", "", "../../secret/wall.jpg",
                         "-1", "0", "0", "0", "0", "0", "1", "1", "8", "2000", "10"};
    writeBytes(dir.filePath("Profiles/My 3D Scene.pro"), encodeLines(lines));
    QStringList problems;
    const LoadedScene scene = loadScene(dir.path(), CustomScenePosition, problems);
    QVERIFY(problems.isEmpty());
    QCOMPARE(scene.wallTextureName, QStringLiteral("wall.jpg"));
    const QImage wall = loadWallPicture(dir.path(), scene.wallTextureName, problems);
    QVERIFY(wall.isNull());
    QCOMPARE(problems, QStringList{"textures/wall.jpg is missing; the walls are a neutral colour"});

    // a name that is the folder itself, or the one above it, is no picture
    for (const QString& name : {QStringLiteral("textures\\.."), QStringLiteral(".")}) {
        // Names that resolve to a folder leave the wall name empty and give a single "not a file"
        // problem.
        lines[9] = name;
        writeBytes(dir.filePath("Profiles/My 3D Scene.pro"), encodeLines(lines));
        problems.clear();
        QVERIFY(loadScene(dir.path(), CustomScenePosition, problems).wallTextureName.isEmpty());
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains("not a file"), qPrintable(problems.first()));
    }
}

void tst_EngineInputs::picturesThatCannotBeReadAreNull()
{
    QTemporaryDir dir;
    writePicture(dir.filePath("temp_photos/1.jpg"));
    // Starts with JPEG marker bytes but has no valid body, so decoding fails; photo 3 is never
    // written.
    writeBytes(dir.filePath("temp_photos/2.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a JPEG"));
    QStringList problems;
    // The list keeps the requested length, with a null picture and one problem, in order, for each
    // photo that fails.
    const QList<QImage> pictures = loadPictures(dir.path(), 3, problems);
    QCOMPARE(pictures.size(), 3);
    QCOMPARE(pictures[0].size(), QSize(64, 48));
    QVERIFY(pictures[1].isNull());
    QVERIFY(pictures[2].isNull());
    QCOMPARE(problems.size(), 2);
    QVERIFY2(problems[0].startsWith("temp_photos/2.jpg cannot be read"), qPrintable(problems[0]));
    QCOMPARE(problems[1], QStringLiteral("temp_photos/3.jpg is missing; shown as a neutral colour"));
}

void tst_EngineInputs::everyBundledSceneIsComplete()
{
    QList<int> positions = bundledScenePositions();
    // The custom scene joins the bundled ones: each must load without problems and have a readable
    // wall picture.
    positions << CustomScenePosition;
    QSet<QString> walls;
    for (int position : positions) {
        QStringList problems;
        const LoadedScene scene = loadScene(sourceData({}), position, problems);
        const QImage wall = loadWallPicture(sourceData({}), scene.wallTextureName, problems);
        QVERIFY2(problems.isEmpty(), qPrintable(SceneList()[position] + ": " + problems.join("; ")));
        QVERIFY(!wall.isNull());
        walls << scene.wallTextureName;
    }
    QCOMPARE(walls.size(), positions.size()); // every scene has a wall picture of its own
}

void tst_EngineInputs::profileShapesTheScene()
{
    SceneProfile profile;
    profile.FogMode = 1;
    profile.FogRange = 0;
    // With FogMode 1, a FogRange of 10 must bring the fog end nearer than a range of 0 while
    // keeping start no later than end.
    const scene::SceneParameters thin = scene::sceneParameters(profile, 16, 30);
    profile.FogRange = 10;
    const scene::SceneParameters thick = scene::sceneParameters(profile, 16, 30);
    QVERIFY(thick.fogEnd < thin.fogEnd);
    QVERIFY(thick.fogStart <= thick.fogEnd);

    profile.ZoomFactor = 50;
    QVERIFY(scene::sceneParameters(profile, 16, 30).fieldOfView < thin.fieldOfView);
    profile.TextureFlag = 5;
    // TextureFlag 5 selects spherical reflection and -1 the standard surface.
    QCOMPARE(scene::sceneParameters(profile, 16, 30).wallMode, scene::SurfaceMode::SphericalReflection);
    profile.TextureFlag = -1;
    QCOMPARE(scene::sceneParameters(profile, 16, 30).wallMode, scene::SurfaceMode::Standard);
    QVERIFY(scene::sceneParameters(profile, 16, 60).travelSpeed > scene::sceneParameters(profile, 16, 30).travelSpeed);
    // A NaN third argument must give the same travel speed as 30, while 60 must be faster.
    QCOMPARE(scene::sceneParameters(profile, 16, qQNaN()).travelSpeed, scene::sceneParameters(profile, 16, 30).travelSpeed);
    QCOMPARE(scene::motionOfScene(1), scene::Motion::Flags);
    QCOMPARE(scene::motionOfScene(16), scene::Motion::Orbit);
}

QTEST_GUILESS_MAIN(tst_EngineInputs)
#include "tst_engineinputs.moc"
