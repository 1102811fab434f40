#pragma once

namespace engine {

// Makes the animation module known to data files: the component types "ClipAnimation" (fields
// "Clip", "Clips" and "PlayAutomatically"; clips are resource paths) and "Animator", and the
// JSON clip loader behind Resources::Load<AnimationClip>. Call once at start-up; calling again
// is harmless.
class AnimationTypes {
public:
    static void Register();
};

}  // namespace engine
