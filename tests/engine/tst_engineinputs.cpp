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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "JPG"));
}

EngineSettings parse(const QStringList& lines, QStringList& problems)
{
    LineReader reader = LineReader::fromBytes(encodeLines(lines));
    return parseEngineSettings(reader, problems);
}

QString sourceData(const QString& relative)
{
    return QDir(qEnvironmentVariable("GD_SOURCE_DIR")).filePath(QStringLiteral("data/") + relative);
}

} // namespace

class tst_EngineInputs : public QObject {
    Q_OBJECT
private slots:
    void readsTheSevenLines();
    void badLinesKeepDefaults_data();
    void badLinesKeepDefaults();
    void missingSettingsFileIsOneProblem();
    void randomSceneIsABundledOne();
    void profilePaths();
    void profileProblems();
    void wallPictureNameStaysInsideTextures();
    void picturesThatCannotBeReadAreNull();
    void everyBundledSceneIsComplete();
    void profileShapesTheScene();
};

void tst_EngineInputs::readsTheSevenLines()
{
    QStringList problems;
    const EngineSettings s = parse({"1920", "1080", "26", "1", "45.5", "10", "7"}, problems);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    QCOMPARE(s, (EngineSettings{1920, 1080, 26, true, 45.5, 10, 7}));
}

void tst_EngineInputs::badLinesKeepDefaults_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<EngineSettings>("expected");
    QTest::addColumn<int>("problemCount");
    QTest::addColumn<QString>("problemText");

    const QStringList good{"800", "600", "0", "0", "30", "3", "2"};
    auto with = [&](int line, const QString& text) {
        QStringList lines = good;
        lines[line - 1] = text;
        return lines;
    };
    const EngineSettings base{800, 600, 0, false, 30, 3, 2};
    auto expect = [&](auto change) {
        EngineSettings s = base;
        change(s);
        return s;
    };
    QTest::newRow("width not a number") << with(1, "wide") << expect([](auto& s) { s.screenWidth = 0; }) << 1
                                        << "line 1 (screen width)";
    QTest::newRow("screen mode past the list") << with(3, "40") << expect([](auto& s) { s.screenMode = 28; }) << 1
                                               << "outside 0 to 28";
    QTest::newRow("camera neither 1 nor 0") << with(4, "yes") << base << 1 << "line 4";
    QTest::newRow("speed with a comma") << with(5, "2,5") << expect([](auto& s) { s.transitionSpeed = 2.5; }) << 0
                                        << "";
    QTest::newRow("speed not a number") << with(5, "fast") << base << 1 << "line 5 (transition speed)";
    QTest::newRow("negative speed") << with(5, "-4") << base << 1 << "line 5";
    QTest::newRow("scene past the list") << with(6, "17") << expect([](auto& s) { s.sceneIndex = 16; }) << 1
                                         << "line 6 (scene) is 17";
    QTest::newRow("negative texture count") << with(7, "-2") << expect([](auto& s) { s.textureCount = 0; }) << 1
                                            << "texture count";
    QTest::newRow("absurd texture count") << with(7, "99999999") << expect([](auto& s) { s.textureCount = 1000; })
                                          << 1 << "using 1000";
    QTest::newRow("file ends after line 5")
        << QStringList{"800", "600", "0", "0", "30"} << expect([](auto& s) { s.sceneIndex = 0, s.textureCount = 0; })
        << 2 << "line 6";
}

void tst_EngineInputs::badLinesKeepDefaults()
{
    QFETCH(QStringList, lines);
    QFETCH(EngineSettings, expected);
    QFETCH(int, problemCount);
    QFETCH(QString, problemText);
    QStringList problems;
    QCOMPARE(parse(lines, problems), expected);
    QCOMPARE(problems.size(), problemCount);
    if (problemCount)
        QVERIFY2(problems.first().contains(problemText), qPrintable(problems.first()));
}

void tst_EngineInputs::missingSettingsFileIsOneProblem()
{
    QTemporaryDir dir;
    QStringList problems;
    QCOMPARE(readEngineSettings(dir.filePath("3dtemp.dat"), problems), EngineSettings{});
    QCOMPARE(problems.size(), 1);
    QVERIFY(problems.first().contains("cannot read 3dtemp.dat"));
}

void tst_EngineInputs::randomSceneIsABundledOne()
{
    QRandomGenerator random(42);
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const int scene = resolveScenePosition(RandomScenePosition, random);
        QVERIFY(bundledScenePositions().contains(scene));
        seen << scene;
    }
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
    writeBytes(dir.filePath("temp_photos/2.jpg"), QByteArray("\xff\xd8\xff\xe0 not really a JPEG"));
    QStringList problems;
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
    const scene::SceneParameters thin = scene::sceneParameters(profile, 16, 30);
    profile.FogRange = 10;
    const scene::SceneParameters thick = scene::sceneParameters(profile, 16, 30);
    QVERIFY(thick.fogEnd < thin.fogEnd);
    QVERIFY(thick.fogStart <= thick.fogEnd);

    profile.ZoomFactor = 50;
    QVERIFY(scene::sceneParameters(profile, 16, 30).fieldOfView < thin.fieldOfView);
    profile.TextureFlag = 5;
    QCOMPARE(scene::sceneParameters(profile, 16, 30).wallMode, scene::SurfaceMode::SphericalReflection);
    profile.TextureFlag = -1;
    QCOMPARE(scene::sceneParameters(profile, 16, 30).wallMode, scene::SurfaceMode::Standard);
    QVERIFY(scene::sceneParameters(profile, 16, 60).travelSpeed > scene::sceneParameters(profile, 16, 30).travelSpeed);
    QCOMPARE(scene::sceneParameters(profile, 16, qQNaN()).travelSpeed, scene::sceneParameters(profile, 16, 30).travelSpeed);
    QCOMPARE(scene::motionOfScene(1), scene::Motion::Flags);
    QCOMPARE(scene::motionOfScene(16), scene::Motion::Orbit);
}

QTEST_GUILESS_MAIN(tst_EngineInputs)
#include "tst_engineinputs.moc"
