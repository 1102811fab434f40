#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayBatch.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;
class RendererComponent;
class StaticBatch;

// One mesh to draw with one material. Pointers stay valid for the frame being drawn only.
struct DrawItem {
    const Mesh* Geometry = nullptr;
    const Material* Surface = nullptr;  // nullptr: plain white, lit
    Matrix4x4 LocalToWorld;
    Bounds WorldBounds;
    Color Tint = Color::White();                // multiplies the material colour (sprite colour)
    const RendererComponent* Source = nullptr;  // nullptr for a batch
    const StaticBatch* Batch = nullptr;         // the batch drawn in its members' place
};

// Where the renderer building a frame put the draw item of a renderer or batch: the first
// camera to see it gets it built into its list, later ones copy it from there.
struct DrawItemStamp {
    std::uint64_t frame = 0;  // the frame being built when it was made
    std::int32_t list = -1;   // camera * 2, plus 1 for the blended list
    std::int32_t item = -1;   // its place in that list; -1 when there was nothing to draw
};

// Notes the renderers an item draws (one, or a batch's members) in a camera's list.
void AddVisibleRenderers(const DrawItem& item, std::vector<const RendererComponent*>& visible);

struct LightItem {
    LightType Type = LightType::Point;
    Vector3 Position;
    Vector3 Direction{0, 0, 1};  // where a spot or directional light shines
    Color Tint = Color::White();
    float Intensity = 1.0f;
    float Range = 10.0f;           // metres; no light beyond it
    float SpotAngle = 30.0f;       // full cone angle, degrees
    float InnerSpotAngle = 20.0f;  // full angle of the fully lit core, degrees
    bool Baked = false;            // already in the light of meshes that carry baked light
};

struct FogSettings {
    bool Enabled = false;
    FogMode Mode = FogMode::Linear;
    Color Tint{0.5f, 0.5f, 0.5f, 1.0f};
    float Start = 0.0f;  // metres, linear fog
    float End = 300.0f;
    float Density = 0.01f;  // per metre, exponential fogs
};

// Everything one camera draws, with its view.
struct CameraPass {
    std::string Name;
    const Camera* Source = nullptr;
    Matrix4x4 View;  // OpenGL eye space (see CameraMath)
    Matrix4x4 Projection;
    Vector3 Position;
    CameraClearFlags Clear = CameraClearFlags::SolidColor;
    Color ClearColor = Color::Black();
    float ViewportX = 0, ViewportY = 0, ViewportWidth = 1, ViewportHeight = 1;  // 0..1 of the window
    std::vector<DrawItem> Opaque;                                               // front to back
    std::vector<DrawItem> Transparent;                                          // back to front
    std::vector<LightItem> Lights;
    FogSettings Fog;
    Color Ambient{0.2f, 0.2f, 0.2f, 1.0f};
    float Brightness = 1.0f;  // the player's setting, see Renderer::SetBrightness
};

// A whole frame, cameras in the order they draw, then the overlay.
struct RenderFrame {
    int Width = 0;
    int Height = 0;
    // The cameras draw into this fraction of the window's width and height, scaled up to the
    // window afterwards; the overlay is always drawn at the window's full size. (0, 1].
    float RenderScale = 1.0f;
    std::vector<CameraPass> Cameras;
    const OverlayBatch* Overlay = nullptr;
    // The overlay item that hides the whole window (OverlayBatch::LastCover): drawing starts
    // there, and the cameras' passes come without draws.
    std::optional<std::size_t> OverlayCover;
    // Materials made for this frame only (sprites); deque so pointers stay put while it grows.
    std::deque<Material> FrameMaterials;
};

// The lights that touch an item, at most `limit`, nearest first; directional lights always
// count and come first. The shader takes this many per draw. A mesh with baked light takes no
// baked light again, and a spot light counts only where its cone reaches the item's box.
std::vector<int> SelectLights(const DrawItem& item, const std::vector<LightItem>& lights, int limit);

}  // namespace engine
