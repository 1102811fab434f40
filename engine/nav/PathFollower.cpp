/*
 * Splits a walking step into functions that feed each other: RemainingDistance gives the length
 * that NextSpeed and StepLength need, and Advance lays the resulting step along the corners.
 * Nothing is kept between calls, so the caller carries the speed and position from step to step.
 */
#include "engine/nav/PathFollower.h"

#include <algorithm>
#include <cmath>

namespace engine {

float PathFollower::RemainingDistance(Vector3 position, const std::vector<Vector3>& corners) {
    float distance = 0.0f;
    Vector3 from = position;
    for (const Vector3& corner : corners) {
        distance += Vector3::Distance(from, corner);
        from = corner;
    }
    return distance;
}

float PathFollower::NextSpeed(float currentSpeed, float remaining, const Motion& motion, float deltaTime) {
    const float left = remaining - motion.StoppingDistance;
    // A step of no time keeps the speed, so a paused frame does not halt the agent.
    if (left <= 0.0f || deltaTime <= 0.0f) return left <= 0.0f ? 0.0f : currentSpeed;
    const float acceleration = std::max(motion.Acceleration, 0.0f);
    // At 3 m/s with the default motion, 0.1 s gives min(3.8, 3.5) = 3.5; with 0.25 m left, braking
    // lowers that to sqrt(2 * 8 * 0.25) = 2.
    float speed = std::min(currentSpeed + acceleration * deltaTime, std::max(motion.Speed, 0.0f));
    // The fastest speed from which the agent can still halt within `left` metres.
    if (motion.AutoBraking) speed = std::min(speed, std::sqrt(2.0f * acceleration * left));
    return std::max(speed, 0.0f);
}

float PathFollower::StepLength(float speed, float remaining, const Motion& motion, float deltaTime) {
    const float left = remaining - motion.StoppingDistance;
    if (left <= 0.0f || deltaTime <= 0.0f) return 0.0f;
    float step = speed * deltaTime;
    // At the end of a braking curve the step would shrink for ever; close the last sliver.
    if (motion.AutoBraking && left - step < 1e-3f) step = left;
    return std::clamp(step, 0.0f, left);
}

Vector3 PathFollower::Advance(Vector3 position, const std::vector<Vector3>& corners, float distance,
                              size_t* cornersPassed) {
    size_t passed = 0;
    Vector3 at = position;
    float left = std::max(distance, 0.0f);
    for (const Vector3& corner : corners) {
        const float segment = Vector3::Distance(at, corner);
        // Strictly greater, so a walk ending exactly on a corner counts it as passed, as does a
        // repeated corner of zero length.
        if (segment > left) {
            at = Vector3::MoveTowards(at, corner, left);
            left = 0.0f;
            break;
        }
        left -= segment;
        at = corner;
        ++passed;
    }
    if (cornersPassed != nullptr) *cornersPassed = passed;
    return at;
}

Quaternion PathFollower::TurnTowards(Quaternion current, Vector3 direction, float angularSpeed, float deltaTime) {
    const Vector3 flat{direction.x, 0.0f, direction.z};
    // Compares the squared length: a horizontal part under 0.0001 gives no usable heading.
    if (flat.SqrMagnitude() < 1e-8f) return current;
    const Quaternion facing = Quaternion::LookRotation(flat.Normalized(), Vector3::Up());
    return Quaternion::RotateTowards(current, facing, std::max(angularSpeed, 0.0f) * std::max(deltaTime, 0.0f));
}

}  // namespace engine
