#include "engine/render/StaticBatching.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/BoundsTree.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/StaticBatch.h"

namespace engine {

// Members are grouped by root (a floor, a stair shaft), layer, look and a cell of space, and a
// member joins a group only while few static lights reach the merged box. The shader takes the
// 8 lights nearest an item's box, each light reaching only its range. A batch over a whole
// floor would touch every lamp on it and keep the wrong 8; at most 7 static lights on a merged
// box (one place kept for the flashlight) means every light that reached a member is still
// among its 8, so the picture is as it was. At most 2 more lights than its least lit member
// keeps a draw's light work near what it was (every light a draw is given is computed at each
// of its vertices or pixels, lit or not). An 8 m cell, a room or two, keeps the batches small
// enough for the camera to cull them room by room.

namespace {

struct State {
    std::vector<MeshRenderer*> offered;
    std::vector<std::unique_ptr<StaticBatch>> batches;
    std::vector<StaticBatch*> unsettled;
    std::uint64_t built = 0;
    // The whole batches by where they stand; a leaf's item is its place in `inTree`.
    BoundsTree wholeTree;
    std::vector<StaticBatch*> inTree;
    std::vector<std::uint32_t> freeInTree;
    // The batches with a member on a transform, told of that transform's moves.
    std::unordered_multimap<const Transform*, StaticBatch*> membersOn;
    std::vector<Transform*> moved;
    std::vector<StaticBatch*> movedBatches;
};

// Never destroyed: renderers leave their batches from their destructors, which may run as the
// process ends.
State& TheState() {
    static State* state = new State;
    return *state;
}

bool SameLook(const Material* a, const Material* b) {
    if (a == b) return true;
    if (!a || !b) return false;
    const auto same = [](Color x, Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    return same(a->BaseColor, b->BaseColor) && a->MainTexture == b->MainTexture && same(a->Emission, b->Emission) &&
           a->Tiling.x == b->Tiling.x && a->Tiling.y == b->Tiling.y && a->Offset.x == b->Offset.x &&
           a->Offset.y == b->Offset.y && a->Unlit == b->Unlit && a->Transparent == b->Transparent &&
           a->DoubleSided == b->DoubleSided;
}

// Blended surfaces are drawn back to front one by one, so they are never merged.
bool CanJoin(const MeshRenderer& renderer) {
    if (!renderer.Static || renderer.IsDestroyed() || renderer.IsTransparent()) return false;
    const Mesh* mesh = renderer.DrawnMesh();
    return mesh && !mesh->Triangles.empty() && mesh->IsValidAsMarked();
}

using CellKey = std::tuple<const Transform*, int, int, int, int>;

CellKey CellOf(MeshRenderer& renderer) {
    const Vector3 centre = renderer.WorldBounds().Center();
    const auto cell = [](float at, float size) { return static_cast<int>(std::floor(at / size)); };
    return {renderer.GetTransform().Root(), renderer.Object().Layer(), cell(centre.x, StaticBatching::CELL_SIZE),
            cell(centre.y, StaticBatching::CELL_HEIGHT), cell(centre.z, StaticBatching::CELL_SIZE)};
}

// How many of `lights` reach a box (a directional light reaches everything); a baked light
// does not count for meshes that carry its light already.
std::size_t LightsReaching(const Bounds& box, bool baked, const std::vector<LightItem>& lights) {
    return static_cast<std::size_t>(std::count_if(lights.begin(), lights.end(), [&](const LightItem& light) {
        if (baked && light.Baked) return false;
        return light.Type == LightType::Directional || box.SqrDistance(light.Position) < light.Range * light.Range;
    }));
}

bool HasBakedLight(const MeshRenderer& renderer) { return renderer.DrawnMesh()->HasBakedLight(); }

Bounds Merged(Bounds a, const Bounds& b) {
    a.Encapsulate(b.Min);
    a.Encapsulate(b.Max);
    return a;
}

struct Group {
    std::vector<MeshRenderer*> members;
    Bounds box;
    std::size_t fewestLights;  // static lights reaching the member reached by fewest
};

void BuildOffered(State& state) {
    // Every static light, lit or not: a lamp switched off now may be on when the batch is drawn.
    std::vector<LightItem> staticLights;
    for (const Light* light : SceneManager::FindObjectsOfType<Light>()) {
        if (light->Static) staticLights.push_back(light->ToItem());
    }
    std::vector<Group> groups;
    std::map<CellKey, std::vector<std::size_t>> groupsInCell;
    for (MeshRenderer* renderer : state.offered) {
        if (!CanJoin(*renderer)) continue;
        const Bounds box = renderer->WorldBounds();
        const bool baked = HasBakedLight(*renderer);
        const std::size_t lights = LightsReaching(box, baked, staticLights);
        if (lights > StaticBatching::MAX_STATIC_LIGHTS) continue;
        std::vector<std::size_t>& inCell = groupsInCell[CellOf(*renderer)];
        const auto joins = [&](std::size_t index) {
            const Group& group = groups[index];
            if (!SameLook(group.members.front()->SharedMaterial.get(), renderer->SharedMaterial.get())) return false;
            if (HasBakedLight(*group.members.front()) != baked) return false;
            const std::size_t merged = LightsReaching(Merged(group.box, box), baked, staticLights);
            return merged <= StaticBatching::MAX_STATIC_LIGHTS &&
                   merged <= std::min(group.fewestLights, lights) + StaticBatching::MAX_ADDED_LIGHTS;
        };
        const auto found = std::find_if(inCell.begin(), inCell.end(), joins);
        if (found != inCell.end()) {
            Group& group = groups[*found];
            group.members.push_back(renderer);
            group.box = Merged(group.box, box);
            group.fewestLights = std::min(group.fewestLights, lights);
        } else {
            inCell.push_back(groups.size());
            groups.push_back({{renderer}, box, lights});
        }
    }
    state.offered.clear();
    for (Group& group : groups) {
        if (group.members.size() < 2) continue;
        state.batches.push_back(std::make_unique<StaticBatch>(std::move(group.members), ++state.built));
    }
}

}  // namespace

void StaticBatching::Offer(MeshRenderer& renderer) { TheState().offered.push_back(&renderer); }

void StaticBatching::RendererDestroyed(MeshRenderer& renderer) {
    State& state = TheState();
    StaticBatch* batch = renderer.batch;
    if (!batch) {
        // Scenes are taken down newest first, so the search is short.
        const auto found = std::find(state.offered.rbegin(), state.offered.rend(), &renderer);
        if (found != state.offered.rend()) state.offered.erase(std::next(found).base());
        return;
    }
    batch->MemberGone(renderer);
    if (!batch->Members().empty()) return;
    std::erase(state.unsettled, batch);
    std::erase_if(state.batches, [batch](const std::unique_ptr<StaticBatch>& owned) { return owned.get() == batch; });
}

void StaticBatching::SetWhole(StaticBatch& batch, bool whole) {
    State& state = TheState();
    if (whole && batch.wholeLeaf == BoundsTree::NONE) {
        std::uint32_t item;
        if (state.freeInTree.empty()) {
            item = static_cast<std::uint32_t>(state.inTree.size());
            state.inTree.push_back(&batch);
        } else {
            item = state.freeInTree.back();
            state.freeInTree.pop_back();
            state.inTree[item] = &batch;
        }
        batch.wholeLeaf = state.wholeTree.Insert(batch.WorldBounds(), item);
    } else if (!whole && batch.wholeLeaf != BoundsTree::NONE) {
        const std::uint32_t item = state.wholeTree.Item(batch.wholeLeaf);
        state.inTree[item] = nullptr;
        state.freeInTree.push_back(item);
        state.wholeTree.Remove(batch.wholeLeaf);
        batch.wholeLeaf = BoundsTree::NONE;
    }
}

void StaticBatching::WatchMember(StaticBatch& batch, MeshRenderer& member, bool watch) {
    State& state = TheState();
    Transform& transform = member.GetTransform();
    transform.WatchMoves(MoveWatcher::StaticBatches, watch);
    if (watch) {
        state.membersOn.emplace(&transform, &batch);
        return;
    }
    const auto [first, last] = state.membersOn.equal_range(&transform);
    for (auto it = first; it != last; ++it) {
        if (it->second == &batch) {
            state.membersOn.erase(it);
            return;
        }
    }
}

void StaticBatching::WholeBatchesNear(const Frustum& frustum, std::vector<const StaticBatch*>& into) {
    const State& state = TheState();
    state.wholeTree.Query(frustum, [&](std::uint32_t item, bool /*inside*/) { into.push_back(state.inTree[item]); });
}

void StaticBatching::Unsettle(StaticBatch& batch) {
    if (batch.unsettled) return;
    batch.unsettled = true;
    TheState().unsettled.push_back(&batch);
}

void StaticBatching::PrepareFrame() {
    State& state = TheState();
    if (!state.offered.empty()) BuildOffered(state);
    // Only the batches with a member that moved (in build order, for a steady log).
    Transform::TakeMoved(MoveWatcher::StaticBatches, state.moved);
    state.movedBatches.clear();
    for (const Transform* transform : state.moved) {
        const auto [first, last] = state.membersOn.equal_range(transform);
        for (auto it = first; it != last; ++it) state.movedBatches.push_back(it->second);
    }
    std::sort(state.movedBatches.begin(), state.movedBatches.end(),
              [](const StaticBatch* a, const StaticBatch* b) { return a->number < b->number; });
    state.movedBatches.erase(std::unique(state.movedBatches.begin(), state.movedBatches.end()),
                             state.movedBatches.end());
    for (StaticBatch* batch : state.movedBatches) {
        if (batch->brokenUp || !batch->MemberMoved()) continue;
        Log::Warning("Renderer: static \"" + batch->Members().front()->Object().Name() +
                     "\" or a neighbour moved; its batch is drawn piece by piece from now on");
        batch->BreakUp();
    }
    for (StaticBatch* batch : state.unsettled) {
        batch->unsettled = false;
        batch->Settle();
    }
    state.unsettled.clear();
}

std::vector<const StaticBatch*> StaticBatching::WholeBatches() {
    std::vector<const StaticBatch*> whole;
    for (const std::unique_ptr<StaticBatch>& batch : TheState().batches) {
        if (batch->wholeLeaf != BoundsTree::NONE) whole.push_back(batch.get());
    }
    return whole;
}

std::vector<const StaticBatch*> StaticBatching::AllBatches() {
    std::vector<const StaticBatch*> all;
    for (const std::unique_ptr<StaticBatch>& batch : TheState().batches) all.push_back(batch.get());
    return all;
}

}  // namespace engine
