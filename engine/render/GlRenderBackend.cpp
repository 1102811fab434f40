#include "engine/render/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/render/CameraMath.h"
#include "engine/render/GlApi.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

namespace {

// The lit shaders are compiled once per combination a draw needs (see LitKey): the per-pixel
// light count, the fog mode, unlit, whether brightness differs from 1 and whether there is a
// picture to sample are compile-time constants. A software rasterizer runs both sides of every
// branch for all pixels of a block, so what a fragment may skip is compiled out; a texture fetch
// is the dearest single step there, so surfaces without a picture skip it. The per-vertex lights
// are all MAX_LIGHTS_PER_DRAW slots instead, the spare ones dark: one vertex stage serves every
// light count, and per vertex that costs little (a loop to a uniform count drew the spawn view
// about 3% slower on two cores). Software GL compiles each vertex stage for each vertex layout,
// and each fragment stage for each pipeline state, at its first draw, a tenth of a second apiece
// on a new install: so every lit mesh has one layout and, where GL has pipelines
// (gl::HasSeparateStages), every fragment variant shares the one vertex stage of its fog
// (varyings at fixed locations, VARYING).
// Lighting is split the way a software renderer can afford it: the steady lamps of the level
// come baked into its meshes (Mesh::BakedLight: worked out with their shadows when the level is
// built, read here as one attribute a vertex), spot lights (the flashlight's hard-edged cone) per
// pixel, the other point and directional lights per vertex. The level's surfaces are cut into
// cells of about a metre, so a lamp's pool of light and the shade in a corner stay round.
// Lights arrive in one branch-free form: xyz position and w 1 (a point or spot light), or xyz the
// direction towards the light and w 0 (directional); xyz the spot direction and w the outer
// cone's cosine (-2: no cone); rgb colour times intensity and w one over the range squared (0
// when directional); the inner cone's cosine.
const char* const LIGHT_FUNCTIONS = R"(
// Light arriving at `world` from one light, before the surface's facing is applied; `toLight`
// receives the direction towards it. Bright near the light, easing smoothly to exactly zero at
// its range; worked from the squared distance, which spares a square root and a division.
vec3 Arriving(vec4 position, vec4 direction, vec4 color, float innerCos, vec3 world, out vec3 toLight) {
    vec3 offset = position.xyz - world * position.w;
    float squared = max(dot(offset, offset), 1e-8);
    toLight = offset * inversesqrt(squared);
    float x2 = min(squared * color.w, 1.0);
    float window = 1.0 - x2;
    return color.rgb * (window * window / (1.0 + 4.0 * x2) * smoothstep(direction.w, innerCos, dot(-toLight, direction.xyz)));
}
)";

const char* const LIT_VERTEX = R"(
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec2 inUv;
layout(location = 3) in vec4 inBaked; // (0, 0, 0, 1) for a mesh without baked light
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uTilingOffset;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogParams; // start, end, density
uniform float uTwoSided; // 1: a surface seen from both sides takes light on both
uniform vec4 uVertexLightPosition[MAX_VERTEX_LIGHTS];
uniform vec4 uVertexLightDirection[MAX_VERTEX_LIGHTS];
uniform vec4 uVertexLightColor[MAX_VERTEX_LIGHTS];
uniform float uVertexLightInnerCos[MAX_VERTEX_LIGHTS];
#ifdef SEPARATE_STAGES
out gl_PerVertex { vec4 gl_Position; };
#endif
VARYING(0) out vec3 vWorld;
VARYING(1) out vec3 vNormal;
VARYING(2) out vec2 vUv;
VARYING(3) out vec3 vLight;
VARYING(4) out float vShade; // what the baked shade leaves of the lights added here (Mesh::SHADE_ON_LIGHTS)
#if FOG_MODE >= 0
VARYING(5) out float vFog;
#endif
void main() {
    vec4 world = uModel * vec4(inPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * inNormal;
    vUv = inUv * uTilingOffset.xy + uTilingOffset.zw;
    vLight = uAmbient * inBaked.a + inBaked.rgb;
    vShade = 1.0 - SHADE_ON_LIGHTS * (1.0 - inBaked.a);
    vec3 normal = normalize(vNormal);
    vec3 added = vec3(0.0);
    for (int i = 0; i < MAX_VERTEX_LIGHTS; ++i) {
        vec3 toLight;
        vec3 arriving = Arriving(uVertexLightPosition[i], uVertexLightDirection[i], uVertexLightColor[i],
                                 uVertexLightInnerCos[i], vWorld, toLight);
        float facing = dot(normal, toLight);
        added += arriving * (max(facing, 0.0) + uTwoSided * max(-facing, 0.0));
    }
    vLight += added * vShade;
#if FOG_MODE >= 0
    // What the fog needs, as far as it is linear in the distance to the eye: the linear fog's
    // visible share, the exponent of the others. Between vertices a distance is nearly linear
    // over the level's metre cells, and the fog's colour is near black, so no seam shows where
    // a surface is cut.
    float eye = length(vWorld - uCameraPosition);
#if FOG_MODE == 0
    vFog = (uFogParams.y - eye) / (uFogParams.y - uFogParams.x);
#else
    vFog = uFogParams.z * eye;
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const LIT_FRAGMENT = R"(
VARYING(0) in vec3 vWorld;
VARYING(1) in vec3 vNormal;
VARYING(2) in vec2 vUv;
VARYING(3) in vec3 vLight;
VARYING(4) in float vShade;
#if FOG_MODE >= 0
VARYING(5) in float vFog;
#endif
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
#if PIXEL_LIGHTS > 0
uniform vec4 uPixelLightPosition[PIXEL_LIGHTS];
uniform vec4 uPixelLightDirection[PIXEL_LIGHTS];
uniform vec4 uPixelLightColor[PIXEL_LIGHTS];
uniform float uPixelLightInnerCos[PIXEL_LIGHTS];
#endif
uniform vec3 uFogColor;
uniform float uBrightness;
out vec4 outColor;

// Light past KNEE is eased towards PEAK instead of growing on: a page held in the flashlight's
// core keeps its ink instead of washing to flat white, and what lies below the knee (all the
// level's own light) is untouched.
const float KNEE = 0.7;
const float PEAK = 1.15;

void main() {
#if TEXTURED
    vec4 albedo = uBaseColor * texture(uTexture, vUv);
#else
    vec4 albedo = uBaseColor;
#endif
    vec3 color = albedo.rgb;
#if !UNLIT
    vec3 light = vLight;
#if PIXEL_LIGHTS > 0
    vec3 normal = normalize(vNormal);
    if (!gl_FrontFacing) normal = -normal;
    vec3 added = vec3(0.0);
    for (int i = 0; i < PIXEL_LIGHTS; ++i) {
        vec3 toLight;
        vec3 arriving = Arriving(uPixelLightPosition[i], uPixelLightDirection[i], uPixelLightColor[i],
                                 uPixelLightInnerCos[i], vWorld, toLight);
        added += arriving * max(dot(normal, toLight), 0.0);
    }
    light += added * vShade;
#endif
    vec3 over = max(light - KNEE, 0.0);
    light = min(light, KNEE) + over / (1.0 + over * (1.0 / (PEAK - KNEE)));
    color = albedo.rgb * light;
#endif
    color += uEmission;
#if FOG_MODE == 0
    color = mix(uFogColor, color, clamp(vFog, 0.0, 1.0));
#elif FOG_MODE == 1
    color = mix(uFogColor, color, exp(-vFog));
#elif FOG_MODE == 2
    color = mix(uFogColor, color, exp(-vFog * vFog));
#endif
#if BRIGHTNESS
    color = pow(max(color, vec3(0.0)), vec3(1.0 / uBrightness));
#endif
    outColor = vec4(color, albedo.a);
}
)";

const char* const OVERLAY_VERTEX = R"(
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inUv;
layout(location = 2) in vec4 inColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = inUv;
    vColor = inColor;
    gl_Position = uProjection * vec4(inPosition, 0.0, 1.0);
}
)";

