/*
 * Ties level data names to C++ members for the rendering helper components. Plain fields bind
 * directly to members, setters convert or limit a value on its way in, and methods become callable
 * by name from the level. The strings are the names level data uses, so renaming one breaks the
 * levels that mention it, while a C++ member can be renamed freely.
 */
#include "game/rendering/RenderingUtilityTypes.h"

#include <algorithm>
#include <memory>

#include "engine/data/TypeRegistry.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "game/rendering/FPSCounter.h"
#include "game/rendering/FSP_ContinuousRotation.h"
#include "game/rendering/PhysicsMaterials.h"
#include "game/rendering/RenderOptimizer.h"

namespace game {

void RegisterRenderingUtilityTypes() {
    using engine::TypeRegistry;

    TypeRegistry::RegisterRecord<engine::PhysicsMaterial>("PhysicsMaterial")
        .Field("name", &engine::PhysicsMaterial::Name)
        .Field("dynamicFriction", &engine::PhysicsMaterial::DynamicFriction)
        .Field("staticFriction", &engine::PhysicsMaterial::StaticFriction)
        .Field("bounciness", &engine::PhysicsMaterial::Bounciness);

    // The distance goes through a setter because a plain field would accept numbers outside the
    // range: 5 becomes 10, 250 becomes 100 and 40 stays 40. Code that assigns the member directly
    // bypasses this limit.
    TypeRegistry::Register<RenderOptimizer>("RenderOptimizer")
        .Field("Player", &RenderOptimizer::Player)
        .Field("RenderersParent", &RenderOptimizer::RenderersParent)
        .Field("Renderers", &RenderOptimizer::Renderers)
        .Setter<float>("DistanceToCalculateRenderers",
                       [](RenderOptimizer& optimizer, float metres) {
                           // The range a level designer is given for this field.
                           optimizer.DistanceToCalculateRenderers =
                               std::clamp(metres, RenderOptimizer::MIN_DISTANCE, RenderOptimizer::MAX_DISTANCE);
                       })
        .Method("EnableRenderersDependingOnDistance", &RenderOptimizer::EnableRenderersDependingOnDistance);
    // The material is read as a value and moved into a new shared object, which SetMaterials then
    // hands to the colliders.
    TypeRegistry::Register<PhysicsMaterials>("PhysicsMaterials")
        .Setter<engine::PhysicsMaterial>("EnvironmentMaterial",
                                         [](PhysicsMaterials& materials, engine::PhysicsMaterial material) {
                                             materials.EnvironmentMaterial =
                                                 std::make_shared<engine::PhysicsMaterial>(std::move(material));
                                         })
        .Method("SetMaterials", &PhysicsMaterials::SetMaterials);
    TypeRegistry::Register<FPSCounter>("FPSCounter");
    TypeRegistry::Register<FSP_ContinuousRotation>("FSP_ContinuousRotation")
        .Field("X", &FSP_ContinuousRotation::X)
        .Field("Y", &FSP_ContinuousRotation::Y)
        .Field("Z", &FSP_ContinuousRotation::Z)
        .Field("local", &FSP_ContinuousRotation::local);
}

}  // namespace game
