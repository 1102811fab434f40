#pragma once

#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

// The arithmetic of walking a path: how fast an agent goes this step, how far along its corners
// that takes it, and how it turns. No mesh, no scene: the agent feeds it and applies the result.
class PathFollower {
public:
    struct Motion {
        float Speed = 3.5f;             // top speed, metres per second
        float Acceleration = 8.0f;      // metres per second squared, > 0 to ever move
        float StoppingDistance = 0.0f;  // metres from the end of the path where the agent halts
        bool AutoBraking = true;        // slow down in time to halt at the stopping distance
    };

    // Metres from `position` through every corner in order.
    static float RemainingDistance(Vector3 position, const std::vector<Vector3>& corners);
    // The speed for a step of `deltaTime` seconds, starting at `currentSpeed`, with `remaining`
    // metres left on the path. 0 once the agent is within the stopping distance.
    static float NextSpeed(float currentSpeed, float remaining, const Motion& motion, float deltaTime);
    // How far the agent goes in this step: never past the stopping distance.
    static float StepLength(float speed, float remaining, const Motion& motion, float deltaTime);
    // The point `distance` metres along the corners from `position` (the last corner at most);
    // `cornersPassed` tells how many corners that walk went through.
    static Vector3 Advance(Vector3 position, const std::vector<Vector3>& corners, float distance,
                           size_t* cornersPassed = nullptr);
    // `current` turned about the vertical towards facing `direction` (only its horizontal part
    // counts), by at most angularSpeed * deltaTime degrees. Unchanged for a vertical or zero direction.
    static Quaternion TurnTowards(Quaternion current, Vector3 direction, float angularSpeed, float deltaTime);
};

}  // namespace engine
