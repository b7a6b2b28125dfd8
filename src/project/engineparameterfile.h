#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace gd {

class LineReader;
struct ProjectDocument;

// "3dtemp.dat", the 3D engine's parameter file: seven lines, written by the
// texture export beside the textures and read by the engine (vantor.exe) from
// its working folder. One format, written and read here.
//
//   1  screen width of the machine that wrote the file, in pixels
//   2  screen height of that machine
//   3  ScreenModeIndex
//   4  CameraOnSpacebar, "1" or "0"
//   5  TransitionSpeed, the text of the editor's field unchanged
//   6  SceneIndex
//   7  the number of textures, temp_photos/1.jpg .. N.jpg
struct EngineParameters {
    int screenWidth = 0;
    int screenHeight = 0;
    int screenMode = 0;          // kept as a value: the display mode is never changed
    bool cameraOnSpacebar = false;
    double transitionSpeed = 30; // inches per second
    int sceneIndex = 0;
    int textureCount = 0;

    bool operator==(const EngineParameters&) const = default;
};

// The editor's speed field as a number: written as typed, so a comma may
// stand for the point ("2,5" is 2.5). Empty when it is not a decimal number.
std::optional<double> parseTransitionSpeed(const QString& text);

namespace EngineParameterFile {

inline constexpr char FileName[] = "3dtemp.dat";
inline constexpr char TextureFolderName[] = "temp_photos";
inline constexpr int MaxTextures = 1000;

// folder/temp_photos/N.jpg (N from 1): the textures the file counts.
QString textureFilePath(const QString& folder, int number);

// The seven lines for the document, with this screen size on lines 1 and 2
// and the length of Textures on line 7.
QStringList toLines(const ProjectDocument& document, QSize screenSize);
// Writes folder/3dtemp.dat; throws Failure when it cannot be written.
void write(const QString& folder, const ProjectDocument& document, QSize screenSize);

// The engine's reading: a line that is missing or does not convert keeps its
// default, a value out of range is clamped, and each such problem is one
// sentence appended to problems; the result is always usable, so the engine
// starts with what it has.
EngineParameters read(const QString& path, QStringList& problems);
EngineParameters read(LineReader& reader, QStringList& problems);

} // namespace EngineParameterFile
} // namespace gd
