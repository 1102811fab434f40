#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    // Edge lengths in metres, before the object's scale.
    Vector3 Size() const { return size; }
    void SetSize(Vector3 value);
    // Offset of the box's centre from the object's origin, in its local space.
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);

protected:
    bool BuildShape(PhysicsShape& shape) const override;

private:
    Vector3 size = Vector3::One();
    Vector3 center;
};

}  // namespace engine
