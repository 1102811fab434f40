#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// The OpenGL 3.3 core backend. Needs a current context (RenderWindow) for its whole life.
// Up to MAX_LIGHTS_PER_DRAW point, spot and directional lights a draw (spots per pixel, the rest
// per vertex),
// distance fog, textures, alpha-blended sprites, then the overlay in window pixels.
class GlRenderBackend : public RenderBackend {
public:
    static constexpr int MAX_LIGHTS_PER_DRAW = 8;
    static constexpr int MAX_PIXEL_LIGHTS = 2;  // of them, spot lights shaded per pixel

    // How the lit variants are built: sharing one vertex program through pipelines where GL has
    // them, or each linked whole (the browser's way, and GL without pipelines).
    enum class Stages { SharedWhereAvailable, Linked };

    explicit GlRenderBackend(Stages stages = Stages::SharedWhereAvailable);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // False when the shaders did not build (logged); Draw then only clears the window.
    bool IsReady() const { return ready; }

    const char* Name() const override { return "opengl"; }
    void Draw(const RenderFrame& frame, TextRasterizer& text, FrameStats& stats) override;
    bool ReadPixels(Image& into) override;
    void ReleaseCaches() override;

private:
    // GPU copies, keyed by the asset's id and refreshed when its version changes; entries
    // unused for a while are dropped, so meshes and labels that are gone free their memory.
    struct GpuMesh {
        unsigned vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        unsigned handle = 0;
        std::uint64_t version = 0;
        std::uint64_t lastUsed = 0;
    };
    struct GpuText {
        unsigned handle = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct LitKey;
    struct LitProgram;
    struct OverlayProgram;
    // One draw's lights in the shader's form, for the per-vertex or the per-pixel array.
    struct LightUniforms {
        float positions[MAX_LIGHTS_PER_DRAW * 4] = {};
        float directions[MAX_LIGHTS_PER_DRAW * 4] = {};
        float colors[MAX_LIGHTS_PER_DRAW * 4] = {};
        float innerCos[MAX_LIGHTS_PER_DRAW] = {};
        int count = 0;
        // Spare slots are dark lights with well-formed cones and ranges (no 0/0 in the shader).
        LightUniforms();
        void Add(const LightItem& light);
        // Into the array whose uniforms sit at these locations, `slots` entries.
        void Upload(int position, int direction, int color, int innerCos, int slots) const;
    };

    LitProgram* LitFor(const LitKey& key);
    // Makes the program current and gives it this pass's camera, fog and brightness once.
    void UsePassProgram(LitProgram& lit, const CameraPass& pass);

    void DrawPass(const CameraPass& pass, CameraStats& stats);
    void DrawItemGl(const CameraPass& pass, const DrawItem& item, CameraStats& stats);
    // The overlay's items from `cover` on (all of them without one).
    void DrawOverlay(const OverlayBatch& overlay, std::optional<std::size_t> cover, TextRasterizer& text,
                     FrameStats& stats);
    const GpuMesh* MeshFor(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    const GpuText* TextFor(const OverlayText& label, TextRasterizer& text);
    void EvictUnused();
    // Binds (and makes when the size changed) the target the cameras draw into, at the frame's
    // render scale; false, logged, when there is none to be had.
    bool BindSceneTarget(const RenderFrame& frame);
    // The finished 3D picture over the whole window, scaled up when it was drawn smaller.
    void CopySceneToWindow();
    // An opaque picture that covers the window (OverlayBatch::LastCover), drawn the copy's
    // way when it is shown no smaller than its pixels; false, nothing drawn, otherwise.
    bool DrawPictureOverWindow(const OverlayQuad& quad, unsigned texture);
    void ReleaseSceneTarget();

    bool ready = false;
    bool separateStages = false;  // lit variants share a vertex program (gl::HasSeparateStages)
    bool windowHasDepth = false;  // the window can take the 3D itself at full size
    int width = 0;
    int height = 0;
    int sceneWidth = 0;  // what the cameras draw into: the window's size, or less at a render scale
    int sceneHeight = 0;
    unsigned sceneFramebuffer = 0, sceneColor = 0, sceneDepth = 0;
    int sceneTargetWidth = 0, sceneTargetHeight = 0;
    int sceneFilter = 0;  // the texture filter the copy samples the target with
    unsigned copyProgram = 0;
    unsigned copyVertexArray = 0;
    unsigned pictureProgram = 0;
    int pictureUvRect = -1, pictureTint = -1;
    unsigned pictureSamplers[4] = {};  // point or bilinear, repeat or clamp; the largest level only
    std::uint64_t frameNumber = 0;
    std::unordered_map<int, std::unique_ptr<LitProgram>> litPrograms;
    std::unordered_map<int, unsigned> vertexPrograms;  // by LitKey::VertexFog, shared by the lit variants
    LitProgram* currentProgram = nullptr;
    std::uint64_t passNumber = 0;
    std::unique_ptr<OverlayProgram> overlayProgram;
    unsigned whiteTexture = 0;
    unsigned overlayVertexArray = 0;
    unsigned overlayBuffer = 0;
    std::vector<float> overlayVertices;
    std::unordered_map<std::uint64_t, GpuMesh> meshes;
    std::unordered_map<std::uint64_t, GpuTexture> textures;
    std::unordered_map<std::string, GpuText> texts;
};

}  // namespace engine
