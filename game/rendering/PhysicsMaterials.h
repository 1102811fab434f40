#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {
struct PhysicsMaterial;
}

namespace game {

// Gives every collider of the level one surface material; the level binds SetMaterials to its
// calls.
class PhysicsMaterials : public engine::Component {
public:
    std::shared_ptr<engine::PhysicsMaterial> EnvironmentMaterial;

    // The first collider of every active object takes EnvironmentMaterial.
    void SetMaterials();
};

}  // namespace game
