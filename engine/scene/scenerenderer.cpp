/*
 * Draws an animated 3D scene with OpenGL through Qt: spheres, blocks and waving flags covered with
 * a rotating set of pictures, inside a tunnel of wall rings that streams towards the camera.
 * SceneRenderer keeps every GPU object in its private State, and initialize must succeed with a
 * current context before render does anything. setParameters, setPictures and setWallPicture only
 * store their input; render then uploads whatever changed, links the shader variants the scene
 * needs, lays out the objects for the given time, picks a camera, and draws objects before walls.
 * Each compiled program is cached by its variant key and remembers the frame whose shared uniforms
 * it holds, so those are set once per program and frame.
 */
#include "scene/scenerenderer.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLTexture>
#include <QOpenGLVertexArrayObject>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace gd::scene {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTunnelRadius = 10.0f;
// Also the wrap period of the tunnel's scroll offset in render: identical rings are spaced this
// far apart, so jumping back by one ring length cannot be seen.
constexpr float kRingLength = 4.0f;

// How a surface's picture is drawn: each program's Mode. The shaders get the
// same names as GLSL constants (shaderModeConstants), so each number is
// written once, here.
enum class ShaderMode : int { Plain = 0, Tinted = 1, Translucent = 2, Masked = 3, SphereMap = 4 };

// Builds one GLSL line per mode, for example "const int ModeMasked = 3;\n". initialize appends the
// result to the shader header once, so every variant's source can compare Mode against these
// names.
QByteArray shaderModeConstants()
{
    QByteArray constants;
    const auto define = [&constants](const char* name, ShaderMode mode) {
        constants += "const int " + QByteArray(name) + " = " + QByteArray::number(int(mode)) + ";\n";
    };
    define("ModePlain", ShaderMode::Plain);
    define("ModeTinted", ShaderMode::Tinted);
    define("ModeTranslucent", ShaderMode::Translucent);
    define("ModeMasked", ShaderMode::Masked);
    define("ModeSphereMap", ShaderMode::SphereMap);
    return constants;
}

// The profile's wall texture flag as the walls are drawn: "Mipmapped" only
// changes how the texture is made.
ShaderMode wallShaderMode(SurfaceMode mode)
{
    switch (mode) {
    case SurfaceMode::Color:
        return ShaderMode::Tinted;
    case SurfaceMode::Alpha:
        return ShaderMode::Translucent;
    case SurfaceMode::Masked:
        return ShaderMode::Masked;
    case SurfaceMode::SphericalReflection:
        return ShaderMode::SphereMap;
    case SurfaceMode::Standard:
    case SurfaceMode::Mipmapped:
        break;
    }
    return ShaderMode::Plain;
}

// What one draw needs of the shaders. Each combination is a program of its
// own, compiled from the same source with these as constants (Mode, Fade,
// Wave, Fog), so the compiler drops every branch a draw does not take:
// software renderers pay per pixel for a branch on a uniform, and a fragment
// stage with branches took twice as long as one without.
struct ShaderVariant {
    ShaderMode mode = ShaderMode::Plain;
    bool fade = false; // a second picture fades in
    bool wave = false; // a flag waving
    bool fog = false;

    // Mode takes bit 3 and up, then fade, wave and fog take bits 2, 1 and 0, so every combination
    // gets a distinct key; for example Masked (3) with fade and fog is 3 << 3 | 4 | 1 = 29.
    int key() const { return int(mode) << 3 | int(fade) << 2 | int(wave) << 1 | int(fog); }
    // These lines come after the version header and before the shader body, so Mode, Fade, Wave
    // and Fog are compile-time constants inside the GLSL.
    QByteArray constants() const
    {
        const auto boolean = [](bool b) { return QByteArray(b ? "true" : "false"); };
        return "const int Mode = " + QByteArray::number(int(mode)) + ";\nconst bool Fade = " + boolean(fade)
               + ";\nconst bool Wave = " + boolean(wave) + ";\nconst bool Fog = " + boolean(fog) + ";\n";
    }
};

// Lighting, fog and the mirror-ball mapping are worked out per vertex, as
// the old fixed pipelines did: the fragment stage is then a texture read and
// a blend, which keeps software renderers fast at full-screen sizes.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform float uWave;
uniform float uTime;
uniform float uBrightness;
uniform float uShininess;
uniform vec3 uLightDir;
uniform float uFogStart;
uniform float uFogEnd;
out vec2 vUv;
out float vLight;
out float vSpecular;
out float vFog;
void main() {
    vec3 p = aPos;
    vec3 n = aNormal;
    if (Wave) {
        // A flag pinned at its left edge: the wave grows towards the free end.
        float k = (p.x + 1.0) * 0.5;
        float phase = p.x * 3.0 - uTime * 4.0 + p.y * 0.8;
        p.z += sin(phase) * uWave * k;
        n = normalize(vec3(-cos(phase) * 3.0 * uWave * k, 0.0, 1.0));
    }
    vec4 view = uModelView * vec4(p, 1.0);
    vec3 normal = normalize(uNormalMatrix * n);
    vec3 v = normalize(-view.xyz);
    // Two-sided: a surface seen from behind is lit like its front.
    if (dot(normal, v) < 0.0)
        normal = -normal;
    vUv = aUv;
    if (Mode == ModeSphereMap) {
        // Sphere map: the picture is reflected as in a mirror ball.
        vec3 r = reflect(-v, normal);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        vUv = r.xy / max(m, 0.0001) + 0.5;
    }
    float diffuse = max(dot(normal, uLightDir), 0.0);
    float headlight = max(dot(normal, v), 0.0);
    vec3 h = normalize(uLightDir + v);
    vLight = (0.22 + 0.45 * diffuse + 0.5 * headlight) * uBrightness;
    vSpecular = pow(max(dot(normal, h), 0.0), mix(4.0, 96.0, uShininess)) * uShininess * uBrightness;
    vFog = Fog ? clamp((uFogEnd - length(view.xyz)) / max(uFogEnd - uFogStart, 0.001), 0.0, 1.0) : 1.0;
    gl_Position = uProjection * view;
}
)";

