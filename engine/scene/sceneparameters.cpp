#include "scene/sceneparameters.h"

#include "sceneprofile/sceneprofile.h"

#include <algorithm>
#include <cmath>

namespace gd::scene {

Motion motionOfScene(int sceneIndex)
{
    switch (sceneIndex) {
    case 1:  // Wind flags
    case 12: // Evening party
        return Motion::Flags;
    case 2: // Spectrum analysis
        return Motion::Spectrum;
    case 4: // Collisions
        return Motion::Bounce;
    case 5:  // Hypnosis
    case 13: // Black Hole
        return Motion::Spiral;
    case 6:  // Another dimensions
    case 10: // Magic glass
        return Motion::Grid;
    case 7:  // In volcano
    case 14: // Spirit room
        return Motion::Rain;
    default: // Prestidigitation, Discotheque, Maya grotto, Scorching sun, Empty space, custom
        return Motion::Orbit;
    }
}

SceneParameters sceneParameters(const SceneProfile& profile, int sceneIndex, double transitionSpeed)
{
    SceneParameters p;
    p.motion = motionOfScene(sceneIndex);
    p.spheres = std::clamp(profile.Spheres, 0, 100);
    p.sphereStacks = std::clamp(profile.Segments, 3, 48);
    p.blocks = std::clamp(profile.MaxBlocks, 0, 100);
    p.backSegments = std::clamp(profile.BackSegments, 0, 100);
    p.wallMode = profile.TextureFlag >= 0 && profile.TextureFlag <= 5 ? SurfaceMode(profile.TextureFlag)
                                                                       : SurfaceMode::Standard;
    p.brightness = float(std::clamp(profile.Brightness, 0, 1000)) / 500.0f;
    p.shininess = float(std::clamp(profile.Shininess, 0, 100)) / 100.0f;
    p.fog = profile.FogMode == 1;
    p.fogColour = QColor(std::clamp(profile.FogRed, 0, 255), std::clamp(profile.FogGreen, 0, 255),
                         std::clamp(profile.FogBlue, 0, 255));
    // Fog range 0..10 (0 to 0.1 in the file): 0 is a light haze far behind the
    // scene, 10 a fog so thick that the middle of the scene (about 14 units
    // from the camera) is barely seen.
    const float thin = 1.0f - float(std::clamp(profile.FogRange, 0, 10)) / 10.0f;
    p.fogEnd = 16.0f + 64.0f * thin * thin;
    p.fogStart = std::min(6.0f, p.fogEnd * 0.3f);
    // Zoom magnifies: 0 is a wide 90 degree view, 10 a normal lens, 100 a telephoto.
    p.fieldOfView = std::max(8.0f, 90.0f / (1.0f + float(std::clamp(profile.ZoomFactor, 0.0, 100.0)) / 10.0f));
    p.zoomPanning = profile.ZoomPanning;
    p.zoomPanRate = float(std::clamp(profile.ZoomPanSpeed, 0.0, 100.0)) * 0.05f;
    p.objectSpeed = float(std::clamp(profile.TopSpeed, 0.0, 100.0)) / 5.0f;
    // The speed is in inches per second; a unit of the scene is about a foot.
    const double speed = std::isfinite(transitionSpeed) ? std::clamp(transitionSpeed, 0.0, 1000.0) : 30.0;
    p.travelSpeed = float(speed / 12.0);
    p.pictureSeconds = float(std::clamp(speed > 0 ? 180.0 / speed : 30.0, 1.5, 30.0));
    return p;
}

} // namespace gd::scene
