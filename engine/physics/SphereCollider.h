#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    // Metres, before the object's scale (the largest of its three axes).
    float Radius() const { return radius; }
    void SetRadius(float value);
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);

protected:
    bool BuildShape(PhysicsShape& shape) const override;

private:
    float radius = 0.5f;
    Vector3 center;
};

}  // namespace engine
