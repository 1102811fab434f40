#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine {

// Clips written as JSON, compact enough to edit by hand:
//   {"name": "Attack", "length": 2.0, "wrap": "Loop",
//    "curves": [{"path": "Body/Arm_L", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]}],
//    "events": [{"time": 1.2, "method": "GiveDamageToPlayer", "argument": 1}]}
// "name" defaults to the file's name, "length" to the last key or event time, "wrap" to "Once"
// (one of "Once", "Loop", "Clamp"). "property" is "position", "scale" (keys [t, x, y, z]) or
// "rotation": Euler degrees [t, x, y, z] or a quaternion [t, x, y, z, w], the latter blended
// along the arc unless "blend" is "nlerp". An event's "argument" is optional: true/false, a
// whole number, a number or a text. Anything else (an unknown key, a key of the wrong size, a
// negative time, an event past the end) refuses the whole file with one log line.
class AnimationClipLoader {
public:
    // The clip in `text`, or nullptr after logging what is wrong; `origin` names the file in the
    // message and gives the default name.
    static std::shared_ptr<AnimationClip> Parse(std::string_view text, const std::filesystem::path& origin);
    static std::shared_ptr<AnimationClip> LoadFile(const std::filesystem::path& file);
    // Makes Resources::Load<AnimationClip>("Animations/Monster/Attack") read these files.
    static void Register();
};

}  // namespace engine