const char* const OVERLAY_FRAGMENT = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = vColor * texture(uTexture, vUv); }
)";

// The 3D picture copied over the whole window, scaled up when it was drawn smaller: two
// triangles that only sample. Software GL runs a shader this plain, into a window without a
// depth buffer, on its span-copying path, about three times quicker than a framebuffer blit,
// which takes its general pixel pipeline. uUvRect is the part of the texture the window shows,
// from its bottom-left to its top-right corner.
const char* const COPY_VERTEX = R"(
uniform vec4 uUvRect;
out vec2 vUv;
void main() {
    const vec2 corners[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                    vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vec2 corner = corners[gl_VertexID];
    vUv = mix(uUvRect.xy, uUvRect.zw, corner);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const COPY_FRAGMENT = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 outColor;
void main() { outColor = texture(uScene, vUv); }
)";

// A tinted picture over the whole window, opaque: the same two triangles, no blending.
const char* const PICTURE_FRAGMENT = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uTint;
out vec4 outColor;
void main() { outColor = uTint * texture(uScene, vUv); }
)";

GLuint CompileShader(GLenum kind, const char* source, const char* label) {
    const GLuint shader = glCreateShader(kind);
    // Every source starts after the dialect's own first lines.
    const char* const parts[2] = {gl::SHADER_DIALECT, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log::Error(std::string("Renderer: the ") + label + " shader does not compile: " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The stages whose source is given; a separable program is one stage of a pipeline.
GLuint LinkProgram(const char* vertexSource, const char* fragmentSource, const char* label, bool separable = false) {
    const GLuint vertex = vertexSource ? CompileShader(GL_VERTEX_SHADER, vertexSource, label) : 0;
    const GLuint fragment = fragmentSource ? CompileShader(GL_FRAGMENT_SHADER, fragmentSource, label) : 0;
    if ((vertexSource && !vertex) || (fragmentSource && !fragment)) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    const GLuint program = glCreateProgram();
    if (separable) gl::MarkSeparable(program);
    for (const GLuint shader : {vertex, fragment}) {
        if (shader) glAttachShader(program, shader);
    }
    glLinkProgram(program);
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        Log::Error(std::string("Renderer: the ") + label + " shader does not link: " + info);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

struct PixelBox {
    int x, y, width, height;
};

// A rectangle given 0..1 from the bottom-left, in whole pixels of the window.
PixelBox ViewportPixels(const CameraPass& pass, int width, int height) {
    const int x0 = static_cast<int>(std::lround(Clamp01(pass.ViewportX) * static_cast<float>(width)));
    const int y0 = static_cast<int>(std::lround(Clamp01(pass.ViewportY) * static_cast<float>(height)));
    const int x1 =
        static_cast<int>(std::lround(Clamp01(pass.ViewportX + pass.ViewportWidth) * static_cast<float>(width)));
    const int y1 =
        static_cast<int>(std::lround(Clamp01(pass.ViewportY + pass.ViewportHeight) * static_cast<float>(height)));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An overlay clip (top-left origin) as a scissor box (bottom-left origin).
PixelBox ScissorFor(const OverlayRect& clip, int windowHeight) {
    const int x = static_cast<int>(std::floor(clip.X));
    const int top = static_cast<int>(std::floor(clip.Y));
    const int w = std::max(0, static_cast<int>(std::ceil(clip.X + clip.Width)) - x);
    const int h = std::max(0, static_cast<int>(std::ceil(clip.Y + clip.Height)) - top);
    return {x, windowHeight - top - h, w, h};
}

void UploadImage(GLuint handle, const Image& image, TextureFilter filter, TextureWrap wrap) {
    glBindTexture(GL_TEXTURE_2D, handle);
    // Our images run top row first; GL wants the bottom row first so v = 0 is the bottom.
    Image level;
    level.Width = image.Width;
    level.Height = image.Height;
    level.Pixels.resize(image.Pixels.size());
    const std::size_t rowBytes = static_cast<std::size_t>(image.Width) * 4;
    for (int row = 0; row < image.Height; ++row) {
        std::copy_n(image.Pixels.data() + static_cast<std::size_t>(image.Height - 1 - row) * rowBytes, rowBytes,
                    level.Pixels.data() + static_cast<std::size_t>(row) * rowBytes);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, level.Width, level.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 level.Pixels.data());
    const bool smooth = filter == TextureFilter::Bilinear;
    // The nearest smaller level, not a blend of two: software GL fetches half the texels for a
    // picture that differs by a twentieth of a step on average.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
    const GLint mode = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mode);
    if (!smooth) return;
    // The smaller levels are made here rather than by glGenerateMipmap: software GL compiles
    // shaders for it at the first upload, a tenth of a second of the level's first frame.
    for (int mip = 1; level.Width > 1 || level.Height > 1; ++mip) {
        level = level.HalfSize();
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, level.Width, level.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.Pixels.data());
    }
}

// True when the matrix's rotation and scale part flips handedness (negative determinant).
bool IsMirrored(const Matrix4x4& m) {
    const float determinant = m.At(0, 0) * (m.At(1, 1) * m.At(2, 2) - m.At(1, 2) * m.At(2, 1)) -
                              m.At(0, 1) * (m.At(1, 0) * m.At(2, 2) - m.At(1, 2) * m.At(2, 0)) +
                              m.At(0, 2) * (m.At(1, 0) * m.At(2, 1) - m.At(1, 1) * m.At(2, 0));
    return determinant < 0.0f;
}

constexpr std::uint64_t FRAMES_BEFORE_EVICTION = 300;
constexpr GLuint BAKED_LIGHT_ATTRIBUTE = 3;              // inBaked of the lit vertex shader
constexpr Color NO_BAKED_LIGHT{0.0f, 0.0f, 0.0f, 1.0f};  // no light, all the ambient
constexpr float PIXEL_SPOT_REACH = 6.0f;                 // metres, see DrawItemGl

}  // namespace

// What a lit draw compiles in; see the lit shaders.
struct GlRenderBackend::LitKey {
    int pixelLights = 0;  // 0 to MAX_PIXEL_LIGHTS
    int fogMode = -1;     // -1 none, else the FogMode
    bool unlit = false;
    bool brightness = false;  // the brightness curve, skipped at exactly 1
    bool textured = true;     // false: no picture, so no texture fetch (white would change nothing)

    int Packed() const {
        int packed = pixelLights;
        packed = packed * 4 + (fogMode + 1);
        packed = (packed * 2 + (unlit ? 1 : 0)) * 2 + (brightness ? 1 : 0);
        return packed * 2 + (textured ? 1 : 0);
    }
    // The vertex stage tells the linear fog from the others and no fog; nothing else of the key.
    int VertexFog() const { return std::min(fogMode, 1); }
    std::string VertexDefines() const {
        return "#define MAX_VERTEX_LIGHTS " + std::to_string(MAX_LIGHTS_PER_DRAW) + "\n#define FOG_MODE " +
               std::to_string(VertexFog()) + "\n#define SHADE_ON_LIGHTS " + std::to_string(Mesh::SHADE_ON_LIGHTS) +
               "\n";
    }
    std::string FragmentDefines() const {
        return "#define PIXEL_LIGHTS " + std::to_string(pixelLights) + "\n#define FOG_MODE " + std::to_string(fogMode) +
               "\n#define UNLIT " + (unlit ? "1" : "0") + "\n#define BRIGHTNESS " + (brightness ? "1" : "0") +
               "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
    }
};

// A lit variant: one linked program, or a fragment program joined by a pipeline to the shared
// vertex program of its fog (which the backend owns).
struct GlRenderBackend::LitProgram {
    // One light array in the shader: per vertex or per pixel.
    struct Lights {
        GLint position, direction, color, innerCos;
    };
    GLuint vertexProgram = 0, fragmentProgram = 0;  // the same program when linked
    GLuint pipeline = 0;
    GLint model, normalMatrix, viewProjection, tilingOffset, ambient, cameraPosition, twoSided, fogParams;
    GLint baseColor, emission, texture, fogColor, brightness;
    Lights perVertex{}, perPixel{};
    std::uint64_t passUploaded = 0;  // the pass whose camera, fog and brightness it holds

    LitProgram(GLuint vertex, GLuint fragment)
        : vertexProgram(vertex),
          fragmentProgram(fragment),
          pipeline(vertex == fragment ? 0 : gl::CreatePipeline(vertex, fragment)) {
        const auto inVertex = [this](const std::string& name) {
            return glGetUniformLocation(vertexProgram, name.c_str());
        };
        const auto inFragment = [this](const std::string& name) {
            return glGetUniformLocation(fragmentProgram, name.c_str());
        };
        model = inVertex("uModel");
        normalMatrix = inVertex("uNormalMatrix");
        viewProjection = inVertex("uViewProjection");
        tilingOffset = inVertex("uTilingOffset");
        ambient = inVertex("uAmbient");
        cameraPosition = inVertex("uCameraPosition");
        twoSided = inVertex("uTwoSided");
        fogParams = inVertex("uFogParams");
        baseColor = inFragment("uBaseColor");
        emission = inFragment("uEmission");
        texture = inFragment("uTexture");
        fogColor = inFragment("uFogColor");
        brightness = inFragment("uBrightness");
        perVertex = Lights{inVertex("uVertexLightPosition"), inVertex("uVertexLightDirection"),
                           inVertex("uVertexLightColor"), inVertex("uVertexLightInnerCos")};
        perPixel = Lights{inFragment("uPixelLightPosition"), inFragment("uPixelLightDirection"),
                          inFragment("uPixelLightColor"), inFragment("uPixelLightInnerCos")};
    }
    ~LitProgram() {
        if (pipeline) gl::DeletePipeline(pipeline);
        glDeleteProgram(fragmentProgram);
    }
    // The glUniform calls that follow set the vertex stage's uniforms, or the fragment stage's.
    void TargetVertex() const {
        if (pipeline) gl::TargetStage(pipeline, vertexProgram);
    }
    void TargetFragment() const {
        if (pipeline) gl::TargetStage(pipeline, fragmentProgram);
    }
};

struct GlRenderBackend::OverlayProgram {
    GLuint program = 0;
    GLint projection, texture;
    explicit OverlayProgram(GLuint linked) : program(linked) {
        projection = glGetUniformLocation(program, "uProjection");
        texture = glGetUniformLocation(program, "uTexture");
    }
    ~OverlayProgram() { glDeleteProgram(program); }
};

GlRenderBackend::GlRenderBackend(Stages stages)
    : separateStages(stages == Stages::SharedWhereAvailable && gl::HasSeparateStages()) {
    const GLuint overlayLinked = LinkProgram(OVERLAY_VERTEX, OVERLAY_FRAGMENT, "overlay");
    if (overlayLinked) overlayProgram = std::make_unique<OverlayProgram>(overlayLinked);
    copyProgram = LinkProgram(COPY_VERTEX, COPY_FRAGMENT, "copy");
    pictureProgram = LinkProgram(COPY_VERTEX, PICTURE_FRAGMENT, "picture");
    for (const unsigned program : {copyProgram, pictureProgram}) {
        if (!program) continue;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "uScene"), 0);
        glUniform4f(glGetUniformLocation(program, "uUvRect"), 0, 0, 1, 1);
    }
    glUseProgram(0);
    pictureUvRect = glGetUniformLocation(pictureProgram, "uUvRect");
    pictureTint = glGetUniformLocation(pictureProgram, "uTint");
    glGenVertexArrays(1, &copyVertexArray);  // the copy's corners come from gl_VertexID
    // A picture no smaller than the window needs no smaller levels: its samplers read the
    // largest only, the same pixels for less work.
    glGenSamplers(4, pictureSamplers);
    for (int i = 0; i < 4; ++i) {
        const GLint filter = i & 2 ? GL_NEAREST : GL_LINEAR;
        const GLint wrap = i & 1 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glSamplerParameteri(pictureSamplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(pictureSamplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(pictureSamplers[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(pictureSamplers[i], GL_TEXTURE_WRAP_T, wrap);
    }
    // The plainest lit variant proves the shaders build here; the others follow on first use.
    ready = LitFor(LitKey{}) && overlayProgram && copyProgram && pictureProgram;
    GLint depthKind = GL_NONE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &depthKind);
    windowHasDepth = depthKind != GL_NONE;

    // Software GL compiles the overlay's shader for each way of sampling its texture, counting
    // whether the sides are powers of two: a white stand-in shaped as the labels mostly are (odd
    // sides, nearest texel, clamped) shares their compile instead of needing one of its own.
    const std::uint8_t white[3 * 3 * 4] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                                           255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 3, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &overlayVertexArray);
    glGenBuffers(1, &overlayBuffer);
    glBindVertexArray(overlayVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

GlRenderBackend::~GlRenderBackend() {
    ReleaseCaches();
    ReleaseSceneTarget();
    glDeleteTextures(1, &whiteTexture);
    glDeleteBuffers(1, &overlayBuffer);
    glDeleteVertexArrays(1, &overlayVertexArray);
    glDeleteVertexArrays(1, &copyVertexArray);
    glDeleteSamplers(4, pictureSamplers);
    if (copyProgram) glDeleteProgram(copyProgram);
    if (pictureProgram) glDeleteProgram(pictureProgram);
    litPrograms.clear();
    for (const auto& [fog, program] : vertexPrograms) {
        if (program) glDeleteProgram(program);
    }
}

GlRenderBackend::LitProgram* GlRenderBackend::LitFor(const LitKey& key) {
    const int packed = key.Packed();
    if (auto found = litPrograms.find(packed); found != litPrograms.end()) return found->second.get();
    // The extension comes before anything else but the version line.
    const std::string stages = separateStages ? "#extension GL_ARB_separate_shader_objects : enable\n"
                                                "#define SEPARATE_STAGES 1\n#define VARYING(n) layout(location = n)\n"
                                              : "#define VARYING(n)\n";
    const std::string vertex = stages + key.VertexDefines() + LIGHT_FUNCTIONS + LIT_VERTEX;
    const std::string fragment = stages + key.FragmentDefines() + LIGHT_FUNCTIONS + LIT_FRAGMENT;
    // A variant that does not build stays null (logged once); its draws are skipped.
    std::unique_ptr<LitProgram>& slot = litPrograms[packed];
    if (!separateStages) {
        if (const GLuint linked = LinkProgram(vertex.c_str(), fragment.c_str(), "lit")) {
            slot = std::make_unique<LitProgram>(linked, linked);
        }
        return slot.get();
    }
    const auto [shared, made] = vertexPrograms.try_emplace(key.VertexFog(), 0);
    if (made) shared->second = LinkProgram(vertex.c_str(), nullptr, "lit vertex", true);
    const GLuint fragmentStage = shared->second ? LinkProgram(nullptr, fragment.c_str(), "lit fragment", true) : 0;
    if (fragmentStage) slot = std::make_unique<LitProgram>(shared->second, fragmentStage);
    return slot.get();
}

void GlRenderBackend::ReleaseCaches() {
    for (auto& [id, mesh] : meshes) {
        glDeleteVertexArrays(1, &mesh.vertexArray);
        glDeleteBuffers(1, &mesh.vertexBuffer);
        glDeleteBuffers(1, &mesh.indexBuffer);
    }
    meshes.clear();
    for (auto& [id, texture] : textures) glDeleteTextures(1, &texture.handle);
    textures.clear();
    for (auto& [key, label] : texts) glDeleteTextures(1, &label.handle);
    texts.clear();
}

void GlRenderBackend::EvictUnused() {
    const auto stale = [this](std::uint64_t lastUsed) { return frameNumber - lastUsed > FRAMES_BEFORE_EVICTION; };
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (!stale(it->second.lastUsed)) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vertexArray);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        it = meshes.erase(it);
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (!stale(it->second.lastUsed)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.handle);
        it = textures.erase(it);
    }
    for (auto it = texts.begin(); it != texts.end();) {
        if (!stale(it->second.lastUsed)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.handle);
        it = texts.erase(it);
    }
}

const GlRenderBackend::GpuMesh* GlRenderBackend::MeshFor(const Mesh& mesh) {
    GpuMesh& gpu = meshes[mesh.Id()];
    gpu.lastUsed = frameNumber;
    if (gpu.version == mesh.Version() && gpu.vertexArray) return &gpu;
    if (!gpu.vertexArray) {
        glGenVertexArrays(1, &gpu.vertexArray);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
    }
    const std::vector<Vector3> normals = mesh.DrawnNormals();
    // A mesh without baked light carries its stand-in in every vertex: a second layout would be a
    // second compile of every program it is drawn with.
    const bool baked = mesh.HasBakedLight() && mesh.BakedLight.size() == mesh.Vertices.size();
    constexpr std::size_t floatsPerVertex = 12;
    std::vector<float> interleaved;
    interleaved.reserve(mesh.Vertices.size() * floatsPerVertex);
    for (std::size_t i = 0; i < mesh.Vertices.size(); ++i) {
        const Vector3& p = mesh.Vertices[i];
        const Vector3& n = normals[i];
        const Vector2 uv = i < mesh.Uv.size() ? mesh.Uv[i] : Vector2::Zero();
        const Color& light = baked ? mesh.BakedLight[i] : NO_BAKED_LIGHT;
        interleaved.insert(interleaved.end(),
                           {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, light.r, light.g, light.b, light.a});
    }
    glBindVertexArray(gpu.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Triangles.size() * sizeof(std::uint32_t)),
                 mesh.Triangles.data(), GL_STATIC_DRAW);
    const GLsizei stride = static_cast<GLsizei>(floatsPerVertex * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glEnableVertexAttribArray(BAKED_LIGHT_ATTRIBUTE);
    glVertexAttribPointer(BAKED_LIGHT_ATTRIBUTE, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(8 * sizeof(float)));
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(mesh.Triangles.size());
    gpu.version = mesh.Version();
    return &gpu;
}

unsigned GlRenderBackend::TextureFor(const Texture* texture) {
    if (!texture || texture->Pixels().IsEmpty()) return whiteTexture;
    GpuTexture& gpu = textures[texture->Id()];
    gpu.lastUsed = frameNumber;
    if (gpu.handle && gpu.version == texture->Version()) return gpu.handle;
    if (!gpu.handle) glGenTextures(1, &gpu.handle);
    UploadImage(gpu.handle, texture->Pixels(), texture->Filter, texture->Wrap);
    gpu.version = texture->Version();
    return gpu.handle;
}

const GlRenderBackend::GpuText* GlRenderBackend::TextFor(const OverlayText& label, TextRasterizer& text) {
    const float wrapWidth = label.Style.Wrap ? label.Rect.Width : 0.0f;
    // Colour is not part of the key: labels are drawn white and tinted, so a fading label
    // reuses its texture.
    const std::string key = label.Utf8 + '\x1f' + std::to_string(label.Style.FontSize) +
                            (label.Style.Bold ? "b" : "r") + std::to_string(static_cast<int>(label.Style.Align)) + '/' +
                            std::to_string(static_cast<int>(wrapWidth)) + '/' + std::to_string(label.Style.LineSpacing);
    if (auto found = texts.find(key); found != texts.end()) {
        found->second.lastUsed = frameNumber;
        return &found->second;
    }
    const Image image = text.Rasterize(label.Utf8, label.Style, wrapWidth);
    if (image.IsEmpty()) return nullptr;
    GpuText& gpu = texts[key];
    glGenTextures(1, &gpu.handle);
    UploadImage(gpu.handle, image, TextureFilter::Point, TextureWrap::Clamp);
    gpu.width = image.Width;
    gpu.height = image.Height;
    gpu.lastUsed = frameNumber;
    return &gpu;
}

void GlRenderBackend::Draw(const RenderFrame& frame, TextRasterizer& text, FrameStats& stats) {
    ++frameNumber;
    width = frame.Width;
    height = frame.Height;
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // The cameras draw into a target of our own, which is then copied over the whole window
    // (straight into the window at full size when it has a depth buffer); the window is cleared
    // only when there is no such copy, and neither happens under an overlay picture that hides
    // the whole window.
    const bool covered = ready && frame.Overlay && frame.OverlayCover;
    const bool direct = windowHasDepth && frame.RenderScale >= 1.0f;
    const bool copied = ready && !covered && !direct && !frame.Cameras.empty() && BindSceneTarget(frame);
    if (!copied && !covered) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        sceneWidth = width;
        sceneHeight = height;
        if (!ready) return;
    }
    for (const CameraPass& pass : frame.Cameras) {
        CameraStats camera;
        camera.Name = pass.Name;
        camera.Source = pass.Source;
        if (!covered) DrawPass(pass, camera);
        stats.DrawCalls += camera.DrawCalls;
        stats.Triangles += camera.Triangles;
        stats.Cameras.push_back(std::move(camera));
    }
    if (copied) CopySceneToWindow();
    if (covered) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frame.Overlay) DrawOverlay(*frame.Overlay, frame.OverlayCover, text, stats);
    if (frameNumber % 60 == 0) EvictUnused();
}