// Fades to the second picture only in Fade variants, then Tinted multiplies by the tint,
// Translucent sets alpha to 0.3 + 0.7 × luminance, and Masked sets alpha to 0 or 1 at a luminance
// of 0.2. Light comes from the vertex stage as a scale plus a white specular term. The fog factor
// vFog is (fogEnd − distance) / (fogEnd − fogStart), clamped to [0, 1]: with a start of 10, an end
// of 30 and a distance of 20 it is 0.5, so the colour is half fog.
const char* kFragmentShader = R"(
in vec2 vUv;
in float vLight;
in float vSpecular;
in float vFog;
out vec4 fragColour;
uniform sampler2D uPicture;
uniform sampler2D uNextPicture;
uniform float uMix;
uniform vec3 uTint;
uniform float uOpacity;
uniform vec3 uFogColour;
void main() {
    // The second picture is only read while it fades in: one fetch per pixel saved.
    vec3 base = texture(uPicture, vUv).rgb;
    if (Fade)
        base = mix(base, texture(uNextPicture, vUv).rgb, uMix);
    float alpha = uOpacity;
    if (Mode == ModeTinted) {
        base *= uTint;
    } else if (Mode == ModeTranslucent || Mode == ModeMasked) {
        float luminance = dot(base, vec3(0.299, 0.587, 0.114));
        // Masked cuts out by blending: a discard would cost software renderers their early depth test.
        alpha *= Mode == ModeTranslucent ? 0.3 + 0.7 * luminance : step(0.2, luminance);
    }
    vec3 lit = base * vLight + vec3(vSpecular);
    fragColour = vec4(Fog ? mix(uFogColour, lit, vFog) : lit, alpha);
}
)";

// Eight packed floats, 32 bytes: position at offset 0, normal at 12 and texture coordinates at 24,
// matching the attribute pointers in Mesh::upload and the shader's locations 0, 1 and 2.
struct Vertex {
    float x, y, z, nx, ny, nz, u, v;
};

// A vertex array with its own vertex and index buffers. upload may run again on the same mesh (the
// sphere is rebuilt when its stack count changes) and reuses the objects already created.
struct Mesh {
    QOpenGLVertexArrayObject vao;
    QOpenGLBuffer vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer indices{QOpenGLBuffer::IndexBuffer};
    int indexCount = 0;

    // Needs a current context. The index buffer is bound while the vertex array is bound so the
    // array records it, and draw only has to bind the array.
    void upload(QOpenGLExtraFunctions& gl, const std::vector<Vertex>& vs, const std::vector<quint32>& is)
    {
        if (!vao.isCreated())
            vao.create();
        vao.bind();
        if (!vertices.isCreated())
            vertices.create();
        vertices.bind();
        // allocate replaces the buffer's previous contents, which is how a sphere with a new
        // tessellation replaces the old one.
        vertices.allocate(vs.data(), int(vs.size() * sizeof(Vertex)));
        if (!indices.isCreated())
            indices.create();
        indices.bind();
        indices.allocate(is.data(), int(is.size() * sizeof(quint32)));
        for (GLuint a = 0; a < 3; ++a)
            gl.glEnableVertexAttribArray(a);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(3 * sizeof(float)));
        gl.glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(6 * sizeof(float)));
        vao.release();
        // Kept for draw, which always reads indices as 32-bit values.
        indexCount = int(is.size());
    }

    void draw(QOpenGLExtraFunctions& gl)
    {
        vao.bind();
        gl.glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        vao.release();
    }

    // Frees the GL objects; a later upload creates them again because it checks isCreated first.
    void destroy()
    {
        vao.destroy();
        vertices.destroy();
        indices.destroy();
        indexCount = 0;
    }
};

