#pragma once

#include <memory>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Texture.h"

namespace engine {

// How a surface looks: base colour times an optional texture, lit by the scene's lights, plus
// a self-lit emission that fog still covers.
struct Material {
    std::string Name;
    Color BaseColor = Color::White();
    std::shared_ptr<Texture> MainTexture;  // optional
    Color Emission = Color::Black();       // added after lighting, unaffected by lights
    Vector2 Tiling{1, 1};                  // texture repeats across the mesh's 0..1 coordinates
    Vector2 Offset{0, 0};
    bool Unlit = false;        // drawn at its own colour, ignoring lights
    bool Transparent = false;  // alpha-blended, drawn after the opaque pass
    bool DoubleSided = false;  // both faces drawn (thin props seen from both sides)
};

}  // namespace engine