bool GlRenderBackend::BindSceneTarget(const RenderFrame& frame) {
    const float scale = std::min(frame.RenderScale, 1.0f);
    sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    if (sceneTargetWidth != sceneWidth || sceneTargetHeight != sceneHeight) {
        ReleaseSceneTarget();
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenTextures(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexImage2D(GL_TEXTURE_2D, 0, gl::SCENE_TARGET_INTERNAL_FORMAT, sceneWidth, sceneHeight, 0,
                     gl::SCENE_TARGET_FORMAT, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        sceneFilter = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneWidth, sceneHeight);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Log::Error("Renderer: no framebuffer of " + std::to_string(sceneWidth) + "x" + std::to_string(sceneHeight) +
                       " to draw the scene into; drawing into the window");
            ReleaseSceneTarget();
            return false;
        }
        sceneTargetWidth = sceneWidth;
        sceneTargetHeight = sceneHeight;
    }
    // Pixel for pixel the copy takes the nearest texel (an exact copy, and the quickest);
    // scaled up, it blends the four around.
    const int filter = sceneWidth == width && sceneHeight == height ? GL_NEAREST : GL_LINEAR;
    if (filter != sceneFilter) {
        glBindTexture(GL_TEXTURE_2D, sceneColor);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        sceneFilter = filter;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glViewport(0, 0, sceneWidth, sceneHeight);
    // A first camera that clears its colour over the whole picture leaves nothing of the last
    // frame; otherwise what no camera covers is black.
    const CameraPass& first = frame.Cameras.front();
    const PixelBox box = ViewportPixels(first, sceneWidth, sceneHeight);
    const bool coversAll = first.Clear == CameraClearFlags::SolidColor && box.x == 0 && box.y == 0 &&
                           box.width == sceneWidth && box.height == sceneHeight;
    if (!coversAll) glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void GlRenderBackend::CopySceneToWindow() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(copyProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glBindVertexArray(copyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void GlRenderBackend::ReleaseSceneTarget() {
    if (sceneFramebuffer) glDeleteFramebuffers(1, &sceneFramebuffer);
    if (sceneColor) glDeleteTextures(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    sceneFramebuffer = sceneColor = sceneDepth = 0;
    sceneTargetWidth = sceneTargetHeight = 0;
}

void GlRenderBackend::DrawPass(const CameraPass& pass, CameraStats& stats) {
    const PixelBox box = ViewportPixels(pass, sceneWidth, sceneHeight);
    if (box.width <= 0 || box.height <= 0) return;
    glViewport(box.x, box.y, box.width, box.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(box.x, box.y, box.width, box.height);
    glDepthMask(GL_TRUE);
    if (pass.Clear == CameraClearFlags::SolidColor) {
        glClearColor(pass.ClearColor.r, pass.ClearColor.g, pass.ClearColor.b, pass.ClearColor.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.Clear == CameraClearFlags::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    ++passNumber;
    currentProgram = nullptr;
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // our front faces are clockwise on screen (see Mesh)
    glCullFace(GL_BACK);

    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const DrawItem& item : pass.Opaque) DrawItemGl(pass, item, stats);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : pass.Transparent) DrawItemGl(pass, item, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void GlRenderBackend::DrawItemGl(const CameraPass& pass, const DrawItem& item, CameraStats& stats) {
    if (!item.Geometry) return;
    const GpuMesh* mesh = MeshFor(*item.Geometry);
    if (!mesh || mesh->indexCount == 0) return;
    static const Material plain;
    const Material& material = item.Surface ? *item.Surface : plain;

    // A mirrored object (an odd number of negative scales) turns its winding round on screen;
    // without this its outside would be culled and its inside drawn, and a double-sided
    // surface would light the wrong face.
    glFrontFace(IsMirrored(item.LocalToWorld) ? GL_CCW : GL_CW);
    if (material.DoubleSided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
    }
    // Spot lights per pixel, the rest per vertex (see the lit shaders). A draw wholly farther
    // from a spot than PIXEL_SPOT_REACH takes it per vertex too: there its cone's edge spans
    // metres, the level's metre cells follow it, and what lies that far covers few pixels.
    LightUniforms perVertex, perPixel;
    if (!material.Unlit) {
        for (int index : SelectLights(item, pass.Lights, MAX_LIGHTS_PER_DRAW)) {
            const LightItem& light = pass.Lights[index];
            const bool perPixelSpot =
                light.Type == LightType::Spot && perPixel.count < MAX_PIXEL_LIGHTS &&
                item.WorldBounds.SqrDistance(light.Position) < PIXEL_SPOT_REACH * PIXEL_SPOT_REACH;
            (perPixelSpot ? perPixel : perVertex).Add(light);
        }
    }
    LitKey key;
    key.pixelLights = perPixel.count;
    key.fogMode = pass.Fog.Enabled ? static_cast<int>(pass.Fog.Mode) : -1;
    key.unlit = material.Unlit;
    key.brightness = std::abs(pass.Brightness - 1.0f) > 1e-4f;
    const GLuint texture = TextureFor(material.MainTexture.get());
    key.textured = texture != whiteTexture;
    LitProgram* lit = LitFor(key);
    if (!lit) return;
    UsePassProgram(*lit, pass);

    glBindTexture(GL_TEXTURE_2D, texture);
    lit->TargetVertex();
    glUniformMatrix4fv(lit->model, 1, GL_FALSE, item.LocalToWorld.m);
    const Matrix4x4 inverseTranspose = item.LocalToWorld.Inverse().Transposed();
    const float normalMatrix[9] = {inverseTranspose.At(0, 0), inverseTranspose.At(1, 0), inverseTranspose.At(2, 0),
                                   inverseTranspose.At(0, 1), inverseTranspose.At(1, 1), inverseTranspose.At(2, 1),
                                   inverseTranspose.At(0, 2), inverseTranspose.At(1, 2), inverseTranspose.At(2, 2)};
    glUniformMatrix3fv(lit->normalMatrix, 1, GL_FALSE, normalMatrix);
    glUniform4f(lit->tilingOffset, material.Tiling.x, material.Tiling.y, material.Offset.x, material.Offset.y);
    glUniform1f(lit->twoSided, material.DoubleSided ? 1.0f : 0.0f);
    // Spare vertex slots stay dark (zero colour): the arrays are uploaded whole.
    perVertex.Upload(lit->perVertex.position, lit->perVertex.direction, lit->perVertex.color, lit->perVertex.innerCos,
                     MAX_LIGHTS_PER_DRAW);
    lit->TargetFragment();
    glUniform4f(lit->baseColor, material.BaseColor.r * item.Tint.r, material.BaseColor.g * item.Tint.g,
                material.BaseColor.b * item.Tint.b, material.BaseColor.a * item.Tint.a);
    glUniform3f(lit->emission, material.Emission.r, material.Emission.g, material.Emission.b);
    perPixel.Upload(lit->perPixel.position, lit->perPixel.direction, lit->perPixel.color, lit->perPixel.innerCos,
                    key.pixelLights);

    glBindVertexArray(mesh->vertexArray);
    glDrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    AddVisibleRenderers(item, stats.VisibleRenderers);
    ++stats.DrawCalls;
    stats.Triangles += mesh->indexCount / 3;
}

GlRenderBackend::LightUniforms::LightUniforms() {
    for (int i = 0; i < MAX_LIGHTS_PER_DRAW; ++i) {
        positions[i * 4 + 3] = 1.0f;
        directions[i * 4 + 2] = 1.0f;
        directions[i * 4 + 3] = -2.0f;
        colors[i * 4 + 3] = 1.0f;
        innerCos[i] = -1.5f;
    }
}

void GlRenderBackend::LightUniforms::Add(const LightItem& light) {
    const std::size_t at = static_cast<std::size_t>(count) * 4;
    const Vector3 direction = light.Direction.Normalized();
    const bool directional = light.Type == LightType::Directional;
    const bool spot = light.Type == LightType::Spot;
    // A directional light is the direction towards it (w 0) with no fall-off; a point light a
    // cone wider than the sphere (every cosine passes -2).
    const Vector3 position = directional ? direction * -1.0f : light.Position;
    positions[at] = position.x;
    positions[at + 1] = position.y;
    positions[at + 2] = position.z;
    positions[at + 3] = directional ? 0.0f : 1.0f;
    directions[at] = direction.x;
    directions[at + 1] = direction.y;
    directions[at + 2] = direction.z;
    directions[at + 3] = spot ? std::cos(light.SpotAngle * 0.5f * DEG_TO_RAD) : -2.0f;
    colors[at] = light.Tint.r * light.Intensity;
    colors[at + 1] = light.Tint.g * light.Intensity;
    colors[at + 2] = light.Tint.b * light.Intensity;
    const float range = std::max(light.Range, 1e-4f);
    colors[at + 3] = directional ? 0.0f : 1.0f / (range * range);
    // smoothstep needs edge0 < edge1: keep the core a hair inside the cone.
    innerCos[count] =
        spot ? std::max(std::cos(light.InnerSpotAngle * 0.5f * DEG_TO_RAD), directions[at + 3] + 1e-4f) : -1.5f;
    ++count;
}

void GlRenderBackend::LightUniforms::Upload(int position, int direction, int color, int inner, int slots) const {
    if (slots <= 0) return;
    glUniform4fv(position, slots, positions);
    glUniform4fv(direction, slots, directions);
    glUniform4fv(color, slots, colors);
    glUniform1fv(inner, slots, innerCos);
}

void GlRenderBackend::UsePassProgram(LitProgram& lit, const CameraPass& pass) {
    if (currentProgram != &lit) {
        if (lit.pipeline) {
            gl::BindPipeline(lit.pipeline);
        } else {
            glUseProgram(lit.vertexProgram);
        }
        currentProgram = &lit;
    }
    if (lit.passUploaded == passNumber) return;
    lit.passUploaded = passNumber;
    const Matrix4x4 viewProjection = pass.Projection * pass.View;
    lit.TargetVertex();
    glUniformMatrix4fv(lit.viewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform3f(lit.cameraPosition, pass.Position.x, pass.Position.y, pass.Position.z);
    glUniform3f(lit.ambient, pass.Ambient.r, pass.Ambient.g, pass.Ambient.b);
    glUniform3f(lit.fogParams, pass.Fog.Start, std::max(pass.Fog.End, pass.Fog.Start + 1e-3f), pass.Fog.Density);
    lit.TargetFragment();
    glUniform1i(lit.texture, 0);
    glUniform3f(lit.fogColor, pass.Fog.Tint.r, pass.Fog.Tint.g, pass.Fog.Tint.b);
    glUniform1f(lit.brightness, pass.Brightness);
}

void GlRenderBackend::DrawOverlay(const OverlayBatch& overlay, std::optional<std::size_t> cover, TextRasterizer& text,
                                  FrameStats& stats) {
    if (overlay.Empty()) return;
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram->program);
    const Matrix4x4 projection = CameraMath::OverlayProjection(static_cast<float>(width), static_cast<float>(height));
    glUniformMatrix4fv(overlayProgram->projection, 1, GL_FALSE, projection.m);
    glUniform1i(overlayProgram->texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(overlayVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer);

    GLuint batchTexture = 0;
    std::optional<OverlayRect> batchClip;
    overlayVertices.clear();
    const auto counted = [&](int vertexCount) {
        ++stats.OverlayDrawCalls;
        ++stats.DrawCalls;
        stats.Triangles += vertexCount / 3;
    };
    const auto flush = [&]() {
        if (overlayVertices.empty()) return;
        if (batchClip) {
            const PixelBox box = ScissorFor(*batchClip, height);
            glEnable(GL_SCISSOR_TEST);
            glScissor(box.x, box.y, box.width, box.height);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, batchTexture);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(overlayVertices.size() * sizeof(float)),
                     overlayVertices.data(), GL_STREAM_DRAW);
        const int vertexCount = static_cast<int>(overlayVertices.size() / 8);
        glDrawArrays(GL_TRIANGLES, 0, vertexCount);
        counted(vertexCount);
        overlayVertices.clear();
    };
    const auto sameClip = [](const std::optional<OverlayRect>& a, const std::optional<OverlayRect>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || (a->X == b->X && a->Y == b->Y && a->Width == b->Width && a->Height == b->Height);
    };
    const auto emit = [&](const std::array<Vector2, 4>& corners, Vector2 uvMin, Vector2 uvMax, Color tint) {
        const Vector2 uv[4] = {{uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}, {uvMin.x, uvMin.y}};
        for (int corner : {0, 1, 2, 0, 2, 3}) {
            overlayVertices.insert(overlayVertices.end(), {corners[corner].x, corners[corner].y, uv[corner].x,
                                                           uv[corner].y, tint.r, tint.g, tint.b, tint.a});
        }
    };

    const auto& items = overlay.Items();
    for (std::size_t i = cover.value_or(0); i < items.size(); ++i) {
        const auto& item = items[i];
        if (const auto* quad = std::get_if<OverlayQuad>(&item)) {
            ++stats.OverlayQuads;
            const GLuint texture = TextureFor(quad->Image.get());
            if (cover && i == *cover) {
                // Opaque over everything, so nothing to blend with, and each of these a draw of
                // two triangles in the counts: one colour is a clear, the quickest fill there is;
                // a picture shown no smaller than its pixels goes the copy's way.
                if (!quad->Image) {
                    glDisable(GL_SCISSOR_TEST);
                    glClearColor(quad->Tint.r, quad->Tint.g, quad->Tint.b, 1.0f);
                    glClear(GL_COLOR_BUFFER_BIT);
                    counted(6);
                } else if (DrawPictureOverWindow(*quad, texture)) {
                    counted(6);
                    glUseProgram(overlayProgram->program);
                    glBindVertexArray(overlayVertexArray);
                } else {
                    batchTexture = texture;
                    batchClip = quad->Clip;
                    emit(quad->Corners, quad->UvMin, quad->UvMax, quad->Tint);
                    glDisable(GL_BLEND);
                    flush();
                    glEnable(GL_BLEND);
                }
                continue;
            }
            if (!overlayVertices.empty() && (texture != batchTexture || !sameClip(batchClip, quad->Clip))) flush();
            batchTexture = texture;
            batchClip = quad->Clip;
            emit(quad->Corners, quad->UvMin, quad->UvMax, quad->Tint);
            continue;
        }
        const auto& label = std::get<OverlayText>(item);
        if (label.Utf8.empty()) continue;
        flush();
        ++stats.OverlayTexts;
        const GpuText* rendered = TextFor(label, text);
        if (!rendered) continue;
        const float w = static_cast<float>(rendered->width), h = static_cast<float>(rendered->height);
        float x = label.Rect.X, y = label.Rect.Y;
        if (label.Style.Align == TextAlign::Center) x += (label.Rect.Width - w) * 0.5f;
        if (label.Style.Align == TextAlign::Right) x += label.Rect.Width - w;
        if (label.Style.VerticalAlign == TextVerticalAlign::Middle) y += (label.Rect.Height - h) * 0.5f;
        if (label.Style.VerticalAlign == TextVerticalAlign::Bottom) y += label.Rect.Height - h;
        // Whole pixels keep the glyphs crisp.
        x = std::round(x);
        y = std::round(y);
        batchTexture = rendered->handle;
        batchClip = label.Clip;
        emit({Vector2{x, y}, Vector2{x + w, y}, Vector2{x + w, y + h}, Vector2{x, y + h}}, {0, 0}, {1, 1},
             label.Style.Tint);
        flush();
    }
    flush();
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

bool GlRenderBackend::DrawPictureOverWindow(const OverlayQuad& quad, unsigned texture) {
    const auto& c = quad.Corners;
    const float left = std::min(c[0].x, c[1].x), right = std::max(c[0].x, c[1].x);
    const float top = std::min(c[0].y, c[3].y), bottom = std::max(c[0].y, c[3].y);
    const Vector2 uvSpan = quad.UvMax - quad.UvMin;
    // Texels a window pixel spans: more than one wants the smaller levels (the overlay's way).
    const float texelsX = std::abs(uvSpan.x) * static_cast<float>(quad.Image->Width()) / (right - left);
    const float texelsY = std::abs(uvSpan.y) * static_cast<float>(quad.Image->Height()) / (bottom - top);
    if (!(texelsX <= 1.0f && texelsY <= 1.0f)) return false;
    // The window's corners in the quad's texture coordinates (v up, from the bottom-left).
    const auto u = [&](float x) { return quad.UvMin.x + (x - left) / (right - left) * uvSpan.x; };
    const auto v = [&](float y) { return quad.UvMax.y - (y - top) / (bottom - top) * uvSpan.y; };
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glUseProgram(pictureProgram);
    glUniform4f(pictureUvRect, u(0), v(h), u(w), v(0));
    glUniform4f(pictureTint, quad.Tint.r, quad.Tint.g, quad.Tint.b, 1.0f);
    glBindTexture(GL_TEXTURE_2D, texture);
    const int sampler =
        (quad.Image->Filter == TextureFilter::Point ? 2 : 0) + (quad.Image->Wrap == TextureWrap::Clamp ? 1 : 0);
    glBindSampler(0, pictureSamplers[sampler]);
    glBindVertexArray(copyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindSampler(0, 0);
    glEnable(GL_BLEND);
    return true;
}

bool GlRenderBackend::ReadPixels(Image& into) {
    if (width <= 0 || height <= 0) return false;
    into.Width = width;
    into.Height = height;
    into.Pixels.resize(static_cast<std::size_t>(width) * height * 4);
    std::vector<std::uint8_t> bottomUp(into.Pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        std::copy_n(bottomUp.data() + static_cast<std::size_t>(height - 1 - row) * rowBytes, rowBytes,
                    into.Pixels.data() + static_cast<std::size_t>(row) * rowBytes);
    }
    // The window's alpha is whatever blending left; a screenshot is opaque.
    for (std::size_t i = 3; i < into.Pixels.size(); i += 4) into.Pixels[i] = 255;
    return true;
}

}  // namespace engine
