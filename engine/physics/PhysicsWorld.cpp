/*
 * Keeps a level's colliders in a Bullet collision world, answers raycasts, moves bodies by
 * sweeping their shapes, and reports which trigger contacts begin and end. Colliders sit in slots
 * reached by an id of index and generation; each slot holds a description and the Bullet object
 * built from it, and a change to the one has to reach the other. MoveBody does its own gravity,
 * sliding and stepping through sweeps, with no dynamics simulation. UpdateContacts compares the
 * overlaps it finds now with those of its previous call. Two counters, one for non-body colliders
 * and one for whatever a ray could see, tell the caches when they are stale.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/physics/BulletAccess.h"
#include "engine/physics/CapsuleCast.h"

namespace engine {

namespace {

// Gap the body keeps from what it touches, so the next sweep does not start in contact.
constexpr btScalar SKIN = 0.01f;
// A zero size, radius or scale is raised to this so that Bullet gets a shape with some extent: a
// box of thickness 0 ends up with a half extent of 0.001.
constexpr btScalar MIN_DIMENSION = 0.001f;
// A positive size, while the stored fall speed is negative and gets clamped at minus this value.
// With a step of 0.02 seconds a body falls at most 1 metre in one move.
constexpr btScalar TERMINAL_FALL_SPEED = 50.0f;
constexpr int SLIDE_ITERATIONS = 4;
constexpr int DEPENETRATION_ITERATIONS = 4;
// Anything facing up at least this much holds the body when it comes down onto it; the slope
// limit decides only what the body may walk up while moving sideways.
constexpr btScalar GROUND_NORMAL_Y = 0.05f;

btVector3 ToBullet(Vector3 v) { return {v.x, v.y, v.z}; }
btQuaternion ToBullet(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBullet(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
btScalar Dimension(float value) { return std::max(std::fabs(value), MIN_DIMENSION); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool IsTriggerObject(const btCollisionObject* object) {
    return (object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

int LayerGroup(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

// The triangles of one CollisionMesh, built once and shared by every collider that uses it.
struct MeshEntry {
    // Keeps the mesh alive as long as the entry. Its address is the key in `meshes`, so no other
    // mesh can turn up at that address while the entry is in use.
    std::shared_ptr<const CollisionMesh> Source;
    std::unique_ptr<btTriangleMesh> Triangles;
    // Points into Triangles and therefore comes after it: members are destroyed in reverse order,
    // so the shape goes before the data it reads.
    std::unique_ptr<btBvhTriangleMeshShape> Shape;
};

}  // namespace

struct PhysicsWorld::Impl {
    struct NearTriangle {
        btVector3 Corners[3];
        btVector3 Low, High;
    };
    // A cache valid for queries that lie inside Low..High while Revision equals the world's
    // `revision`. Solids are plain pointers owned by the slots; removing a non-body collider
    // raises the count, so a stale list is gathered again before it is read.
    struct Surroundings {
        std::uint64_t Revision = 0;  // never gathered
        btVector3 Low{0, 0, 0};
        btVector3 High{0, 0, 0};
        std::vector<NearTriangle> Triangles;
        std::vector<btCollisionObject*> Solids;
    };

    // One slot's contents. Bullet points at OwnedShape or, when that is null, at the shape inside
    // Mesh, so whoever replaces those must call setCollisionShape straight after. A scaled wrapper
    // in OwnedShape itself refers to Mesh, so Mesh stays set alongside it.
    struct Object {
        std::uint32_t Generation = 0;
        bool Alive = false;
        PhysicsObjectDesc Desc;
        std::unique_ptr<btCollisionObject> Bullet;
        std::unique_ptr<btCollisionShape> OwnedShape;  // null when a shared mesh is used as it is
        std::shared_ptr<MeshEntry> Mesh;
        PhysicsBodySettings Settings;
        float VerticalSpeed = 0.0f;  // metres per second, <= 0
        bool Grounded = false;
        mutable Surroundings Near;  // bodies only; a cache of what is around
    };

    struct SweepHit {
        bool Hit = false;
        btScalar Fraction = 1.0f;
        btVector3 Normal{0, 0, 0};
    };

    // The order of these members matters: the dispatcher, the broadphase and the world each take
    // the address of something declared above them, and destruction runs the other way round.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // We never ask the broadphase for pairs (volumes use contact tests), so it keeps none.
    btNullPairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    // A removed object stays in its slot with Alive false, because its Generation is needed when
    // the slot is used again.
    std::vector<std::unique_ptr<Object>> slots;
    std::vector<std::uint32_t> freeSlots;
    // The trigger volumes (the only colliders a body's contacts are looked for in) and the
    // slots of the bodies, so a step never walks every collider of the level.
    std::vector<btCollisionObject*> triggers;
    // Sorted by slot index, so bodies are visited in the same order however they were added.
    std::vector<std::uint32_t> bodySlots;
    // Counts the changes to colliders that are not bodies; a body's Surroundings gathered at
    // another count are stale.
    std::uint64_t revision = 1;
    // To be called after any change to a collider's shape, pose or trigger flag. Without it,
    // bodies would go on colliding with triangles and solids cached at the old place. Bodies leave
    // `revision` alone since they are not in those caches; otherwise each moving body would throw
    // away everyone's surroundings.
    void Changed(const Object& object) {
        if (!object.Desc.IsBody) ++revision;
        ++changes;
    }
    // Counts every change a query could see, bodies' moves and layers included.
    std::uint64_t changes = 0;
    // The last few rays and what they found: the player's aim is checked by several casts of
    // the same ray in one frame, each for its own kind of thing.
    struct RememberedRay {
        // The largest value, while `changes` starts at 0, so an entry that has not been filled
        // matches no ray.
        std::uint64_t Changes = ~std::uint64_t{0};
        Vector3 Origin;
        Vector3 Direction;
        float MaxDistance = 0.0f;
        int LayerMask = 0;
        bool Found = false;
        PhysicsRayHit Hit;
    };
    // Raycast is const yet writes here, with no lock, so two threads cannot cast rays in the same
    // world at once. The same holds for the Near cache used by the sweeps.
    mutable std::array<RememberedRay, 4> rays;
    // The entry to overwrite next, going round 0, 1, 2, 3, 0, so the oldest ray is forgotten
    // first.
    mutable std::size_t nextRay = 0;
    // Weak, so the map does not keep a mesh's shape alive: it goes when the last collider using it
    // goes. The dead key stays until the same mesh is built again or the world is cleared.
    std::map<const CollisionMesh*, std::weak_ptr<MeshEntry>> meshes;
    std::vector<PhysicsContact> contacts;  // sorted; the volume contacts found at the last update
    int aliveCount = 0;

    Impl() { world.setForceUpdateAllAabbs(false); }

    // The gate for ids coming from outside. An id whose collider was removed fails on Alive, or on
    // Generation once the slot is in use again: after a slot goes from generation 3 to 4, an old
    // id holding 3 gives null.
    Object* Find(PhysicsObjectId id) {
        if (!id.Valid() || id.Index >= slots.size()) return nullptr;
        Object* object = slots[id.Index].get();
        return object->Alive && object->Generation == id.Generation ? object : nullptr;
    }
    const Object* Find(PhysicsObjectId id) const { return const_cast<Impl*>(this)->Find(id); }

    // Reads back the slot index and generation that Add stored in the Bullet object's two user
    // indices, which is how a query result finds its way from Bullet to a slot.
    static PhysicsObjectId IdOf(const btCollisionObject* object) {
        return {static_cast<std::uint32_t>(object->getUserIndex()),
                static_cast<std::uint32_t>(object->getUserIndex2())};
    }

    // Returns the live entry for this mesh if some collider still holds it, otherwise builds one.
    // On failure it returns null, fills `error` and leaves the map as it was. The bad-triangle
    // warning comes out once per build, not once per collider.
    std::shared_ptr<MeshEntry> MeshFor(const std::shared_ptr<const CollisionMesh>& source, std::string& error) {
        if (auto it = meshes.find(source.get()); it != meshes.end()) {
            if (auto shared = it->second.lock()) return shared;
        }
        auto entry = std::make_shared<MeshEntry>();
        entry->Source = source;
        entry->Triangles = std::make_unique<btTriangleMesh>(true, false);
        const auto& vertices = source->Vertices;
        const auto& indices = source->Indices;
        int skipped = 0;
        const int vertexCount = static_cast<int>(vertices.size());
        // Takes only whole triples: with 7 indices it reads 0..2 and 3..5 and leaves index 6,
        // which the warning below mentions. Indices are checked before the vertices are read,
        // since a bad one would reach outside the array.
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount ||
                !Finite(vertices[a]) || !Finite(vertices[b]) || !Finite(vertices[c])) {
                ++skipped;
                continue;
            }
            entry->Triangles->addTriangle(ToBullet(vertices[a]), ToBullet(vertices[b]), ToBullet(vertices[c]), false);
        }
        // An empty mesh is refused here, before a tree is built over no triangles.
        if (entry->Triangles->getNumTriangles() == 0) {
            error = "mesh has no usable triangle (" + std::to_string(vertices.size()) + " vertices, " +
                    std::to_string(indices.size()) + " indices)";
            return nullptr;
        }
        if (skipped > 0 || indices.size() % 3 != 0) {
            Log::Warning("PhysicsWorld: mesh collider left out " + std::to_string(skipped) +
                         " triangle(s) with bad indices or vertices" +
                         (indices.size() % 3 != 0 ? " and a trailing partial triangle" : ""));
        }
        // Building the tree is the costly part, which is why the entry is shared. The entry holds
        // the triangles because Bullet's shape only refers to them.
        entry->Shape = std::make_unique<btBvhTriangleMeshShape>(entry->Triangles.get(), true);
        meshes[source.get()] = entry;
        return entry;
    }

    // Builds the collision shape for a shape description at a scale. Mesh shapes come back in
    // `mesh`, with `owned` holding a scaled wrapper only when the scale is not one.
    bool BuildShape(const PhysicsShape& shape, Vector3 scale, bool isBody, std::unique_ptr<btCollisionShape>& owned,
                    std::shared_ptr<MeshEntry>& mesh, std::string& error) {
        if (!Finite(shape.Center) || !Finite(shape.Size) || !std::isfinite(shape.Radius) ||
            !std::isfinite(shape.Height) || !Finite(scale)) {
            error = "shape or scale is not a finite number";
            return false;
        }
        // Sizes use the absolute scale, so a mirrored object still gets positive extents.
        const Vector3 s = Abs(scale);
        owned.reset();
        mesh.reset();
        switch (shape.Type) {
            case PhysicsShape::Kind::Box:
                // Bullet takes half extents: a size of 2 at scale 1.5 gives 1.5.
                owned = std::make_unique<btBoxShape>(btVector3(Dimension(shape.Size.x * s.x * 0.5f),
                                                               Dimension(shape.Size.y * s.y * 0.5f),
                                                               Dimension(shape.Size.z * s.z * 0.5f)));
                return true;
            case PhysicsShape::Kind::Sphere:
                // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1,
                // 3, 2) becomes 1.5.
                owned = std::make_unique<btSphereShape>(Dimension(shape.Radius * std::max({s.x, s.y, s.z})));
                return true;
            case PhysicsShape::Kind::Capsule: {
                const btScalar radius = Dimension(shape.Radius * std::max(s.x, s.z));
                const btScalar height = Dimension(shape.Height * s.y);
                // Shape.Height is the full height with both caps, while Bullet wants only the
                // distance between the cap centres. Radius 0.5 and height 2 give 1; height 0.8
                // would give -0.2, is held at 0 and leaves a sphere.
                owned = std::make_unique<btCapsuleShape>(radius, std::max<btScalar>(0.0f, height - 2.0f * radius));
                return true;
            }
            case PhysicsShape::Kind::Mesh:
                // This refusal is what lets the sweeps, the overlap search and UpdateContacts cast
                // a body's shape to btConvexShape without checking. Nothing changes IsBody after
                // Add, so the rule holds for the collider's whole life.
                if (isBody) {
                    error = "a moving body needs a box, sphere or capsule, not a mesh";
                    return false;
                }
                if (!shape.Mesh) {
                    error = "mesh collider has no mesh";
                    return false;
                }
                mesh = MeshFor(shape.Mesh, error);
                if (!mesh) return false;
                if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
                    owned = std::make_unique<btScaledBvhTriangleMeshShape>(mesh->Shape.get(), ToBullet(scale));
                }
                return true;
        }
        error = "unknown shape kind";
        return false;
    }

    static btCollisionShape* ShapeOf(Object& object) {
        return object.OwnedShape ? object.OwnedShape.get() : object.Mesh->Shape.get();
    }

    // From the object's position to the centre of its shape: a centre of (0, 1, 0) at scale (1, 2,
    // 1) with no rotation gives (0, 2, 0). Bullet's transform sits at the shape's centre, so
    // MoveBody adds this on the way in and takes it off on the way out.
    static btVector3 CenterOffset(const Object& object) {
        const PhysicsObjectDesc& desc = object.Desc;
        return quatRotate(ToBullet(desc.Rotation), ToBullet(Vector3::Scale(desc.Shape.Center, desc.Scale)));
    }

    static void PlaceBullet(Object& object) {
        btTransform transform;
        transform.setRotation(ToBullet(object.Desc.Rotation).normalized());
        transform.setOrigin(ToBullet(object.Desc.Position) + CenterOffset(object));
        object.Bullet->setWorldTransform(transform);
    }

    // Clears the three flags it manages before setting them again, so it can be repeated after a
    // change and leaves Bullet's other flags alone. The no-contact-response flag is what
    // IsTriggerObject reads in every query.
    static void ApplyFlags(Object& object) {
        int flags = object.Bullet->getCollisionFlags();
        flags &= ~(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_STATIC_OBJECT |
                   btCollisionObject::CF_KINEMATIC_OBJECT);
        if (object.Desc.IsTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |= object.Desc.IsBody ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        object.Bullet->setCollisionFlags(flags);
    }

    // Desc must already hold the new pose. `changes` is raised so that remembered rays are not
    // reused.
    void Refresh(Object& object) {
        ++changes;
        PlaceBullet(object);
        // Queries find colliders by their broadphase boxes, and nothing here updates all boxes at
        // once. Left out, rays and sweeps would look for the collider where it used to be.
        world.updateSingleAabb(object.Bullet.get());
    }

    // --- the body's swept move ---

    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        // `direction` needs from and to to differ; Sweep returns early for a move too short to
        // have one.
        SweepCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self_)
            : ClosestConvexResultCallback(from, to), self(self_), direction((to - from).normalized()) {}

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object != self && !IsTriggerObject(object);
        }
        // Returning the current closest fraction unchanged makes Bullet carry on as if this
        // surface had not been met.
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
            const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                        : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                              result.m_hitNormalLocal;
            // A surface we are moving away from (or along) never stops us: that is what lets the
            // body leave a wall it touches and slide over the floor it stands on.
            if (normal.dot(direction) > -1e-4f) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
        }

        const btCollisionObject* self;
        btVector3 direction;
    };

    // The core segment of a capsule or sphere body placed at `transform`; false for other shapes.
    static bool CoreSegment(const btConvexShape* shape, const btTransform& transform, btVector3& a, btVector3& b,
                            btScalar& radius) {
        // A sphere is treated as a capsule whose segment has no length, so both share one path
        // through the sweeps.
        if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            a = b = transform.getOrigin();
            radius = static_cast<const btSphereShape*>(shape)->getRadius();
            return true;
        }
        if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
        const auto* capsule = static_cast<const btCapsuleShape*>(shape);
        // The half height leaves out the caps, so the ends are the cap centres. An upright capsule
        // of radius 0.5 and full height 2 has them 0.5 above and below its origin.
        const btVector3 half = transform.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
        a = transform.getOrigin() + half;
        b = transform.getOrigin() - half;
        radius = capsule->getRadius();
        return true;
    }

    static bool IsTriangleMesh(const btCollisionShape* shape) {
        return shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE ||
               shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE;
    }

    static bool Overlap(const btVector3& lowA, const btVector3& highA, const btVector3& lowB, const btVector3& highB) {
        return TestAabbAgainstAabb2(lowA, highA, lowB, highB);
    }

    // Uses the box stored in the broadphase, which is right only if Refresh followed the object's
    // last move.
    static bool Overlap(const btCollisionObject& object, const btVector3& low, const btVector3& high) {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        return TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low, high);
    }

    // What lies around a body, gathered once for the several queries of its physics steps:
    // the triangles of the level's meshes (in world space) and the other solid colliders that
    // are not bodies. Gathered for a region NEAR_MARGIN larger than the query that needed it;
    // any change to a collider that is not a body makes it stale (see `revision`). Bodies move
    // every step, so they are looked at where they are at each query.
    static constexpr btScalar NEAR_MARGIN = 0.5f;

    struct Gatherer : btBroadphaseAabbCallback, btTriangleCallback {
        Gatherer(Impl& impl_, Surroundings& near_, const btCollisionObject* self_)
            : impl(impl_), near(near_), self(self_) {}

        bool process(const btBroadphaseProxy* proxy) override {
            auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
            if (object == self || IsTriggerObject(object)) return true;
            const Object* found = impl.Find(IdOf(object));
            // Bodies are left out because they move without raising `revision`, so a cached list
            // would not tell where they are. ForOtherBodies looks them up at each query instead.
            if (!found || found->Desc.IsBody) return true;
            const btCollisionShape* shape = object->getCollisionShape();
            if (!IsTriangleMesh(shape)) {
                near.Solids.push_back(object);
                return true;
            }
            toWorld = object->getWorldTransform();
            btVector3 low, high;
            // The mesh's tree is in its own space, so the region is turned into that space first.
            // `toWorld` must be set before the triangles are walked, since processTriangle uses it
            // to bring each corner back.
            btTransformAabb(near.Low, near.High, 0.0f, toWorld.inverse(), low, high);
            static_cast<const btConcaveShape*>(shape)->processAllTriangles(this, low, high);
            return true;
        }

        void processTriangle(btVector3* triangle, int, int) override {
            NearTriangle& kept = near.Triangles.emplace_back();
            for (int corner = 0; corner < 3; ++corner) kept.Corners[corner] = toWorld * triangle[corner];
            kept.Low = kept.High = kept.Corners[0];
            for (int corner = 1; corner < 3; ++corner) {
                kept.Low.setMin(kept.Corners[corner]);
                kept.High.setMax(kept.Corners[corner]);
            }
        }

        Impl& impl;
        Surroundings& near;
        const btCollisionObject* self;
        btTransform toWorld;
    };

    // Gives the cached surroundings when they are current and cover [low, high], otherwise gathers
    // them again. A query from -0.4 to 0.4 gathers -0.9 to 0.9, so the body can go 0.5 further
    // before the next gathering. The reference is overwritten by the next gathering for the same
    // body.
    const Surroundings& Near(const Object& body, const btVector3& low, const btVector3& high) const {
        Surroundings& near = body.Near;
        const bool inside = low.x() >= near.Low.x() && low.y() >= near.Low.y() && low.z() >= near.Low.z() &&
                            high.x() <= near.High.x() && high.y() <= near.High.y() && high.z() <= near.High.z();
        if (near.Revision == revision && inside) return near;
        const btVector3 margin(NEAR_MARGIN, NEAR_MARGIN, NEAR_MARGIN);
        near.Revision = revision;
        // The region has to be stored before aabbTest, because the gatherer reads it back to pick
        // triangles.
        near.Low = low - margin;
        near.High = high + margin;
        near.Triangles.clear();
        near.Solids.clear();
        auto& self = const_cast<Impl&>(*this);
        Gatherer gatherer(self, near, body.Bullet.get());
        self.broadphase.aabbTest(near.Low, near.High, gatherer);
        return near;
    }

    // The other bodies whose boxes meet [low, high].
    template <typename Visit>
    void ForOtherBodies(const Object& body, const btVector3& low, const btVector3& high, Visit&& visit) const {
        for (std::uint32_t index : bodySlots) {
            btCollisionObject* other = slots[index]->Bullet.get();
            if (other != body.Bullet.get() && !IsTriggerObject(other) && Overlap(*other, low, high)) visit(other);
        }
    }

    // The first solid surface met on the way from one shape centre to another, without moving
    // anything. Capsules and spheres go through the cached surroundings, other shapes through
    // Bullet's world sweep. Trigger volumes and layers play no part.
    SweepHit Sweep(const Object& body, const btVector3& from, const btVector3& to) const {
        SweepHit hit;
        // Too short a move has no direction to compare normals with, and counts as meeting
        // nothing.
        if ((to - from).length2() < 1e-12f) return hit;
        const auto* shape = static_cast<const btConvexShape*>(body.Bullet->getCollisionShape());
        btTransform start(body.Bullet->getWorldTransform().getRotation(), from);
        btTransform end(start.getRotation(), to);
        SweepCallback callback(from, to, body.Bullet.get());
        btVector3 a, b;
        btScalar radius;
        if (CoreSegment(shape, start, a, b, radius)) {
            // A capsule or sphere: the level's triangles are met with CapsuleCastTriangle,
            // anything else (doors, boxes, other bodies) with Bullet's convex cast, all into the
            // same callback.
            btVector3 low, high, endLow, endHigh;
            // The body does not turn during the move, so the boxes at both ends joined together
            // cover the whole path.
            shape->getAabb(start, low, high);
            shape->getAabb(end, endLow, endHigh);
            low.setMin(endLow);
            high.setMax(endHigh);
            const btVector3 contact(2 * CONTACT_DISTANCE, 2 * CONTACT_DISTANCE, 2 * CONTACT_DISTANCE);
            // Triangles are looked for a little beyond the swept box, by twice the contact
            // distance, so one that the body nearly touches still reaches CapsuleCastTriangle.
            const btVector3 reachLow = low - contact, reachHigh = high + contact;
            const Surroundings& near = Near(body, reachLow, reachHigh);
            auto convexCast = [&](btCollisionObject* other) {
                if (callback.m_closestHitFraction == 0.0f) return;  // nothing comes before a hit at the start
                btCollisionWorld::objectQuerySingle(shape, start, end, other, other->getCollisionShape(),
                                                    other->getWorldTransform(), callback, 0.0f);
            };
            for (btCollisionObject* other : near.Solids) {
                // objectQuerySingle does not ask needsCollision, so the body itself and the
                // triggers must already be missing from these lists; Gatherer and ForOtherBodies
                // see to that.
                if (Overlap(*other, low, high)) convexCast(other);
            }
            ForOtherBodies(body, low, high, convexCast);
            const btVector3 motion = to - from;
            for (const NearTriangle& triangle : near.Triangles) {
                if (callback.m_closestHitFraction == 0.0f) break;
                if (!Overlap(triangle.Low, triangle.High, reachLow, reachHigh)) continue;
                btScalar fraction;
                btVector3 normal;
                if (!CapsuleCastTriangle(a, b, radius, motion, triangle.Corners, fraction, normal)) continue;
                // Only a nearer hit goes on. The fraction starts at 1, so a surface reached
                // exactly at the end of the move does not count.
                if (fraction >= callback.m_closestHitFraction) continue;
                const btVector3 point = from.lerp(to, fraction) - normal * radius;
                btCollisionWorld::LocalConvexResult result(nullptr, nullptr, normal, point, fraction);
                // The normal must be passed as already in world space: this result carries no
                // collision object, and with false the callback would read the transform of a null
                // one.
                callback.addSingleResult(result, true);
            }
        } else {
            world.convexSweepTest(shape, start, end, callback);
        }
        if (callback.hasHit()) {
            hit.Hit = true;
            hit.Fraction = callback.m_closestHitFraction;
            hit.Normal = callback.m_hitNormalWorld.normalized();
        }
        return hit;
    }

    // Moves from p by `move` until something solid is in the way, keeping SKIN from it.
    SweepHit MoveUntilHit(const Object& body, btVector3& p, const btVector3& move) const {
        SweepHit hit = Sweep(body, p, p + move);
        if (!hit.Hit) {
            p += move;
            return hit;
        }
        const btScalar length = move.length();
        // How squarely the move meets the surface: 1 head on, near 0 when grazing. Backing off by
        // SKIN / approach along the path leaves a gap of SKIN measured straight off the surface.
        // At 0.5 that is 0.02 back for a gap of 0.01; the floor of 0.1 limits it to 0.1.
        const btScalar approach = std::max<btScalar>(-hit.Normal.dot(move / length), 0.1f);
        // Held at 0 so a body already closer than the skin stays put and is not moved backwards. A
        // head-on move of 1 with a hit at 0.5 travels 0.49. A zero move cannot reach the division,
        // since Sweep reports no hit for it.
        const btScalar travel = std::max<btScalar>(0.0f, hit.Fraction * length - SKIN / approach);
        p += move / length * travel;
        return hit;
    }

    // Moves sideways by `move`, sliding along what it meets. Steep surfaces act as upright walls,
    // walkable slopes turn the move up (or down) along them. `blocked` tells whether anything
    // was in the way at all.
    btVector3 Slide(const Object& body, btVector3 p, btVector3 move, btScalar walkableNormalY,
                    bool* blocked = nullptr) const {
        if (blocked) *blocked = false;
        // A corner can need several passes, one for each surface met; the limit ends the case
        // where two walls keep turning the move back and forth, and what is left of the move is
        // dropped.
        for (int iteration = 0; iteration < SLIDE_ITERATIONS && move.length2() > 1e-12f; ++iteration) {
            const btVector3 before = p;
            const SweepHit hit = MoveUntilHit(body, p, move);
            if (!hit.Hit) break;
            if (blocked) *blocked = true;
            btVector3 normal = hit.Normal;
            // Flattening a steep normal keeps the slide level, so pushing against a steep slope
            // does not carry the body up it. Undersides have a negative y and take this path too.
            if (normal.y() < walkableNormalY) {
                normal.setY(0.0f);
                // A surface facing straight down has nothing sideways left in its normal, so there
                // is no wall to slide along.
                if (normal.length2() < 1e-8f) break;
                normal.normalize();
            }
            btVector3 remaining = move - (p - before);
            // Removes the part of the move that goes into the surface. With (0.6, 0, 0.6) left and
            // a wall normal of (-1, 0, 0), the dot is -0.6 and (0, 0, 0.6) remains.
            remaining -= normal * remaining.dot(normal);
            move = remaining;
        }
        return p;
    }

    struct Landing {
        btVector3 Position;
        bool Grounded = false;
        bool HitSomething = false;
    };

    // Comes down from p by at most `distance`, stopping on whatever is below.
    Landing ComeDown(const Object& body, btVector3 p, btScalar distance) const {
        // With nothing to travel, the body counts as having met nothing, and so as not grounded.
        Landing landing{p, false, false};
        if (distance <= 0.0f) return landing;
        const SweepHit hit = MoveUntilHit(body, landing.Position, btVector3(0, -distance, 0));
        landing.HitSomething = hit.Hit;
        // The slope limit is not asked here: any surface that faces up a little holds the body,
        // while a near-vertical one sets HitSomething alone.
        landing.Grounded = hit.Hit && hit.Normal.y() > GROUND_NORMAL_Y;
        return landing;
    }

    // Keeps the deepest overlap and the direction out of it. `deepest` starts at 0, so points
    // where the shapes are still apart are passed over.
    struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
        explicit PenetrationCallback(const btCollisionObject* self_) : self(self_) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return object != self && !IsTriggerObject(object);
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            const btScalar distance = point.getDistance();
            if (distance < deepest) {
                deepest = distance;
                // The normal lies on the second object and points at the first.
                push = first->getCollisionObject() == self ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
            }
            return 0;
        }
        const btCollisionObject* self;
        btScalar deepest = 0.0f;
        btVector3 push{0, 0, 0};
    };

    // The deepest overlap of the body: for a capsule or sphere the level's triangles measured
    // with ClosestApproach, anything else by Bullet's contact test of the pair.
    void FindDeepest(Object& body, PenetrationCallback& callback) {
        const auto* shape = static_cast<const btConvexShape*>(body.Bullet->getCollisionShape());
        const btTransform& transform = body.Bullet->getWorldTransform();
        btVector3 a, b;
        btScalar radius;
        // For other shapes the contact test over the whole world applies needsCollision itself.
        // The pair tests below do not, and depend on lists that are already filtered.
        if (!CoreSegment(shape, transform, a, b, radius)) {
            world.contactTest(body.Bullet.get(), callback);
            return;
        }
        btVector3 low, high;
        shape->getAabb(transform, low, high);
        const Surroundings& near = Near(body, low, high);
        auto pairTest = [&](btCollisionObject* other) { world.contactPairTest(body.Bullet.get(), other, callback); };
        for (btCollisionObject* other : near.Solids) {
            if (Overlap(*other, low, high)) pairTest(other);
        }
        ForOtherBodies(body, low, high, pairTest);
        // Deep inside, the way out is taken to the side of the triangle the body's middle is on.
        const btVector3 middle = (a + b) * 0.5f;
        for (const NearTriangle& triangle : near.Triangles) {
            if (!Overlap(triangle.Low, triangle.High, low, high)) continue;
            const btVector3 towards = (triangle.Corners[0] + triangle.Corners[1] + triangle.Corners[2]) / 3.0f - middle;
            const SegmentTriangleGap gap = ClosestApproach(a, b, triangle.Corners, towards);
            // The gap is measured from the core segment, so the radius comes off: a gap of 0.3
            // with radius 0.35 is an overlap of 0.05, stored as -0.05.
            const btScalar distance = gap.Distance - radius;
            if (distance < callback.deepest) {
                callback.deepest = distance;
                callback.push = gap.Normal;
            }
        }
    }

    // Pushes the body out of anything solid that has moved into it (a door swinging shut on
    // the player), deepest overlap first.
    btVector3 Depenetrate(Object& body, btVector3 p) {
        // Each pass undoes one overlap and measures again, as a push out of one thing can lead
        // into another. After the last pass the result is not tested again.
        for (int iteration = 0; iteration < DEPENETRATION_ITERATIONS; ++iteration) {
            btTransform transform = body.Bullet->getWorldTransform();
            transform.setOrigin(p);
            // FindDeepest reads the position from the Bullet object, so each trial position is
            // written there. The broadphase box is not updated with it; MoveBody's closing Refresh
            // brings both in line.
            body.Bullet->setWorldTransform(transform);
            PenetrationCallback callback(body.Bullet.get());
            FindDeepest(body, callback);
            if (callback.deepest > -1e-4f) break;
            // Pushes slightly past the surface: an overlap of 0.05 moves the body 0.051, so the
            // next pass does not find the same contact again.
            p += callback.push * (-callback.deepest + 0.001f);
        }
        return p;
    }

    // What touches `self`; with `onlyTriggers` just the trigger volumes, so a body standing on
    // the level's meshes does not pay for finding the floor and walls it touches.
    // Whether an end of the segment lies well inside a box collider: a body whose core is in a
    // volume overlaps it without asking the contact solver (a room's volume the player walks in).
    static bool PlainlyInside(const btVector3& a, const btVector3& b, const btCollisionObject& object) {
        // False means only that the quick test cannot tell; the caller then runs the full contact
        // test. That covers other shapes, and a thin box crossed by the segment with both ends
        // outside.
        if (object.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
        constexpr btScalar WELL_INSIDE = 0.01f;
        // For a half extent of 1 an end at 0.95 passes and one at 0.995 does not. A box thinner
        // than the allowance gets a negative limit, which no end can pass.
        const btVector3 half = static_cast<const btBoxShape*>(object.getCollisionShape())->getHalfExtentsWithMargin() -
                               btVector3(WELL_INSIDE, WELL_INSIDE, WELL_INSIDE);
        const btTransform toBox = object.getWorldTransform().inverse();
        for (const btVector3& end : {toBox * a, toBox * b}) {
            if (std::fabs(end.x()) < half.x() && std::fabs(end.y()) < half.y() && std::fabs(end.z()) < half.z())
                return true;
        }
        return false;
    }

    struct OverlapCallback : btCollisionWorld::ContactResultCallback {
        OverlapCallback(const btCollisionObject* self_, bool onlyTriggers_)
            : self(self_), onlyTriggers(onlyTriggers_) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (proxy->m_clientObject == self) return false;
            return !onlyTriggers || IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                                 const btCollisionObjectWrapper* second, int, int) override {
            // Bullet also reports points that are near but still apart; those are not an overlap.
            if (point.getDistance() > 0.0f) return 0;
            const btCollisionObject* other =
                first->getCollisionObject() == self ? second->getCollisionObject() : first->getCollisionObject();
            // One pair can give several contact points, and the other object should be listed
            // once.
            if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
            return 0;
        }
        const btCollisionObject* self;
        bool onlyTriggers;
        std::vector<const btCollisionObject*> found;
    };

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to, int layerMask) : ClosestRayResultCallback(from, to) {
            m_collisionFilterGroup = -1;
            m_collisionFilterMask = layerMask;
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Only the collider's layer is compared with the ray's mask: a mask of 5 meets layers
            // 0 and 2, and a mask of 0 meets nothing.
            if ((proxy->m_collisionFilterGroup & m_collisionFilterMask) == 0) return false;
            return !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            // A hit at the very origin is a ray starting inside a convex collider (the camera
            // inside the player's own capsule): that collider is not in the way.
            if (result.m_hitFraction <= 0.0f) return m_closestHitFraction;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
    };
};

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>()) {}

// Takes the colliders out of the Bullet world while that world still exists.
PhysicsWorld::~PhysicsWorld() { Clear(); }

// Checks everything and builds the shape before taking a slot, so a refused collider leaves no
// slot, Bullet object or counter changed. The reason goes to `error` when one is given and to the
// log otherwise; the returned id is then a default one.
PhysicsObjectId PhysicsWorld::Add(const PhysicsObjectDesc& desc, std::string* error) {
    std::string reason;
    auto object = std::make_unique<Impl::Object>();
    object->Desc = desc;
    if (!Finite(desc.Position) || !Finite(desc.Rotation)) reason = "position or rotation is not a finite number";
    if (reason.empty() && (desc.Layer < 0 || desc.Layer > 31))
        reason = "layer " + std::to_string(desc.Layer) + " is outside 0..31";
    if (reason.empty()) impl->BuildShape(desc.Shape, desc.Scale, desc.IsBody, object->OwnedShape, object->Mesh, reason);
    if (!reason.empty()) {
        if (error)
            *error = reason;
        else
            Log::Error("PhysicsWorld: collider refused: " + reason);
        return {};
    }

    std::uint32_t index;
    if (!impl->freeSlots.empty()) {
        index = impl->freeSlots.back();
        impl->freeSlots.pop_back();
        // The generation moves on with each reuse so that ids of the previous collider no longer
        // match. On wrapping round it skips 0, the value an Object has before it is added.
        object->Generation = impl->slots[index]->Generation + 1;
        if (object->Generation == 0) object->Generation = 1;
    } else {
        index = static_cast<std::uint32_t>(impl->slots.size());
        impl->slots.emplace_back();
        object->Generation = 1;
    }
    object->Alive = true;
    object->Bullet = std::make_unique<btCollisionObject>();
    object->Bullet->setCollisionShape(Impl::ShapeOf(*object));
    object->Bullet->setUserIndex(static_cast<int>(index));
    object->Bullet->setUserIndex2(static_cast<int>(object->Generation));
    object->Bullet->setFriction(desc.Friction);
    object->Bullet->setRestitution(desc.Bounciness);
    object->Bullet->setActivationState(DISABLE_DEACTIVATION);
    Impl::ApplyFlags(*object);
    // The pose and the user indices must be set before addCollisionObject: it computes the
    // broadphase box from the shape and transform, and queries can report the object from then on.
    Impl::PlaceBullet(*object);
    impl->world.addCollisionObject(object->Bullet.get(), LayerGroup(desc.Layer), -1);

    const PhysicsObjectId id{index, object->Generation};
    if (desc.IsTrigger) impl->triggers.push_back(object->Bullet.get());
    if (desc.IsBody)
        impl->bodySlots.insert(std::upper_bound(impl->bodySlots.begin(), impl->bodySlots.end(), index), index);
    impl->Changed(*object);
    impl->slots[index] = std::move(object);
    ++impl->aliveCount;
    return id;
}

// Does nothing for an id that no longer matches, so removing twice is harmless.
void PhysicsWorld::Remove(PhysicsObjectId id) {
    Impl::Object* object = impl->Find(id);
    if (!object) return;
    impl->world.removeCollisionObject(object->Bullet.get());
    impl->Changed(*object);
    // The trigger list is searched by the Bullet pointer, so this has to come before that pointer
    // is reset.
    if (object->Desc.IsTrigger) std::erase(impl->triggers, object->Bullet.get());
    if (object->Desc.IsBody) std::erase(impl->bodySlots, id.Index);
    // Released from user to used: the Bullet object points at the shape, and a scaled shape points
    // at the mesh.
    object->Bullet.reset();
    object->OwnedShape.reset();
    object->Mesh.reset();
    object->Alive = false;
    impl->freeSlots.push_back(id.Index);
    --impl->aliveCount;
    // Contacts of a removed collider are dropped silently, so UpdateContacts does not report them
    // as left. Erasing keeps the rest in order, which set_difference needs.
    std::erase_if(impl->contacts,
                  [id](const PhysicsContact& contact) { return contact.First == id || contact.Second == id; });
}

bool PhysicsWorld::Contains(PhysicsObjectId id) const { return impl->Find(id) != nullptr; }

int PhysicsWorld::ObjectCount() const { return impl->aliveCount; }

// The slots stay, with their generations, so ids given out before a Clear do not match colliders
// added after it.
void PhysicsWorld::Clear() {
    for (std::uint32_t index = 0; index < impl->slots.size(); ++index) {
        if (impl->slots[index] && impl->slots[index]->Alive) Remove({index, impl->slots[index]->Generation});
    }
    impl->contacts.clear();
    impl->meshes.clear();
}

// Places a collider directly, with no sweep, so it may end up overlapping others; a body caught
// that way is pushed out by Depenetrate in its next MoveBody.
void PhysicsWorld::SetPose(PhysicsObjectId id, Vector3 position, Quaternion rotation, Vector3 scale) {
    Impl::Object* object = impl->Find(id);
    if (!object) return;
    if (!Finite(position) || !Finite(rotation) || !Finite(scale)) {
        Log::Error("PhysicsWorld: a collider was given a pose that is not a finite number; it stays where it was");
        return;
    }
    // The shape is rebuilt only when the scale differs, so moving or turning a collider costs no
    // new shape.
    const bool rescaled = !(object->Desc.Scale == scale);
    const bool moved = !(object->Desc.Position == position);
    object->Desc.Position = position;
    object->Desc.Rotation = rotation;
    if (rescaled) {
        const Vector3 oldScale = object->Desc.Scale;
        object->Desc.Scale = scale;
        std::string reason;
        std::unique_ptr<btCollisionShape> owned;
        std::shared_ptr<MeshEntry> mesh;
        if (impl->BuildShape(object->Desc.Shape, scale, object->Desc.IsBody, owned, mesh, reason)) {
            // The old wrapper goes before the mesh it refers to. Bullet points at the old shape
            // until setCollisionShape, so no query may run in between.
            object->OwnedShape = std::move(owned);
            object->Mesh = std::move(mesh);
            object->Bullet->setCollisionShape(Impl::ShapeOf(*object));
        } else {
            // Only the scale is taken back; the new position and rotation still apply.
            object->Desc.Scale = oldScale;
            Log::Error("PhysicsWorld: collider keeps its old size: " + reason);
        }
    }
    // Turning the body in place (the player looking around) keeps it standing or falling.
    if (object->Desc.IsBody && moved) {
        object->VerticalSpeed = 0.0f;
        object->Grounded = false;
    }
    impl->Changed(*object);
    impl->Refresh(*object);
}

// Builds into temporaries first, so a shape that is refused leaves the old one working. Scale,
// pose and a body's fall state stay as they are.
bool PhysicsWorld::SetShape(PhysicsObjectId id, const PhysicsShape& shape, std::string* error) {
    Impl::Object* object = impl->Find(id);
    if (!object) return false;
    std::string reason;
    std::unique_ptr<btCollisionShape> owned;
    std::shared_ptr<MeshEntry> mesh;
    if (!impl->BuildShape(shape, object->Desc.Scale, object->Desc.IsBody, owned, mesh, reason)) {
        if (error)
            *error = reason;
        else
            Log::Error("PhysicsWorld: collider keeps its old shape: " + reason);
        return false;
    }
    object->Desc.Shape = shape;
    object->OwnedShape = std::move(owned);
    object->Mesh = std::move(mesh);
    object->Bullet->setCollisionShape(Impl::ShapeOf(*object));
    impl->Changed(*object);
    impl->Refresh(*object);
    return true;
}

void PhysicsWorld::SetLayer(PhysicsObjectId id, int layer) {
    Impl::Object* object = impl->Find(id);
    if (!object || object->Desc.Layer == layer) return;
    if (layer < 0 || layer > 31) {
        Log::Error("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31; the collider keeps layer " +
                   std::to_string(object->Desc.Layer));
        return;
    }
    object->Desc.Layer = layer;
    // Only rays look at layers, so remembered rays go stale but the bodies' surroundings do not.
    // The group is changed in the existing broadphase entry, which saves removing and adding the
    // collider again.
    ++impl->changes;
    object->Bullet->getBroadphaseHandle()->m_collisionFilterGroup = LayerGroup(layer);
}

void PhysicsWorld::SetTrigger(PhysicsObjectId id, bool isTrigger) {
    Impl::Object* object = impl->Find(id);
    if (!object) return;
    // Compared with the old flag before it is overwritten, so a repeated call cannot list a volume
    // twice. A contact that stops counting through this change is reported as left by the next
    // UpdateContacts.
    if (object->Desc.IsTrigger != isTrigger) {
        if (isTrigger)
            impl->triggers.push_back(object->Bullet.get());
        else
            std::erase(impl->triggers, object->Bullet.get());
    }
    object->Desc.IsTrigger = isTrigger;
    Impl::ApplyFlags(*object);
    impl->Changed(*object);
}

void PhysicsWorld::SetMaterial(PhysicsObjectId id, float friction, float bounciness) {
    Impl::Object* object = impl->Find(id);
    if (!object) return;
    object->Desc.Friction = friction;
    object->Desc.Bounciness = bounciness;
    object->Bullet->setFriction(friction);
    object->Bullet->setRestitution(bounciness);
}

void PhysicsWorld::SetBodySettings(PhysicsObjectId id, const PhysicsBodySettings& settings) {
    if (Impl::Object* object = impl->Find(id)) object->Settings = settings;
}

// The object's position, not the centre of its shape. An unknown id gives a default Vector3, which
// Contains can tell apart from a real position.
Vector3 PhysicsWorld::Position(PhysicsObjectId id) const {
    const Impl::Object* object = impl->Find(id);
    return object ? object->Desc.Position : Vector3{};
}

void* PhysicsWorld::Owner(PhysicsObjectId id) const {
    const Impl::Object* object = impl->Find(id);
    return object ? object->Desc.Owner : nullptr;
}

bool PhysicsWorld::IsTrigger(PhysicsObjectId id) const {
    const Impl::Object* object = impl->Find(id);
    return object && object->Desc.IsTrigger;
}

// -1 for an unknown id, which lies outside the valid 0..31.
int PhysicsWorld::Layer(PhysicsObjectId id) const {
    const Impl::Object* object = impl->Find(id);
    return object ? object->Desc.Layer : -1;
}

// Finds the nearest solid collider on the masked layers; `hit` is written only when true is
// returned. The direction need not have length 1, as distances are measured along it after
// scaling.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, LayerMask layerMask,
                           PhysicsRayHit& hit) const {
    // Written as a negated comparison so that a NaN distance is refused as well; an infinite one
    // passes.
    if (!Finite(origin) || !Finite(direction) || !(maxDistance > 0.0f)) return false;
    const float length = direction.Magnitude();
    if (length < 1e-6f) return false;
    // Bullet wants two end points; an endless ray becomes one longer than any level.
    const float distance = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    // Any change to the world raises `changes`, so an answer is reused only while nothing has
    // moved, been added or been removed. Misses are remembered too.
    for (const Impl::RememberedRay& ray : impl->rays) {
        if (ray.Changes == impl->changes && ray.Origin == origin && ray.Direction == direction &&
            ray.MaxDistance == maxDistance && ray.LayerMask == layerMask) {
            if (ray.Found) hit = ray.Hit;
            return ray.Found;
        }
    }
    const btVector3 from = ToBullet(origin);
    // For direction (0, 0, 2) and distance 10 the factor is 5 and the end lies 10 away. A hit at
    // fraction 0.25 then gives a Distance of 2.5.
    const btVector3 to = ToBullet(origin + direction * (distance / length));
    Impl::RayCallback callback(from, to, layerMask);
    impl->world.rayTest(from, to, callback);
    Impl::RememberedRay& remembered = impl->rays[impl->nextRay];
    impl->nextRay = (impl->nextRay + 1) % impl->rays.size();
    remembered = {impl->changes, origin, direction, maxDistance, layerMask, callback.hasHit(), {}};
    if (!callback.hasHit()) return false;
    hit.Object = Impl::IdOf(callback.m_collisionObject);
    hit.Owner = impl->Find(hit.Object)->Desc.Owner;
    hit.Point = FromBullet(callback.m_hitPointWorld);
    hit.Normal = FromBullet(callback.m_hitNormalWorld.normalized());
    hit.Distance = callback.m_closestHitFraction * distance;
    remembered.Hit = hit;
    return true;
}

// Moves a body towards `target` for one step of `step` seconds and returns where it ended up,
// which obstacles and gravity can make differ from the target. An unknown id gives back `target`
// as it came. The whole calculation runs on the shape's centre and is turned back into the
// object's position at the end.
Vector3 PhysicsWorld::MoveBody(PhysicsObjectId id, Vector3 target, float step) {
    Impl::Object* body = impl->Find(id);
    if (!body) return target;
    if (!body->Desc.IsBody) {
        Log::Error("PhysicsWorld: MoveBody on a collider that is not a body; it stays where it is");
        return body->Desc.Position;
    }
    if (!Finite(target) || !std::isfinite(step)) {
        Log::Error("PhysicsWorld: a body was moved to a position that is not a finite number; it stays where it was");
        return body->Desc.Position;
    }
    const PhysicsBodySettings& settings = body->Settings;
    // The upward part of a unit normal at the steepest walkable slope: 45 degrees gives about
    // 0.707, so a slope whose normal has y 0.8 can be walked up.
    const btScalar walkableNormalY = std::cos(settings.MaxSlopeDegrees * 3.14159265f / 180.0f);
    const btScalar stepHeight = std::max(0.0f, settings.StepHeight);
    const btVector3 offset = Impl::CenterOffset(*body);

    // Done first, because a sweep that starts inside something gives no useful path. The wish is
    // measured from the corrected place, so the target stays the same point in the world.
    btVector3 start = impl->Depenetrate(*body, ToBullet(body->Desc.Position) + offset);
    const btVector3 wish = ToBullet(target) + offset - start;
    // A height asked for by the caller is swept on its own, before the sideways part, and stops at
    // a ceiling or floor.
    if (std::fabs(wish.y()) > 1e-6f) impl->MoveUntilHit(*body, start, btVector3(0, wish.y(), 0));
    const btVector3 sideways(wish.x(), 0, wish.z());
    const bool moving = sideways.length2() > 1e-12f;
    const bool wasGrounded = body->Grounded;

    btScalar fall = 0.0f;
    if (settings.UseGravity && !wasGrounded) {
        // From rest with gravity 9.81 and a step of 0.02 the speed becomes -0.1962 and the fall
        // 0.0039. A grounded body skips this, so after walking off an edge it starts falling from
        // rest in the next step.
        body->VerticalSpeed = std::max(body->VerticalSpeed - settings.Gravity * step, -TERMINAL_FALL_SPEED);
        fall = -body->VerticalSpeed * step;
    }

    // Walking flat: slide sideways, then keep to the floor (down steps and slopes while grounded).
    // With nothing below within reach it walked off an edge or is in the air: it only falls.
    bool blocked = false;
    const btVector3 slid = impl->Slide(*body, start, sideways, walkableNormalY, &blocked);
    // A grounded body looks down by its step height to follow stairs and slopes; one in the air
    // looks only as far as it falls.
    Impl::Landing result = impl->ComeDown(*body, slid, (wasGrounded ? stepHeight : 0.0f) + fall);
    // With nothing met, ComeDown has gone the full distance, step height included. Only the fall
    // may count: with a step height of 0.3 and no fall the body stays at the height of `slid`, not
    // 0.3 lower.
    if (!result.HitSomething) result.Position = slid - btVector3(0, fall, 0);

    // Climbing: lift by the step height, slide, come back down onto the step. Taken only when
    // it gets further than walking flat, so a low lintel ahead never makes the body stop. A flat
    // walk that met nothing has gone the whole way, which no climb can beat: the player walking
    // a clear corridor pays for two sweeps a step instead of five.
    if (wasGrounded && moving && blocked && stepHeight > 0.0f) {
        btVector3 lifted = start;
        impl->MoveUntilHit(*body, lifted, btVector3(0, stepHeight, 0));
        // The lift really gained, which a low ceiling can make smaller than the step height.
        // Coming down by this plus the step height reaches the old floor level and a step below
        // it.
        const btScalar lift = lifted.y() - start.y();
        const Impl::Landing climbed =
            impl->ComeDown(*body, impl->Slide(*body, lifted, sideways, walkableNormalY), lift + stepHeight);
        // Only sideways distance counts; otherwise the height gained by climbing would look like
        // progress.
        auto progress = [&](const btVector3& p) { return btVector3(p.x() - start.x(), 0, p.z() - start.z()).length(); };
        // The climb must end on ground and be ahead by more than rounding noise, so a plain wall,
        // where both ways get equally far, leaves the flat result in place.
        if (climbed.Grounded && progress(climbed.Position) > progress(result.Position) + 1e-4f) result = climbed;
    }

    body->Grounded = result.Grounded;
    // Landing on anything ends the fall, even a surface too steep to count as ground, so speed
    // does not build up while the body is held.
    if (result.HitSomething) body->VerticalSpeed = 0.0f;
    body->Desc.Position = FromBullet(result.Position - offset);
    // Puts the Bullet object, left at a trial position by Depenetrate, at the final place. Only
    // `changes` rises, so the surroundings gathered for bodies stay usable for the next step.
    impl->Refresh(*body);
    return body->Desc.Position;
}

bool PhysicsWorld::IsGrounded(PhysicsObjectId id) const {
    const Impl::Object* object = impl->Find(id);
    return object && object->Grounded;
}

// Goes over the bodies only, so two colliders that are not bodies give no contact. Both output
// lists are emptied first, and the result becomes the basis for the next call.
void PhysicsWorld::UpdateContacts(std::vector<PhysicsContact>& entered, std::vector<PhysicsContact>& left) {
    entered.clear();
    left.clear();
    std::vector<PhysicsContact> current;
    for (std::uint32_t index : impl->bodySlots) {
        Impl::Object* body = impl->slots[index].get();
        // A contact counts only when one side is a trigger volume. A solid body is tried
        // against the few volumes whose boxes meet its own, not against the whole level.
        Impl::OverlapCallback callback(body->Bullet.get(), !body->Desc.IsTrigger);
        if (body->Desc.IsTrigger) {
            // A body that is itself a trigger can touch solids and volumes alike, so it is tested
            // against the whole world.
            impl->world.contactTest(body->Bullet.get(), callback);
        } else {
            const auto* shape = static_cast<const btConvexShape*>(body->Bullet->getCollisionShape());
            btVector3 low, high, a, b;
            btScalar radius;
            shape->getAabb(body->Bullet->getWorldTransform(), low, high);
            const bool round = Impl::CoreSegment(shape, body->Bullet->getWorldTransform(), a, b, radius);
            // A solid body is not in this list, as `triggers` follows the IsTrigger flag, so it
            // cannot meet itself here.
            for (btCollisionObject* other : impl->triggers) {
                if (!Impl::Overlap(*other, low, high)) continue;
                if (round && Impl::PlainlyInside(a, b, *other)) {
                    callback.found.push_back(other);
                } else {
                    impl->world.contactPairTest(body->Bullet.get(), other, callback);
                }
            }
        }
        const PhysicsObjectId bodyId{index, body->Generation};
        for (const btCollisionObject* other : callback.found) {
            if (!IsTriggerObject(other) && !body->Desc.IsTrigger) continue;
            const PhysicsObjectId otherId = Impl::IdOf(other);
            // The lower id goes first, so a pair has one form whichever side found it. When a
            // solid body in slot 2 overlaps a trigger body in slot 5, both find the contact and
            // `unique` leaves one.
            current.push_back(bodyId < otherId ? PhysicsContact{bodyId, otherId} : PhysicsContact{otherId, bodyId});
        }
    }
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    // Both lists must be sorted. If the last call held contacts A and B and this one has B and C,
    // then C is entered and A is left.
    std::set_difference(current.begin(), current.end(), impl->contacts.begin(), impl->contacts.end(),
                        std::back_inserter(entered));
    std::set_difference(impl->contacts.begin(), impl->contacts.end(), current.begin(), current.end(),
                        std::back_inserter(left));
    impl->contacts = std::move(current);
}

// Rebalances the broadphase trees, which suits the moment after many colliders were added. Query
// results do not change, so neither counter is raised.
void PhysicsWorld::Optimize() { impl->broadphase.optimize(); }

// Changes made to colliders through this reference do not raise the counters, so remembered rays
// and gathered surroundings would not notice them.
btCollisionWorld& BulletAccess::World(PhysicsWorld& world) { return world.impl->world; }

}  // namespace engine
