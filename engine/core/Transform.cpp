/*
 * Keeps local poses and works out world poses on demand by going up the parents, caching each
 * result with the version it was made at. Setters write local values, then MarkMoved gives the
 * subtree new versions and puts watched transforms on the lists that TakeMoved hands over. World
 * setters first turn their values into local ones through the parent. Code that stores a version
 * must call Seen first, or the next move may go unmarked and leave a stale copy.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {
// Shared by all transforms, so each marked move gets a number of its own. The first is 1; a
// transform that never moved stays at 0, which the caches' starting value of all ones cannot
// match.
std::uint64_t movedCounter = 0;
}

Transform::~Transform() {
    for (std::size_t watcher = 0; watcher < MOVE_WATCHERS; ++watcher) {
        // The lists hold plain pointers, so a dying transform must leave them. The bits spare a
        // search of lists it is not on.
        if (movesNoted & (1u << watcher)) std::erase(movedWatched[watcher], this);
    }
}

void Transform::MarkMoved() {
    if (markedUnseen) return;
    version = ++movedCounter;
    if (watchedBy) NoteMoved();
    // A child already marked is skipped with its subtree: its version is newer than what the
    // caches hold, and its watchers already have it listed.
    for (Transform* child : children) child->MarkMoved();
    markedUnseen = true;
}

void Transform::ClearMarkedUnseen() const {
    for (const Transform* walk = this; walk && walk->markedUnseen; walk = walk->parent) walk->markedUnseen = false;
}

void Transform::NoteMoved() {
    // Keeps a transform on each list at most once. With watchedBy 0b011 and movesNoted 0b001 this
    // gives 0b010, so only list 1 gets it.
    const std::uint8_t unnoted = watchedBy & ~movesNoted;
    if (!unnoted) return;
    for (std::size_t watcher = 0; watcher < MOVE_WATCHERS; ++watcher) {
        if (unnoted & (1u << watcher)) movedWatched[watcher].push_back(this);
    }
    movesNoted |= unnoted;
}

void Transform::WatchMoves(MoveWatcher watcher, bool watch) {
    const auto index = static_cast<std::size_t>(watcher);
    std::uint16_t& count = moveWatchers[index];
    if (watch) {
        ++count;
    } else if (count > 0) {
        --count;
    }
    const auto bit = static_cast<std::uint8_t>(1u << index);
    // Ending the last watch clears the bit but leaves an entry already on the list, which stays
    // until TakeMoved or the destructor removes it.
    watchedBy = count ? (watchedBy | bit) : (watchedBy & ~bit);
    Seen();  // a new watcher hears of the next move
}

void Transform::TakeMoved(MoveWatcher watcher, std::vector<Transform*>& moved) {
    const auto index = static_cast<std::size_t>(watcher);
    moved.clear();
    // The caller's emptied vector becomes the new list, so passing the same vector each time
    // reuses its memory.
    moved.swap(movedWatched[index]);
    const auto bit = static_cast<std::uint8_t>(1u << index);
    for (Transform* transform : moved) {
        transform->movesNoted &= ~bit;
        // Without this the next move would stop at the early return in MarkMoved and never reach
        // the list again.
        transform->Seen();
    }
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition = position;
    MarkMoved();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation = rotation.Normalized();
    MarkMoved();
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale = scale;
    MarkMoved();
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    // Scale, then rotation, then offset. Unrotated at (1, 0, 0) with scale 2, the local point (1,
    // 0, 0) lands at x = 3 in the parent's space.
    const Vector3 inParent = localPosition + localRotation * Vector3::Scale(localScale, localPoint);
    return parent ? parent->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    const Vector3 inParent = parent ? parent->InverseTransformPoint(worldPoint) : worldPoint;
    const Vector3 unrotated = Quaternion::Inverse(localRotation) * (inParent - localPosition);
    // An axis scaled to zero has no inverse; it gives 0 instead of an infinity.
    auto divide = [](float value, float scale) { return scale != 0.0f ? value / scale : 0.0f; };
    return {divide(unrotated.x, localScale.x), divide(unrotated.y, localScale.y), divide(unrotated.z, localScale.z)};
}

Vector3 Transform::Position() const {
    if (worldPositionVersion != version) {
        // Must come before the version is stored: if the mark stayed, the next move would keep the
        // same version and this cache would go on returning the old position.
        Seen();
        worldPosition = parent ? parent->TransformPoint(localPosition) : localPosition;
        worldPositionVersion = version;
    }
    return worldPosition;
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    if (worldRotationVersion != version) {
        Seen();
        worldRotation = parent ? parent->Rotation() * localRotation : localRotation;
        worldRotationVersion = version;
    }
    return worldRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    // World rotation is the parent's times the local one, so the parent's inverse goes on the
    // left.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition = parent ? parent->InverseTransformPoint(position) : position;
    localRotation = (parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation).Normalized();
    // One mark covers both changes, which is why the fields are written directly and not through
    // the two setters.
    MarkMoved();
}

Vector3 Transform::LossyScale() const {
    if (worldScaleVersion != version) {
        Seen();
        worldScale = parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
        worldScaleVersion = version;
    }
    return worldScale;
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (worldMatrixVersion == version) return worldMatrix;
    Seen();
    const Matrix4x4 local = Matrix4x4::TRS(localPosition, localRotation, localScale);
    worldMatrix = parent ? parent->LocalToWorldMatrix() * local : local;
    worldMatrixVersion = version;
    return worldMatrix;
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion delta = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // A delta on the right turns about the transform's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(localRotation * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation * delta);
    } else {
        SetRotation(delta * Rotation());
    }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion delta = Quaternion::AngleAxis(degrees, axis);
    // Position and rotation are both read before either is written. The offset from the point and
    // the rotation turn by the same delta, so the object keeps the same side towards the point.
    SetPositionAndRotation(point + delta * (Position() - point), delta * Rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    const Vector3 direction = worldPoint - Position();
    // Squared length, so this is a distance under a millionth of a metre: too short to give a
    // direction, and the rotation stays as it was.
    if (direction.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

Transform* Transform::Root() {
    Transform* root = this;
    while (root->parent) root = root->parent;
    return root;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* walk = this; walk; walk = walk->parent) {
        if (walk == &ancestor) return true;
    }
    return false;
}

void Transform::DetachFromParent() {
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent = nullptr;
    MarkMoved();  // what was worked out from the old parent no longer holds
    SceneObject::HierarchyChanged();
}

bool Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent) return true;
    // A loop in the hierarchy would make the walks up and down it endless. IsChildOf also counts
    // the transform itself, so it cannot become its own parent.
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Error("Transform: refusing to make '" + newParent->Object().Name() + "' the parent of its ancestor '" +
                   Object().Name() + "'");
        return false;
    }
    // Read while the old parent is still attached; after DetachFromParent these would give a
    // different pose.
    const Vector3 positionBefore = Position();
    const Quaternion rotationBefore = Rotation();
    const Vector3 scaleBefore = LossyScale();
    const bool wasActive = object->ActiveInHierarchy();
    DetachFromParent();
    parent = newParent;
    if (parent) parent->children.push_back(this);
    SceneObject::HierarchyChanged();
    if (keepWorld) {
        localPosition = parent ? parent->InverseTransformPoint(positionBefore) : positionBefore;
        localRotation =
            (parent ? Quaternion::Inverse(parent->Rotation()) * rotationBefore : rotationBefore).Normalized();
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // World scale 2 under a parent of scale 0.5 becomes local scale 4. Under a zero scale no
        // value can keep it, so the world scale is taken as the local one.
        auto divide = [](float value, float scale) { return scale != 0.0f ? value / scale : value; };
        localScale = {divide(scaleBefore.x, parentScale.x), divide(scaleBefore.y, parentScale.y),
                      divide(scaleBefore.z, parentScale.z)};
    }
    MarkMoved();
    // Last: the change of parent may switch components on or off, and their moments must see
    // the transform in its new place (and may move it again themselves).
    object->OnParentChanged(wasActive);
    return true;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    if (!parent) return 0;
    const auto& siblings = parent->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Transform* child : children) {
        if (child->Object().Name() != first) continue;
        if (slash == std::string_view::npos) return child;
        // When several children share a name, one without the rest of the path does not end the
        // search; the next one is tried.
        if (Transform* found = child->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Transform::ForEachActiveInHierarchy(const std::function<void(Transform&)>& visit) {
    if (!object->ActiveInHierarchy()) return;
    visit(*this);
    // A copy, so a visit that re-parents or creates children does not upset the walk.
    const std::vector<Transform*> snapshot = children;
    for (Transform* child : snapshot) child->ForEachActiveInHierarchy(visit);
}

void Transform::ForEachInHierarchy(const std::function<void(Transform&)>& visit) {
    visit(*this);
    // Taken after the visit above, so children which that visit adds here are walked too, while
    // those added during the loop are not.
    const std::vector<Transform*> snapshot = children;
    for (Transform* child : snapshot) child->ForEachInHierarchy(visit);
}

}  // namespace engine
