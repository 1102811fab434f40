/*
 * Registers the JSON clip loader, the names of the wrap modes and the two animation component
 * types, so that data files can refer to them.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/AnimationClipLoader.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipAnimation.h"
#include "engine/data/TypeRegistry.h"

namespace engine {

void AnimationTypes::Register() {
    AnimationClipLoader::Register();
    TypeRegistry::RegisterEnum<WrapMode>(
        {{"Once", WrapMode::Once}, {"Loop", WrapMode::Loop}, {"Clamp", WrapMode::Clamp}});
    // Stop is overloaded; the cast picks the one without a name, which ends all clips.
    TypeRegistry::Register<ClipAnimation>("ClipAnimation")
        .Field("Clip", &ClipAnimation::Clip)
        .Field("Clips", &ClipAnimation::Clips)
        .Field("PlayAutomatically", &ClipAnimation::PlayAutomatically)
        .Method("Stop", static_cast<void (ClipAnimation::*)()>(&ClipAnimation::Stop));
    TypeRegistry::Register<Animator>("Animator");
}

}  // namespace engine
