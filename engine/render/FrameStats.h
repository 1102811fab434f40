#pragma once

#include <string>
#include <vector>

namespace engine {

class Camera;
class RendererComponent;

struct CameraStats {
    std::string Name;
    const Camera* Source = nullptr;
    std::vector<const RendererComponent*> VisibleRenderers;  // in draw order
    int DrawCalls = 0;
    int Triangles = 0;
};

// What one frame drew (or, with the null backend, would have drawn).
struct FrameStats {
    int DrawCalls = 0;  // every draw command: meshes, sprites, overlay batches
    int Triangles = 0;
    int OverlayDrawCalls = 0;
    int OverlayQuads = 0;
    int OverlayTexts = 0;
    std::vector<CameraStats> Cameras;  // in the order they drew
};

}  // namespace engine
