#pragma once

#include <cstdint>

namespace engine {

enum class LightType { Point, Spot, Directional };

enum class FogMode { Linear, Exponential, ExponentialSquared };

// What a camera clears before it draws. Depth-only keeps the picture of the cameras drawn before
// it, which is how the note and padlock cameras sit over the main view.
enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

// Layers 0..31 as bits; every layer by default.

}  // namespace engine
