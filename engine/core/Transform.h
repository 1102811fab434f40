#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// The systems that keep a copy of transforms' poses and hear of their moves, each through a
// list of its own.
enum class MoveWatcher : std::uint8_t { Physics, Renderers, StaticBatches };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Positions are metres, rotations quaternions or Euler degrees (see Quaternion).
class Transform {
public:
    explicit Transform(SceneObject& owner) : object(&owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *object; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 scale);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(Vector3 position);
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The product of the scales up the hierarchy (exact without rotated non-uniform parents).
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);

    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const { return Rotation() * localDirection; }
    Vector3 InverseTransformDirection(Vector3 worldDirection) const {
        return Quaternion::Inverse(Rotation()) * worldDirection;
    }
    // Cached: recomputed only after this transform or one of its parents has moved.
    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }

    // Rotates by Euler degrees about this transform's own axes or the world's.
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::Up());

    Transform* Parent() const { return parent; }
    Transform* Root();
    // Re-parents; with keepWorld the world position and rotation stay as they were. Refuses
    // (returns false and logs) a parent that is this transform or one of its descendants.
    bool SetParent(Transform* newParent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return children; }
    int SiblingIndex() const;
    // The first direct child of that name; a path with '/' walks down ("Body/Head").
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

    // This transform and its active descendants, in hierarchy order (parent before children,
    // children in order). Objects that are inactive are skipped with their subtrees.
    void ForEachActiveInHierarchy(const std::function<void(Transform&)>& visit);
    // Every descendant, active or not, in hierarchy order, this one first.
    void ForEachInHierarchy(const std::function<void(Transform&)>& visit);

    // Bumped whenever this transform or one of its ancestors moves; caches compare it.
    std::uint64_t Version() const {
        Seen();
        return version;
    }

    // For a system that keeps a copy of this transform's pose (physics, the renderers' spatial
    // index): while watched, every move, and every change of its object's layer, puts it once
    // on the watcher's list that TakeMoved hands over, so the system visits what moved instead
    // of everything it copied. Watches count: two colliders on one transform watch it twice.
    void WatchMoves(MoveWatcher watcher, bool watch);
    static void TakeMoved(MoveWatcher watcher, std::vector<Transform*>& moved);

private:
    friend class SceneManager;
    friend class SceneObject;  // a change of layer is noted as a move

    void MarkMoved();
    void DetachFromParent();
    void NoteMoved();
    // Whatever is worked out from the version from here on holds it: the next move must be
    // marked through this transform's subtree again.
    void Seen() const {
        if (markedUnseen) ClearMarkedUnseen();
    }
    void ClearMarkedUnseen() const;

    SceneObject* object;
    Transform* parent = nullptr;
    std::vector<Transform*> children;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
    std::uint64_t version = 0;
    static constexpr std::size_t MOVE_WATCHERS = 3;
    std::uint16_t moveWatchers[MOVE_WATCHERS] = {};
    std::uint8_t watchedBy = 0;   // bit per watcher with a count above zero
    std::uint8_t movesNoted = 0;  // bit per watcher's moved list it is on
    // Marked moved, with its whole subtree, and nothing of the subtree asked for its version
    // or handed to a watcher since: no cache holds any of their versions and every watcher
    // has them on its list, so a further move (a player stepping twice, a bone under a walking
    // body) need not walk the subtree again. A transform marked so has every descendant
    // marked so too, so a look clears the mark up the parents until one is already clear.
    mutable bool markedUnseen = false;
    static inline std::vector<Transform*> movedWatched[MOVE_WATCHERS];
    mutable Matrix4x4 worldMatrix;
    mutable std::uint64_t worldMatrixVersion = ~std::uint64_t{0};  // the version it was made at
    // The world position, rotation and scale as last worked out, each with the version it was
    // worked out at: lamps, colliders and cameras that stand still ask for them every frame.
    mutable Vector3 worldPosition;
    mutable Quaternion worldRotation;
    mutable Vector3 worldScale;
    mutable std::uint64_t worldPositionVersion = ~std::uint64_t{0};
    mutable std::uint64_t worldRotationVersion = ~std::uint64_t{0};
    mutable std::uint64_t worldScaleVersion = ~std::uint64_t{0};
};

}  // namespace engine
