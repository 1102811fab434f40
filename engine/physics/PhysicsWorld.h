#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LayerMask.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// Names one object of a PhysicsWorld. A removed object's id never names a later object.
struct PhysicsObjectId {
    std::uint32_t Index = 0;
    std::uint32_t Generation = 0;  // 0 is never used: a default id names nothing

    bool Valid() const { return Generation != 0; }
    bool operator==(const PhysicsObjectId&) const = default;
    auto operator<=>(const PhysicsObjectId&) const = default;
};

// What to add: the shape, the pose of the object that carries it, and how it takes part.
struct PhysicsObjectDesc {
    PhysicsShape Shape;
    Vector3 Position;
    Quaternion Rotation;
    Vector3 Scale = Vector3::One();
    int Layer = 0;           // 0..31
    bool IsTrigger = false;  // a volume: reports overlaps, never blocks, never hit by rays
    bool IsBody = false;     // moved with MoveBody; its overlaps with volumes are reported
    float Friction = 0.6f;
    float Bounciness = 0.0f;  // [0, 1]
    void* Owner = nullptr;    // handed back with hits and contacts
};

struct PhysicsRayHit {
    PhysicsObjectId Object;
    void* Owner = nullptr;
    Vector3 Point;
    Vector3 Normal;         // unit, facing the ray's origin
    float Distance = 0.0f;  // metres from the origin
};

// One volume contact: a trigger volume and the object that entered or left it (either may be
// the body). The pair is ordered by id, so the same two objects always come in the same order.
struct PhysicsContact {
    PhysicsObjectId First;
    PhysicsObjectId Second;
    bool operator==(const PhysicsContact&) const = default;
    auto operator<=>(const PhysicsContact&) const = default;
};

// How a body moves when it is placed: it climbs steps up to StepHeight, walks up slopes up to
// MaxSlopeDegrees and falls under gravity when nothing holds it.
struct PhysicsBodySettings {
    float StepHeight = 0.4f;  // metres
    float MaxSlopeDegrees = 50.0f;
    float Gravity = 9.81f;  // metres per second squared, downwards
    bool UseGravity = true;
};

// Our layer over Bullet's collision world: static and moving colliders, trigger volumes, ray
// casts against layer masks, and the swept move of the player's body. Bullet stays in here.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds an object; an unusable shape (not finite, a mesh without triangles, a mesh body) is
    // logged and gives an invalid id.
    // With `error` given, the reason goes there instead of the log, so the caller can name the
    // object it came from.
    PhysicsObjectId Add(const PhysicsObjectDesc& desc, std::string* error = nullptr);
    // Removes an object. Its volume contacts end without a report (see UpdateContacts).
    void Remove(PhysicsObjectId id);
    bool Contains(PhysicsObjectId id) const;
    int ObjectCount() const;
    void Clear();

    // Places an object where its carrier now is (a door swinging, a scaled prop). A body placed
    // somewhere else this way jumps there: this is a teleport, not a move.
    void SetPose(PhysicsObjectId id, Vector3 position, Quaternion rotation, Vector3 scale);
    // False (and the old shape kept) for an unusable shape; the reason goes to `error` or the log.
    bool SetShape(PhysicsObjectId id, const PhysicsShape& shape, std::string* error = nullptr);
    void SetLayer(PhysicsObjectId id, int layer);
    void SetTrigger(PhysicsObjectId id, bool isTrigger);
    void SetMaterial(PhysicsObjectId id, float friction, float bounciness);
    void SetBodySettings(PhysicsObjectId id, const PhysicsBodySettings& settings);

    Vector3 Position(PhysicsObjectId id) const;
    void* Owner(PhysicsObjectId id) const;
    bool IsTrigger(PhysicsObjectId id) const;
    int Layer(PhysicsObjectId id) const;

    // The first solid collider on the ray from origin along direction within maxDistance whose
    // layer is in layerMask. Trigger volumes and colliders that contain the origin are passed.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask, PhysicsRayHit& hit) const;

    // Moves a body from where it is towards target over one physics step of `step` seconds:
    // swept against solid colliders so it slides along walls and never passes through one,
    // climbs steps, follows the floor down and falls under gravity. Returns where it ended.
    Vector3 MoveBody(PhysicsObjectId id, Vector3 target, float step);
    bool IsGrounded(PhysicsObjectId id) const;

    // Finds the volume contacts that began and ended since the last call: each pair of a trigger
    // volume and an overlapping object, where at least one of the two is a body. A contact
    // that is there on the first call counts as begun.
    void UpdateContacts(std::vector<PhysicsContact>& entered, std::vector<PhysicsContact>& left);

    // Rebalances the broadphase tree after many objects were added (a level load).
    void Optimize();

private:
    // Reaches Bullet's own world for the benchmarks (engine/physics/BulletAccess.h), so this
    // header needs no Bullet.
    friend struct BulletAccess;
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace engine