// Unit sphere with slices = 2 × stacks. The grid has (stacks + 1) × (slices + 1) vertices because
// the seam column is repeated so u can go from 1 down to 0 without wrapping. For 8 stacks that is
// 9 × 17 = 153 vertices and 8 × 16 × 2 = 256 triangles. The normal equals the position since the
// radius is 1, and the pole rows collapse to one point each.
void sphereGeometry(int stacks, std::vector<Vertex>& vs, std::vector<quint32>& is)
{
    const int slices = stacks * 2;
    for (int i = 0; i <= stacks; ++i) {
        const float phi = kPi * float(i) / float(stacks);
        for (int j = 0; j <= slices; ++j) {
            const float theta = 2 * kPi * float(j) / float(slices);
            const float x = std::sin(phi) * std::cos(theta), y = std::cos(phi), z = std::sin(phi) * std::sin(theta);
            // u runs against theta so the picture reads the right way round from outside.
            vs.push_back({x, y, z, x, y, z, 1.0f - float(j) / float(slices), float(i) / float(stacks)});
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            // a is the vertex at row i, column j, and b is the one in the same column of the next
            // row down.
            const quint32 a = quint32(i * (slices + 1) + j), b = a + quint32(slices + 1);
            is.insert(is.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void cubeGeometry(std::vector<Vertex>& vs, std::vector<quint32>& is)
{
    // Each face gets four vertices of its own (24 in all, 36 indices), so every face carries its
    // own normal and a full set of texture coordinates.
    const QVector3D normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const QVector3D& n : normals) {
        // Two axes across the face, so every face carries the whole picture upright.
        const QVector3D up = std::abs(n.y()) > 0.5f ? QVector3D(0, 0, 1) : QVector3D(0, 1, 0);
        // For the +z face, up (0, 1, 0) × n (0, 0, 1) gives right = (1, 0, 0).
        const QVector3D right = QVector3D::crossProduct(up, n);
        const auto base = quint32(vs.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            const QVector3D p = n + right * c[0] + up * c[1];
            // Corner (-1, 1), the top left, gets uv (0, 0), so the image's first row is at the top
            // of the face.
            vs.push_back({p.x(), p.y(), p.z(), n.x(), n.y(), n.z(), (c[0] + 1) / 2, (1 - c[1]) / 2});
        }
        is.insert(is.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

// A square from -1 to 1 facing +z, finely divided so a flag can wave.
void panelGeometry(std::vector<Vertex>& vs, std::vector<quint32>& is)
{
    // 25 × 25 vertices and 24 × 24 quads, 1152 triangles. x runs from −1 at the left to 1 at the
    // right, so the vertex shader's wave weight (x + 1) / 2 is 0 at the pinned edge.
    constexpr int n = 24;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = float(j) / n, v = float(i) / n;
            vs.push_back({u * 2 - 1, 1 - v * 2, 0, 0, 0, 1, u, v});
        }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const quint32 a = quint32(i * (n + 1) + j), b = a + n + 1;
            is.insert(is.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

// One ring of the wall tunnel: an open cylinder of radius 1 from z 0 to -1,
// normals inwards.
void ringGeometry(std::vector<Vertex>& vs, std::vector<quint32>& is)
{
    constexpr int sides = 24;
    // 25 columns of two vertices each, with the seam column repeated. u runs from 0 to 4, so with
    // the Repeat wrap set in makeTexture the picture repeats four times around the tunnel.
    for (int j = 0; j <= sides; ++j) {
        const float theta = 2 * kPi * float(j) / sides;
        const float x = std::cos(theta), y = std::sin(theta);
        for (int k = 0; k <= 1; ++k)
            vs.push_back({x, y, -float(k), -x, -y, 0, float(j) * 4.0f / sides, float(k)});
    }
    for (int j = 0; j < sides; ++j) {
        // Vertex a = 2j is column j at z 0, a + 1 is its partner at z −1, and a + 2 and a + 3 are
        // the next column.
        const auto a = quint32(j * 2);
        is.insert(is.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
}

// Deterministic per-object spread in [0, 1).
float hash(int i, int salt)
{
    // Mixes the index and salt with multiplies and xor-shifts. The same pair always gives the same
    // value, and each salt gives one object a separate value per property.
    quint32 h = quint32(i) * 2654435761u ^ quint32(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    // Keeps the low 24 bits and divides by 2^24, so the result is exactly representable in a float
    // and stays below 1.
    return float(h & 0xFFFFFF) / float(0x1000000);
}

float triangleWave(float x, float half)
{
    // Position bouncing between -half and +half: elastic collisions with the walls.
    const float period = 4 * half;
    // Shifting by half puts the wall at −half at m = 0. For half 6 the period is 24: x = 0 gives m
    // = 6 and 0; x = 9 gives m = 15 and 18 − 15 = 3; x = −7 gives m = 23 and −5.
    float m = std::fmod(x + half, period);
    // fmod keeps the sign of its argument, so a negative remainder is moved up into [0, period).
    if (m < 0)
        m += period;
    return m < 2 * half ? m - half : 3 * half - m;
}

enum class Shape { Sphere, Block, Flag };

// object numbers run on across shapes within each layout, so neighbouring objects start on
// different pictures.
struct Instance {
    Shape shape;
    QMatrix4x4 model;
    int object; // index used to choose the picture
};

// One linked variant and the places of the uniforms set for every draw.
struct Program {
    QOpenGLShaderProgram program;
    int modelView = -1, normalMatrix = -1, mix = -1, opacity = -1, wave = -1;
    // Compared with State::frame in render, so the shared uniforms are uploaded at most once per
    // program per frame.
    quint64 frame = 0; // the frame whose shared uniforms it holds
};

} // namespace

// Everything the renderer owns. Setters write the pending fields without touching GL;
// uploadPending turns them into GPU objects inside render, while a context is current.
struct SceneRenderer::State {
    QOpenGLExtraFunctions* gl = nullptr;
    QByteArray shaderHeader;
    std::map<int, std::unique_ptr<Program>> programs; // by ShaderVariant::key()
    // Incremented once per render call.
    quint64 frame = 0;
    Mesh sphere, cube, panel, ring;
    // Stack count of the sphere mesh that was uploaded; −1 after construction and after
    // releaseResources, so the next uploadPending builds the mesh.
    int sphereStacks = -1;
    SceneParameters parameters;
    // One slot per picture in the pending list, in order; a slot is null when its image was null.
    std::vector<std::unique_ptr<QOpenGLTexture>> pictureTextures;
    std::unique_ptr<QOpenGLTexture> wallTexture;
    // 1×1 grey used wherever no picture texture exists.
    std::unique_ptr<QOpenGLTexture> neutralTexture;
    QList<QImage> pendingPictures;
    bool picturesChanged = false;
    QImage pendingWall;
    bool wallChanged = false;
    // The wall texture depends on the mode, since only Mipmapped gets mipmaps, so a mode change
    // alone also rebuilds it.
    SurfaceMode uploadedWallMode = SurfaceMode::Standard;
    bool initialized = false;
    // Rebuilt from scratch by layOut every frame.
    std::vector<Instance> instances;

    // Converts to RGBA8888 before upload. Repeat wrapping is needed by the ring, whose u runs past
    // 1.
    std::unique_ptr<QOpenGLTexture> makeTexture(const QImage& image, bool mipmaps)
    {
        auto texture = std::make_unique<QOpenGLTexture>(image.convertToFormat(QImage::Format_RGBA8888),
                                                        mipmaps ? QOpenGLTexture::GenerateMipMaps
                                                                : QOpenGLTexture::DontGenerateMipMaps);
        // Bilinear within the nearest mipmap level: trilinear costs software renderers dearly.
        texture->setMinificationFilter(mipmaps ? QOpenGLTexture::LinearMipMapNearest : QOpenGLTexture::Linear);
        texture->setMagnificationFilter(QOpenGLTexture::Linear);
        texture->setWrapMode(QOpenGLTexture::Repeat);
        return texture;
    }

    // Runs at the start of every render, with the context current, and applies only what changed
    // since the last call.
    void uploadPending()
    {
        // A new stack count, for example from 8 to 16, rebuilds and re-uploads the sphere into the
        // same buffers.
        if (parameters.sphereStacks != sphereStacks) {
            std::vector<Vertex> vs;
            std::vector<quint32> is;
            sphereGeometry(parameters.sphereStacks, vs, is);
            sphere.upload(*gl, vs, is);
            sphereStacks = parameters.sphereStacks;
        }
        if (picturesChanged) {
            pictureTextures.clear();
            for (const QImage& image : std::as_const(pendingPictures))
                pictureTextures.push_back(image.isNull() ? nullptr : makeTexture(image, true));
            picturesChanged = false;
        }
        if (wallChanged || uploadedWallMode != parameters.wallMode) {
            // Only the "Mipmapped" flag filters the wall through mipmaps.
            wallTexture = pendingWall.isNull()
                              ? nullptr
                              : makeTexture(pendingWall, parameters.wallMode == SurfaceMode::Mipmapped);
            uploadedWallMode = parameters.wallMode;
            wallChanged = false;
        }
        // Linking only costs time the first time each variant is seen, for example after fog is
        // switched on; later calls find the cached programs.
        linkScenePrograms();
    }

    // Picks picture (object + offset) mod n, wrapped into [0, n). With n = 3, object 4 and offset
    // 2 the index is 0; with object 0 and offset −1 it is (−1 % 3 + 3) % 3 = 2.
    QOpenGLTexture* picture(int object, int offset) const
    {
        if (pictureTextures.empty())
            return neutralTexture.get();
        const auto n = int(pictureTextures.size());
        QOpenGLTexture* t = pictureTextures[size_t(((object + offset) % n + n) % n)].get();
        return t ? t : neutralTexture.get();
    }

    // The program of a variant, linked on first use; null when it does not link.
    Program* program(const ShaderVariant& variant, QString* error = nullptr)
    {
        // operator[] inserts an empty slot for a new key, and that empty slot is what triggers the
        // link.
        std::unique_ptr<Program>& slot = programs[variant.key()];
        if (!slot) {
            auto made = std::make_unique<Program>();
            const QByteArray header = shaderHeader + variant.constants();
            QOpenGLShaderProgram& p = made->program;
            if (!p.addShaderFromSourceCode(QOpenGLShader::Vertex, header + kVertexShader)
                || !p.addShaderFromSourceCode(QOpenGLShader::Fragment, header + kFragmentShader) || !p.link()) {
                if (error)
                    *error = p.log().trimmed();
                // The failed slot is removed so the map holds only linked programs; a later call
                // with the same variant tries to link it again.
                programs.erase(variant.key());
                return nullptr;
            }
            made->modelView = p.uniformLocation("uModelView");
            made->normalMatrix = p.uniformLocation("uNormalMatrix");
            made->mix = p.uniformLocation("uMix");
            made->opacity = p.uniformLocation("uOpacity");
            made->wave = p.uniformLocation("uWave");
            slot = std::move(made);
        }
        return slot.get();
    }

    // Every variant the scene draws with, linked before its first frame so
    // the first fade does not stall on a compile.
    void linkScenePrograms()
    {
        const bool fog = parameters.fog;
        const ShaderMode sphereMode =
            parameters.wallMode == SurfaceMode::SphericalReflection ? ShaderMode::SphereMap : ShaderMode::Plain;
        for (const bool fade : {false, true}) {
            program({sphereMode, fade, false, fog});
            program({ShaderMode::Plain, fade, false, fog});
            if (parameters.motion == Motion::Flags)
                program({ShaderMode::Plain, fade, true, fog});
        }
        program({wallShaderMode(parameters.wallMode), false, false, fog});
    }

    void layOut(float t);
    QMatrix4x4 camera(float seconds, int mode) const;
};

// Creates the state only; no GL call happens until initialize.
SceneRenderer::SceneRenderer() : d(std::make_unique<State>()) {}

SceneRenderer::~SceneRenderer() = default;

bool SceneRenderer::isInitialized() const { return d->initialized; }

// Needs a current context of at least OpenGL 3.3 or OpenGL ES 3.0, the levels the GLSL headers
// below declare. On failure it writes a reason to error when one is given, and leaves the renderer
// uninitialized.
bool SceneRenderer::initialize(QString* error)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        if (error)
            *error = QStringLiteral("no current OpenGL context");
        return false;
    }
    const QSurfaceFormat format = context->format();
    const bool es = context->isOpenGLES();
    if ((es && format.majorVersion() < 3) ||
        (!es && std::pair(format.majorVersion(), format.minorVersion()) < std::pair(3, 3))) {
        if (error)
            *error = QStringLiteral("OpenGL %1.%2 is too old; 3.3 or OpenGL ES 3.0 is needed")
                         .arg(format.majorVersion())
                         .arg(format.minorVersion());
        return false;
    }
    // Every later GL call goes through this context's function table.
    d->gl = context->extraFunctions();
    // The ES header also sets the default float precision, which the ES fragment stage requires.
    d->shaderHeader = (es ? QByteArray("#version 300 es\nprecision highp float;\n")
                          : QByteArray("#version 330 core\n"))
                      + shaderModeConstants();
    // The variant with the most in it: if it links, every other does.
    QString log;
    if (!d->program({ShaderMode::Masked, true, true, true}, &log)) {
        if (error)
            *error = QStringLiteral("the scene shaders do not compile: ") + log;
        return false;
    }
    // The cube, panel and ring never change, so they are uploaded once here. The sphere waits for
    // uploadPending because its stack count comes from the parameters.
    std::vector<Vertex> vs;
    std::vector<quint32> is;
    cubeGeometry(vs, is);
    d->cube.upload(*d->gl, vs, is);
    vs.clear(), is.clear();
    panelGeometry(vs, is);
    d->panel.upload(*d->gl, vs, is);
    vs.clear(), is.clear();
    ringGeometry(vs, is);
    d->ring.upload(*d->gl, vs, is);
    QImage grey(1, 1, QImage::Format_RGBA8888);
    grey.fill(QColor(140, 140, 140));
    d->neutralTexture = d->makeTexture(grey, false);
    // Marks the pictures and wall as changed so the first render uploads whatever the setters
    // stored before initialize, or before releaseResources.
    d->wallChanged = true;
    d->picturesChanged = true;
    d->initialized = true;
    return true;
}

// Drops every mesh, texture and program, after which render returns at once until initialize runs
// again. Pending pictures, the wall image and the parameters are kept, so a new initialize
// restores the same scene.
void SceneRenderer::releaseResources()
{
    d->sphere.destroy();
    d->cube.destroy();
    d->panel.destroy();
    d->ring.destroy();
    // Forces the sphere to be rebuilt by the first uploadPending after a new initialize.
    d->sphereStacks = -1;
    d->pictureTextures.clear();
    d->wallTexture.reset();
    d->neutralTexture.reset();
    d->programs.clear();
    d->initialized = false;
}

// Takes effect at the next render; the sphere stack count, wall mode and fog are checked there by
// uploadPending.
void SceneRenderer::setParameters(const SceneParameters& parameters) { d->parameters = parameters; }

// Stored only; textures are made in the next render, so calling this needs no context.
void SceneRenderer::setPictures(const QList<QImage>& pictures)
{
    d->pendingPictures = pictures;
    d->picturesChanged = true;
}

void SceneRenderer::setWallPicture(const QImage& picture)
{
    d->pendingWall = picture;
    d->wallChanged = true;
}

// Places every sphere and block for the motion clock t (seconds times the
// top speed).
void SceneRenderer::State::layOut(float t)
{
    instances.clear();
    const SceneParameters& p = parameters;
    const int spheres = p.spheres, blocks = p.blocks;
    auto add = [this](Shape shape, const QMatrix4x4& m, int object) { instances.push_back({shape, m, object}); };

    switch (p.motion) {
    case Motion::Orbit:
        for (int i = 0; i < spheres; ++i) {
            QMatrix4x4 m;
            if (spheres == 1) {
                // One sphere is the centre piece: a mirror ball or a sun.
                m.rotate(t * 12.0f, 0, 1, 0);
                m.scale(3.0f);
            } else {
                // Tilts each orbit plane by up to ±35° about x, then orbits about y at a speed and
                // start angle set by the object's hash values.
                m.rotate(hash(i, 1) * 70.0f - 35.0f, 1, 0, 0);
                m.rotate(t * (10.0f + 14.0f * hash(i, 2)) + hash(i, 3) * 360.0f, 0, 1, 0);
                // Orbit radius between 2.5 and 7; the next line spins the sphere about its own
                // axis.
                m.translate(2.5f + 4.5f * hash(i, 4), 0, 0);
                m.rotate(t * 40.0f, 0, 1, 0);
                m.scale(0.45f + 0.5f * hash(i, 5));
            }
            add(Shape::Sphere, m, i);
        }
        for (int i = 0; i < blocks; ++i) {
            QMatrix4x4 m;
            // Blocks are spaced evenly around y and turn backwards together: four blocks sit at
            // 0°, 90°, 180° and 270° plus −6t.
            m.rotate(-t * 6.0f + float(i) * 360.0f / float(blocks), 0, 1, 0);
            m.translate(7.5f + 1.5f * hash(i, 6), 3.0f * hash(i, 7) - 1.5f, 0);
            m.rotate(t * 30.0f * (0.5f + hash(i, 8)), hash(i, 9), 1, hash(i, 10));
            m.scale(0.55f);
            add(Shape::Block, m, spheres + i);
        }
        break;
    case Motion::Flags: {
        // At least one flag is drawn even when the block count is 0.
        const int flags = std::max(blocks, 1);
        // A near-square grid: five flags give three columns, with rows 0 and 1.
        const int columns = int(std::ceil(std::sqrt(float(flags))));
        for (int i = 0; i < flags; ++i) {
            const int row = i / columns, column = i % columns;
            QMatrix4x4 m;
            // Columns are centred on x = 0, each row is 2.6 lower, and each lower row is set 1.5
            // further back.
            m.translate((float(column) - float(columns - 1) / 2) * 3.4f, 2.2f - float(row) * 2.6f,
                        -float(row) * 1.5f);
            m.rotate(8.0f * std::sin(t * 0.7f + float(i)), 0, 1, 0);
            m.scale(1.45f, 1.0f, 1.0f);
            add(Shape::Flag, m, i);
        }
        // Spheres drift up like balloons.
        for (int i = 0; i < spheres; ++i) {
            QMatrix4x4 m;
            // Each sphere rises at its own speed from y −8 and wraps back to −8 after 16 units.
            const float y = -8.0f + std::fmod(t * (0.4f + 0.3f * hash(i, 11)) + 16.0f * hash(i, 12), 16.0f);
            m.translate(16.0f * hash(i, 13) - 8.0f + 0.6f * std::sin(t + float(i)), y, -3.0f - 6.0f * hash(i, 14));
            m.scale(0.4f + 0.3f * hash(i, 15));
            add(Shape::Sphere, m, flags + i);
        }
        break;
    }
    case Motion::Spectrum:
        for (int i = 0; i < blocks; ++i) {
            // A bar of an analyser: its level is a mix of a few beats.
            const float f = float(i) / float(std::max(blocks - 1, 1));
            // level ranges from 0.25 to 0.25 + 2.6 = 2.85. Scaling the cube's y range of ±1 by
            // level and lifting it by −3 + level puts every bar's bottom at y = −3.
            const float level = 0.25f + 2.6f * std::abs(std::sin(t * (1.7f + 2.3f * f) + 4.0f * hash(i, 16)) *
                                                         (0.6f + 0.4f * std::sin(t * 0.9f + f * 6.0f)));
            QMatrix4x4 m;
            m.translate((f - 0.5f) * 16.0f, -3.0f + level, 0.0f);
            // Bars get narrower as their number grows: 30 bars give min(0.4, 0.2) = 0.2.
            m.scale(std::min(0.4f, 6.0f / float(blocks)), level, 0.4f);
            add(Shape::Block, m, i);
        }
        for (int i = 0; i < spheres; ++i) {
            QMatrix4x4 m;
            m.rotate(t * 20.0f + float(i) * 360.0f / float(spheres), 0, 1, 0);
            m.translate(5.0f, 4.0f + std::sin(t * 2.0f + float(i)), 0);
            m.scale(0.5f);
            add(Shape::Sphere, m, blocks + i);
        }
        break;
    case Motion::Bounce:
        // Each object bounces inside a box with half sizes 6, 3.5 and 4. Its start comes from the
        // hash and its velocity lies in [−0.5, 0.5) per axis, scaled by 6.
        for (int i = 0; i < spheres + blocks; ++i) {
            const QVector3D start(hash(i, 17), hash(i, 18), hash(i, 19));
            const QVector3D velocity(hash(i, 20) - 0.5f, hash(i, 21) - 0.5f, hash(i, 22) - 0.5f);
            QMatrix4x4 m;
            m.translate(triangleWave(start.x() * 12 + velocity.x() * t * 6, 6.0f),
                        triangleWave(start.y() * 8 + velocity.y() * t * 6, 3.5f),
                        triangleWave(start.z() * 10 + velocity.z() * t * 6, 4.0f));
            m.rotate(t * 50.0f, velocity);
            m.scale(0.6f);
            add(i < spheres ? Shape::Sphere : Shape::Block, m, i);
        }
        break;
    case Motion::Spiral:
        for (int i = 0; i < spheres + blocks; ++i) {
            // Everything falls in along a spiral, shrinks and comes back out.
            const float n = float(spheres + blocks);
            // phase runs from 0 to 1 every 1 / 0.06 ≈ 16.7 clock units, with the objects spaced
            // evenly in phase by i / n.
            float phase = std::fmod(t * 0.06f + float(i) / n, 1.0f);
            // The radius shrinks from 9.3 at phase 0 towards 0.3, and the size from 0.85 to 0.15,
            // as each object spirals inward over 900° (2.5 turns) and back 6 units.
            const float radius = 9.0f * (1.0f - phase) + 0.3f;
            QMatrix4x4 m;
            m.rotate(phase * 900.0f + float(i) * 137.5f, 0, 0, 1);
            m.translate(radius, 0, -phase * 6.0f);
            m.rotate(t * 60.0f, 1, 1, 0);
            m.scale(0.15f + 0.7f * (1.0f - phase));
            add(i < spheres ? Shape::Sphere : Shape::Block, m, i);
        }
        break;
    case Motion::Grid: {
        // A lattice of panes turning as one, each pane on its own hinge.
        const int side = std::max(1, int(std::ceil(std::cbrt(float(std::max(blocks, 1))))));
        QMatrix4x4 lattice;
        lattice.rotate(t * 9.0f, 0.3f, 1.0f, 0.2f);
        for (int i = 0; i < blocks; ++i) {
            // x changes fastest: with side 3, block 10 lands at x 1, y 0, z 1.
            const int x = i % side, y = (i / side) % side, z = i / (side * side);
            const float half = float(side - 1) / 2;
            QMatrix4x4 m = lattice;
            // Fewer panes stand further apart and larger, so a small lattice still fills the view.
            const float spacing = side <= 2 ? 4.6f : 3.2f;
            m.translate((float(x) - half) * spacing, (float(y) - half) * spacing, (float(z) - half) * spacing);
            m.rotate(t * 35.0f * (0.5f + hash(i, 23)), 0, 1, 0);
            // Scaling z to 0.06 flattens each cube into a pane.
            m.scale(side <= 2 ? 1.9f : 1.1f, side <= 2 ? 1.9f : 1.1f, 0.06f);
            add(Shape::Block, m, i);
        }
        for (int i = 0; i < spheres; ++i) {
            QMatrix4x4 m = lattice;
            // Spheres are scattered through a ±5 cube that turns with the lattice.
            m.translate(10.0f * hash(i, 24) - 5.0f, 10.0f * hash(i, 25) - 5.0f, 10.0f * hash(i, 26) - 5.0f);
            m.scale(0.35f);
            add(Shape::Sphere, m, blocks + i);
        }
        break;
    }
    case Motion::Rain:
        for (int i = 0; i < spheres + blocks; ++i) {
            // Rising like sparks from a fire or spirits from the floor.
            const float y = -8.0f + std::fmod(t * (0.5f + 0.5f * hash(i, 27)) + 16.0f * hash(i, 28), 16.0f);
            QMatrix4x4 m;
            m.translate(14.0f * hash(i, 29) - 7.0f + 0.8f * std::sin(t * 0.8f + float(i)), y,
                        8.0f * hash(i, 30) - 6.0f);
            m.rotate(t * 45.0f, hash(i, 31), 1, 0.3f);
            m.scale(0.3f + 0.35f * hash(i, 32));
            add(i < spheres ? Shape::Sphere : Shape::Block, m, i);
        }
        break;
    }
}

// Four camera paths chosen by mode 0 to 3; an unknown mode uses the default path. dolly scales the
// eye distance between 0.65 and 1.35, at zoomPanRate cycles per second.
QMatrix4x4 SceneRenderer::State::camera(float seconds, int mode) const
{
    // Zoom panning moves the camera in and out, never through the scene's middle.
    const float dolly = parameters.zoomPanning
                            ? 1.0f + 0.35f * std::sin(2 * kPi * parameters.zoomPanRate * seconds)
                            : 1.0f;
    QMatrix4x4 view;
    switch (mode) {
    case 1: {
        const float a = seconds * 0.15f;
        // Circles the centre at radius 13 and height 5.
        view.lookAt(QVector3D(std::sin(a) * 13.0f, 5.0f, std::cos(a) * 13.0f) * dolly, {0, 0, 0}, {0, 1, 0});
        break;
    }
    case 2:
        // Looks down the tunnel at z −20, swaying a little from side to side.
        view.lookAt(QVector3D(0.8f * std::sin(seconds * 0.3f), 0.5f, 9.0f * dolly), {0, 0, -20}, {0, 1, 0});
        break;
    case 3:
        // Applied before lookAt, this rolls the finished picture about the screen's centre. The up
        // vector of −z keeps lookAt defined while the camera looks straight down.
        view.rotate(seconds * 4.0f, 0, 0, 1);
        view.lookAt(QVector3D(0, 15.0f * dolly, 0.01f), {0, 0, 0}, {0, 0, -1});
        break;
    default:
        view.lookAt(QVector3D(2.0f * std::sin(seconds * 0.1f), 1.0f, 14.0f * dolly), {0, 0, 0}, {0, 1, 0});
        break;
    }
    return view;
}

// Order matters: pending uploads, clear, matrices, object layout, objects with culling per object,
// then walls, opaque or blended.
void SceneRenderer::render(QSize pixels, double elapsed, int cameraMode)
{
    // Also keeps the aspect ratio below from dividing by zero.
    if (!d->initialized || pixels.isEmpty())
        return;
    QOpenGLExtraFunctions& gl = *d->gl;
    d->uploadPending();
    const SceneParameters& p = d->parameters;
    const auto seconds = float(elapsed);

    gl.glViewport(0, 0, pixels.width(), pixels.height());
    // With fog, the clear colour is the fog colour, so fully fogged surfaces and skipped rings
    // look the same as the background.
    const QColor background = p.fog ? p.fogColour : QColor(5, 5, 12);
    gl.glClearColor(background.redF(), background.greenF(), background.blueF(), 1.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDisable(GL_CULL_FACE);
    // The blend function is set here, but blending itself is only enabled around blended walls.
    gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    QMatrix4x4 projection;
    projection.perspective(p.fieldOfView, float(pixels.width()) / float(pixels.height()), 0.1f, 250.0f);
    // The double modulo also wraps negative camera numbers: −1 selects the last camera.
    const QMatrix4x4 view = d->camera(seconds, ((cameraMode % CameraCount) + CameraCount) % CameraCount);

    // The shader works in eye space, so the fixed light direction is turned by the view; mapVector
    // ignores translation.
    const QVector3D lightDirection = view.mapVector(QVector3D(0.4f, 0.8f, 0.5f)).normalized();
    const QVector3D fogColour(p.fogColour.redF(), p.fogColour.greenF(), p.fogColour.blueF());
    // "Color" tints the walls with a slowly turning hue.
    const QColor tint = QColor::fromHsvF(std::fmod(seconds * 0.05f, 1.0f), 0.6f, 1.0f);
    ++d->frame;
    // The program currently bound, so consecutive draws with the same variant skip a rebind.
    Program* bound = nullptr;

    // Picks the variant from the mode, fade (mix above 0), wave (wave above 0) and the fog flag;
    // if that variant does not link, the draw is skipped.
    auto draw = [&](Mesh& mesh, const QMatrix4x4& model, QOpenGLTexture* first, QOpenGLTexture* second, float mix,
                    ShaderMode mode, float opacity, float wave) {
        Program* current = d->program({mode, mix > 0.0f, wave > 0.0f, p.fog});
        if (!current)
            return;
        QOpenGLShaderProgram& program = current->program;
        if (current != bound) {
            program.bind();
            bound = current;
        }
        if (current->frame != d->frame) {
            // What every draw of the frame shares, once per program and frame.
            current->frame = d->frame;
            program.setUniformValue("uProjection", projection);
            program.setUniformValue("uPicture", 0);
            program.setUniformValue("uNextPicture", 1);
            program.setUniformValue("uTime", seconds);
            program.setUniformValue("uBrightness", p.brightness);
            program.setUniformValue("uShininess", p.shininess);
            program.setUniformValue("uLightDir", lightDirection);
            program.setUniformValue("uFogColour", fogColour);
            program.setUniformValue("uFogStart", p.fogStart);
            program.setUniformValue("uFogEnd", p.fogEnd);
            program.setUniformValue("uTint", QVector3D(tint.redF(), tint.greenF(), tint.blueF()));
        }
        const QMatrix4x4 modelView = view * model;
        program.setUniformValue(current->modelView, modelView);
        // The normal matrix (inverse transpose of the upper 3×3) keeps normals right under the
        // unequal scales of flags and panes.
        program.setUniformValue(current->normalMatrix, modelView.normalMatrix());
        program.setUniformValue(current->mix, mix);
        program.setUniformValue(current->opacity, opacity);
        program.setUniformValue(current->wave, wave);
        // Binds unit 1 first and unit 0 last, so unit 0 stays active; the samplers were pointed at
        // units 0 and 1 above.
        gl.glActiveTexture(GL_TEXTURE1);
        second->bind();
        gl.glActiveTexture(GL_TEXTURE0);
        first->bind();
        mesh.draw(gl);
    };

    // The wall tunnel streams towards the camera at the transition speed.
    QOpenGLTexture* wall = d->wallTexture ? d->wallTexture.get() : d->neutralTexture.get();
    const bool wallBlends = p.wallMode == SurfaceMode::Alpha || p.wallMode == SurfaceMode::Masked;
    // The camera's world position, used to skip fogged rings and to decide culling.
    const QVector3D eye = view.inverted().map(QVector3D(0, 0, 0));
    const float eyeZ = eye.z();
    auto drawWalls = [&] {
        // The rings move towards +z and jump back by one ring length: a travelSpeed of 2 at 3
        // seconds gives offset 6 mod 4 = 2.
        const float offset = std::fmod(seconds * p.travelSpeed, kRingLength);
        const float roll = p.motion == Motion::Spiral ? seconds * 25.0f : 0.0f;
        // Blended walls go from far to near so each ring shows through the one before it.
        for (int k = 0; k < p.backSegments; ++k) {
            const int i = wallBlends ? p.backSegments - 1 - k : k;
            // Ring i spans z down to z − 4, since the unit ring goes from 0 to −1 and is scaled by
            // kRingLength. Ring 0 starts at 18 plus the offset.
            const float z = 18.0f - float(i) * kRingLength + offset;
            // A ring entirely beyond the fog is the clear colour already.
            if (p.fog && std::max(0.0f, eyeZ - z) > p.fogEnd + 1.0f)
                continue;
            QMatrix4x4 m;
            m.rotate(roll, 0, 0, 1);
            m.translate(0, 0, z);
            m.scale(kTunnelRadius, kTunnelRadius, kRingLength);
            // The wall never fades, so the same texture fills both units with mix 0; Alpha walls
            // are drawn at 85% opacity.
            draw(d->ring, m, wall, wall, 0.0f, wallShaderMode(p.wallMode),
                 p.wallMode == SurfaceMode::Alpha ? 0.85f : 1.0f, 0.0f);
        }
    };

    // Each surface shows one picture and fades to the next at the end of its turn.
    const float turn = std::max(p.pictureSeconds, 0.5f);
    const int step = int(std::floor(seconds / turn));
    const float intoTurn = seconds - float(step) * turn;
    const float mix = std::clamp((intoTurn - (turn - 1.0f)) / 1.0f, 0.0f, 1.0f);
    // The layout clock runs at objectSpeed times real time.
    d->layOut(seconds * p.objectSpeed);
    const bool reflective = p.wallMode == SurfaceMode::SphericalReflection;
    // Spheres and blocks are closed and opaque: their far sides are never
    // seen, so they are not drawn, which halves what a software renderer
    // rasterises of them. Only an object the near plane may cut open (its
    // inside would show) keeps both sides.
    auto cullClosed = [&](const QMatrix4x4& model, float reach, GLenum frontFace) {
        // The largest axis scale times reach (1 for the unit sphere, √3 for the cube's corner)
        // bounds the object. It counts as whole when the eye is more than 0.2 beyond that from its
        // centre.
        const float scale = std::max({model.column(0).toVector3D().length(), model.column(1).toVector3D().length(),
                                      model.column(2).toVector3D().length()});
        const bool whole = (model.map(QVector3D(0, 0, 0)) - eye).length() > reach * scale + 0.2f;
        if (whole) {
            gl.glEnable(GL_CULL_FACE);
            gl.glFrontFace(frontFace);
        } else {
            gl.glDisable(GL_CULL_FACE);
        }
    };
    for (const Instance& instance : d->instances) {
        QOpenGLTexture* now = d->picture(instance.object, step);
        // After a fade ends, the next turn's first picture is the one just faded in, so nothing
        // jumps.
        QOpenGLTexture* next = d->picture(instance.object, step + 1);
        switch (instance.shape) {
        case Shape::Sphere:
            // The sphere's triangles turn clockwise seen from outside, the cube's counter-clockwise.
            cullClosed(instance.model, 1.0f, GL_CW);
            draw(d->sphere, instance.model, now, next, mix, reflective ? ShaderMode::SphereMap : ShaderMode::Plain,
                 1.0f, 0.0f);
            break;
        case Shape::Block:
            cullClosed(instance.model, std::sqrt(3.0f), GL_CCW);
            draw(d->cube, instance.model, now, next, mix, ShaderMode::Plain, 1.0f, 0.0f);
            break;
        case Shape::Flag:
            gl.glDisable(GL_CULL_FACE);
            // The wave grows with object speed: a speed of 3 gives 0.12 + 0.18 = 0.30, capped at
            // 0.6.
            draw(d->panel, instance.model, now, next, mix, ShaderMode::Plain, 1.0f,
                 std::clamp(0.12f + 0.06f * p.objectSpeed, 0.0f, 0.6f));
            break;
        }
    }

    // The walls are open rings seen from inside and need no culling; the front face returns to its
    // default for them and for any GL use after render.
    gl.glDisable(GL_CULL_FACE);
    gl.glFrontFace(GL_CCW);
    // Opaque walls come after the objects: the depth test then skips the wall
    // pixels they hide, which matters to software renderers.
    if (!wallBlends)
        drawWalls();
    if (wallBlends) {
        gl.glEnable(GL_BLEND);
        // Blended walls still test depth, so objects hide them, but they write no depth, so rings
        // drawn later still show through them.
        gl.glDepthMask(GL_FALSE);
        drawWalls();
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_BLEND);
    }
    if (bound)
        bound->program.release();
}

} // namespace gd::scene
