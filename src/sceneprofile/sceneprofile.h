#pragma once

#include "base/readresult.h"

#include <QString>
#include <QStringList>

namespace gd {

class LineReader;

// One scene of the 3D engine, as the values of the scene editor's controls.
// Every value is held in its control's range; the setters clamp, as the
// controls do, so nothing read is refused for being out of range.
// Member initialisers are the editor's start values before any profile is read.
struct SceneProfile {
    double ZoomFactor = 10;      // 0..100, float box
    bool ZoomPanning = true;
    double ZoomPanSpeed = 1;     // 0..100
    double TopSpeed = 5;         // 0..100
    int Brightness = 500;        // slider 0..1000
    int Spheres = 10;            // 0..100
    int Segments = 10;           // 0..100
    int Shininess = 50;          // slider 0..100; the file holds position / 100
    QString EntityTexture;       // not shown; passed through unchanged
    int FogMode = 0;             // list position: 0 "No fog", 1 "Linear fog", -1 none
    int FogRed = 0;              // sliders 0..255
    int FogGreen = 0;
    int FogBlue = 0;
    int FogRange = 0;            // slider 0..10; the file holds position / 100
    int TextureFlag = 0;         // list position in TextureFlagList(), -1 none
    int MaxBlocks = 10;          // 0..100
    int BackSegments = 10;       // 0..100

    bool operator==(const SceneProfile&) const = default;
};

// The drop-down lists' entries, in order.
const QStringList& FogModeList();      // "No fog", "Linear fog"
const QStringList& TextureFlagList();  // "Standard" ... "Spherical Reflection"

// Code written for a texture flag position (-1 for none), and the position a
// code read selects (-1: the code selects nothing and leaves the list as it was).
int textureFlagCode(int position);
int textureFlagPositionOfCode(int code);

namespace SceneProfileFile {

inline constexpr int LineCount = 21;
inline constexpr char WallTextureName[] = "mytexture.jpg";
inline constexpr char CustomProfileName[] = "My 3D Scene.pro";

QStringList toLines(const SceneProfile& profile);
void write(const QString& path, const SceneProfile& profile); // throws Failure

// Reads the 21 lines into the profile, each value clamped into its control's
// range and applied as soon as it is converted. A missing file, a file with
// fewer than 21 lines or a numeric line that does not convert fails; the
// values before the failing line are kept.
ReadResult read(const QString& path, SceneProfile& profile);
ReadResult read(LineReader& reader, SceneProfile& profile);

} // namespace SceneProfileFile
} // namespace gd
