#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright capsule along the object's local y axis: the player's body.
class CapsuleCollider : public Collider {
public:
    // Metres, before the object's scale (x and z scale the radius, y the height).
    float Radius() const { return radius; }
    void SetRadius(float value);
    // End to end, caps included.
    float Height() const { return height; }
    void SetHeight(float value);
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);

protected:
    bool BuildShape(PhysicsShape& shape) const override;

private:
    float radius = 0.5f;
    float height = 2.0f;
    Vector3 center;
};

}  // namespace engine
