#pragma once

#include <QColor>
#include <QString>

namespace gd {

struct SceneProfile;

namespace scene {

// How the objects of a scene move. Each bundled scene position has its own
// choreography; the custom scene uses the orbit.
enum class Motion { Orbit, Flags, Spectrum, Bounce, Spiral, Grid, Rain };

// How the wall picture is applied, one per entry of the profile's texture
// flag list ("Standard" ... "Spherical Reflection").
enum class SurfaceMode { Standard = 0, Color = 1, Alpha = 2, Masked = 3, Mipmapped = 4, SphericalReflection = 5 };

// Everything the renderer needs, in its own units, derived once from a
// profile and the speed of "3dtemp.dat". Pure values: no OpenGL here.
struct SceneParameters {
    Motion motion = Motion::Orbit;
    int spheres = 10;
    int sphereStacks = 10;    // latitude rings of a sphere; longitude is twice that
    int blocks = 10;
    int backSegments = 10;    // rings of the wall tunnel
    SurfaceMode wallMode = SurfaceMode::Standard;
    float brightness = 1.0f;  // light scale; profile 500 is 1.0
    float shininess = 0.5f;   // 0..1: specular strength and tightness
    bool fog = false;
    QColor fogColour = Qt::black;
    float fogStart = 6.0f;    // linear fog, view-space distance
    float fogEnd = 80.0f;
    float fieldOfView = 60.0f;   // degrees, from the zoom factor
    bool zoomPanning = true;
    float zoomPanRate = 0.1f;    // dolly cycles per second
    float objectSpeed = 1.0f;    // scale of every object's motion, from the top speed
    float travelSpeed = 2.0f;    // units per second along the tunnel, from the transition speed
    float pictureSeconds = 6.0f; // how long a picture stays on a surface before the next fades in

    bool operator==(const SceneParameters&) const = default;
};

// The choreography of a scene position (0..16); unknown positions orbit.
Motion motionOfScene(int sceneIndex);

// The renderer's values from the profile's controls (already in range) and
// the transition speed in inches per second (any value; clamped here).
SceneParameters sceneParameters(const SceneProfile& profile, int sceneIndex, double transitionSpeed);

} // namespace scene
} // namespace gd
