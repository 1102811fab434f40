#include "tools/level/LightBaker.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <thread>

namespace tools {

using engine::Color;
using engine::Vector3;

namespace {

constexpr float PI = 3.14159265f;
constexpr std::uint32_t LEAF_SIZE = 4;
constexpr int SHADE_RAYS = 32;
constexpr float OFF_SURFACE = 0.02f;  // metres: where a vertex's rays start

// Directions over the hemisphere around +z, thicker towards the pole as a diffuse surface
// sees its surroundings (cosine-weighted), spread evenly by the golden angle: the same on
// every run, no random numbers.
const std::array<Vector3, SHADE_RAYS>& HemisphereDirections() {
    static const std::array<Vector3, SHADE_RAYS> directions = [] {
        std::array<Vector3, SHADE_RAYS> out{};
        for (int i = 0; i < SHADE_RAYS; ++i) {
            const float u = (static_cast<float>(i) + 0.5f) / SHADE_RAYS;
            const float phi = static_cast<float>(i) * 2.39996323f;
            const float r = std::sqrt(u);
            out[static_cast<std::size_t>(i)] = {r * std::cos(phi), r * std::sin(phi), std::sqrt(1.0f - u)};
        }
        return out;
    }();
    return directions;
}

// Two directions along a surface with this normal.
void Tangents(Vector3 normal, Vector3& first, Vector3& second) {
    if (std::fabs(normal.y) > 0.5f) {
        first = Vector3::Right();
        second = Vector3::Cross(normal, first).Normalized();
        return;
    }
    first = Vector3::Cross(Vector3::Up(), normal).Normalized();
    second = Vector3::Cross(normal, first).Normalized();
}

Box Encapsulate(Box a, const Box& b) {
    a.min = {std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)};
    a.max = {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)};
    return a;
}

float Axis(Vector3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The distances along a ray (origin, one over its direction) where it enters and leaves a box.
bool Crosses(const Box& box, Vector3 origin, Vector3 inverse, float length) {
    float enter = -1e30f, leave = 1e30f;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Axis(origin, axis), inv = Axis(inverse, axis);
        float t0 = (Axis(box.min, axis) - o) * inv, t1 = (Axis(box.max, axis) - o) * inv;
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
    }
    // A ray that starts on a face and leaves through it is not stopped by that box.
    return enter <= leave && leave > 1e-4f && enter < length;
}

Vector3 Inverse(Vector3 direction) {
    const auto inv = [](float d) { return 1.0f / (std::fabs(d) < 1e-12f ? (d < 0 ? -1e-12f : 1e-12f) : d); };
    return {inv(direction.x), inv(direction.y), inv(direction.z)};
}

// The cosine and sine of a turn about the vertical; quarter turns (as the doors and most
// furniture stand) exactly, since a cosine a hair off zero would move a vertex off its surface.
// Returns whether it is a quarter turn.
bool YawTurn(float degrees, float& cosine, float& sine) {
    const float quarters = degrees / 90.0f;
    if (quarters == std::round(quarters)) {
        static constexpr float COS[4] = {1, 0, -1, 0}, SIN[4] = {0, 1, 0, -1};
        const int turn = ((static_cast<int>(quarters) % 4) + 4) % 4;
        cosine = COS[turn];
        sine = SIN[turn];
        return true;
    }
    const float r = degrees * PI / 180.0f;
    cosine = std::cos(r);
    sine = std::sin(r);
    return false;
}

}  // namespace

void LightBaker::AddOccluder(const Box& box, Vector3 pivot, float yawDegrees) {
    Occluder occluder;
    occluder.local = box;
    occluder.pivot = pivot;
    const bool quarter = YawTurn(yawDegrees, occluder.cosYaw, occluder.sinYaw);
    // As LevelGeometry turns boxes: a yaw of 90 turns +z onto +x.
    const auto turned = [&](Vector3 p) {
        const Vector3 d = p - pivot;
        return pivot + Vector3{d.x * occluder.cosYaw + d.z * occluder.sinYaw, d.y,
                               -d.x * occluder.sinYaw + d.z * occluder.cosYaw};
    };
    if (occluder.cosYaw == 1.0f) {
        occluder.bounds = box;
    } else {
        bool first = true;
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p = turned({corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                      corner & 4 ? box.max.z : box.min.z});
            occluder.bounds = first ? Box{p, p} : Encapsulate(occluder.bounds, Box{p, p});
            first = false;
        }
    }
    // A quarter turn keeps the box square to the axes: kept as the box it turns into, which is
    // quicker to test.
    if (quarter) {
        occluder.local = occluder.bounds;
        occluder.cosYaw = 1.0f;
        occluder.sinYaw = 0.0f;
    }
    occluders.push_back(occluder);
}

void LightBaker::Queue(engine::Mesh& mesh, std::vector<int> groups, Vector3 offset, float yawDegrees) {
    Job job{&mesh, std::move(groups), offset, 1.0f, 0.0f, {}};
    YawTurn(yawDegrees, job.cosYaw, job.sinYaw);
    jobs.push_back(std::move(job));
}

void LightBaker::BuildTree() {
    order.resize(occluders.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    nodes.clear();
    if (!occluders.empty()) BuildNode(0, static_cast<std::uint32_t>(order.size()));
}

std::uint32_t LightBaker::BuildNode(std::uint32_t first, std::uint32_t count) {
    const std::uint32_t index = static_cast<std::uint32_t>(nodes.size());
    nodes.emplace_back();
    Box bounds = occluders[order[first]].bounds;
    for (std::uint32_t i = first + 1; i < first + count; ++i) bounds = Encapsulate(bounds, occluders[order[i]].bounds);
    nodes[index].bounds = bounds;
    if (count <= LEAF_SIZE) {
        nodes[index].first = first;
        nodes[index].count = count;
        return index;
    }
    // Halved along the longest side by the boxes' centres; ties broken by index, so the tree is
    // the same whatever the sort does with equal keys.
    const Vector3 size = bounds.max - bounds.min;
    const int axis = size.x >= size.y && size.x >= size.z ? 0 : size.y >= size.z ? 1 : 2;
    const auto centre = [&](std::uint32_t o) {
        return Axis(occluders[o].bounds.min, axis) + Axis(occluders[o].bounds.max, axis);
    };
    std::sort(order.begin() + first, order.begin() + first + count, [&](std::uint32_t a, std::uint32_t b) {
        const float ca = centre(a), cb = centre(b);
        return ca != cb ? ca < cb : a < b;
    });
    const std::uint32_t half = count / 2;
    const std::uint32_t left = BuildNode(first, half);
    const std::uint32_t right = BuildNode(first + half, count - half);
    nodes[index].left = left;
    nodes[index].right = right;
    return index;
}

template <class EntersBox, class HitsOccluder>
bool LightBaker::AnyOccluder(const EntersBox& entersBox, const HitsOccluder& hitsOccluder) const {
    if (nodes.empty()) return false;
    std::array<std::uint32_t, 64> stack{};
    std::size_t depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const Node& node = nodes[stack[--depth]];
        if (!entersBox(node.bounds)) continue;
        if (node.count == 0) {
            stack[depth++] = node.left;
            stack[depth++] = node.right;
            continue;
        }
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
            if (hitsOccluder(occluders[order[i]])) return true;
        }
    }
    return false;
}

bool LightBaker::Blocked(Vector3 origin, Vector3 direction, float length) const {
    const Vector3 inverse = Inverse(direction);
    return AnyOccluder([&](const Box& box) { return Crosses(box, origin, inverse, length); },
                       [&](const Occluder& o) {
                           if (o.sinYaw == 0.0f) return Crosses(o.local, origin, inverse, length);
                           // Into the box's own frame: turned back about its pivot.
                           const auto back = [&](Vector3 v) {
                               return Vector3{v.x * o.cosYaw - v.z * o.sinYaw, v.y, v.x * o.sinYaw + v.z * o.cosYaw};
                           };
                           return Crosses(o.local, o.pivot + back(origin - o.pivot), Inverse(back(direction)), length);
                       });
}

bool LightBaker::Inside(Vector3 point) const {
    // On a face counts as inside: a floor's edge runs along the seam of two walls back to back,
    // where every ray would start inside one of them.
    constexpr float margin = -1e-3f;
    const auto within = [&](const Box& b, Vector3 p) {
        return p.x > b.min.x + margin && p.y > b.min.y + margin && p.z > b.min.z + margin && p.x < b.max.x - margin &&
               p.y < b.max.y - margin && p.z < b.max.z - margin;
    };
    return AnyOccluder([&](const Box& box) { return within(box, point); },
                       [&](const Occluder& o) {
                           if (!within(o.bounds, point)) return false;
                           if (o.sinYaw == 0.0f) return true;
                           const Vector3 d = point - o.pivot;
                           return within(o.local, o.pivot + Vector3{d.x * o.cosYaw - d.z * o.sinYaw, d.y,
                                                                    d.x * o.sinYaw + d.z * o.cosYaw});
                       });
}

Vector3 LightBaker::SamplePoint(Vector3 vertex, Vector3 normal, Vector3 inward) const {
    const Vector3 off = vertex + normal * OFF_SURFACE;
    if (!Inside(off)) return off;
    Vector3 first, second;
    Tangents(normal, first, second);
    const std::vector<Vector3> ways = inward.SqrMagnitude() > 0.0f
                                          ? std::vector<Vector3>{inward}
                                          : std::vector<Vector3>{first, first * -1.0f, second, second * -1.0f};
    for (const float step : {0.12f, 0.3f, 0.5f}) {
        for (const Vector3& along : ways) {
            const Vector3 moved = off + along * step;
            if (!Inside(moved)) return moved;
        }
    }
    return off;  // deep inside a solid: it stays dark, and nobody sees it
}

Color LightBaker::LightAt(Vector3 vertex, Vector3 normal, Vector3 inward, const std::vector<int>& groups) const {
    normal = normal.Normalized();
    const Vector3 point = SamplePoint(vertex, normal, inward);
    // The ambient share: the rays of the hemisphere that meet nothing within reach.
    Vector3 first, second;
    Tangents(normal, first, second);
    int open = 0;
    for (const Vector3& d : HemisphereDirections()) {
        const Vector3 direction = (first * d.x + second * d.y + normal * d.z).Normalized();
        if (!Blocked(point, direction, SHADE_REACH)) ++open;
    }
    const float ambient = static_cast<float>(open) / SHADE_RAYS;

    // Each lamp as the game's shader lights a surface (GlRenderBackend's Arriving), times the
    // share of its tube the point sees.
    Vector3 light = Vector3::Zero();
    for (const Lamp& lamp : lamps) {
        if (std::find(groups.begin(), groups.end(), lamp.group) == groups.end()) continue;
        const Vector3 offset = lamp.position - point;
        const float squared = offset.SqrMagnitude(), rangeSquared = lamp.range * lamp.range;
        if (squared >= rangeSquared) continue;
        const float distance = std::sqrt(std::max(squared, 1e-8f));
        const float facing = Vector3::Dot(normal, offset * (1.0f / distance));
        if (facing <= 0.0f) continue;
        const float x2 = squared / rangeSquared, window = 1.0f - x2;
        const float arriving = window * window / (1.0f + 4.0f * x2) * facing;
        int seen = 0, samples = 0;
        for (const float along : {-1.0f, 0.0f, 1.0f}) {
            if (lamp.tubeHalfLength <= 0.0f && along != 0.0f) continue;
            ++samples;
            const Vector3 toSample = lamp.position + Vector3{along * lamp.tubeHalfLength, 0, 0} - point;
            const float length = toSample.Magnitude();
            if (length < 1e-4f || !Blocked(point, toSample * (1.0f / length), length - 0.02f)) ++seen;
        }
        light += lamp.color * (arriving * static_cast<float>(seen) / static_cast<float>(samples));
    }
    // The shade over the lamps' light, as the game lays it over the lights it adds.
    light = light * (1.0f - engine::Mesh::SHADE_ON_LIGHTS * (1.0f - ambient));
    return {light.x, light.y, light.z, ambient};
}

std::size_t LightBaker::BakeAll(unsigned threads) {
    BuildTree();
    struct Work {
        Job* job;
        std::size_t vertex;
    };
    std::vector<Work> work;
    for (Job& job : jobs) {
        engine::Mesh& mesh = *job.mesh;
        mesh.BakedLight.assign(mesh.Vertices.size(), Color{0, 0, 0, 1});
        mesh.Normals = mesh.DrawnNormals();
        // Into its own surface from each vertex: towards the middle of the triangles it is a
        // corner of (nothing for a vertex in the middle of a face, whose neighbours surround it).
        std::vector<Vector3> towards(mesh.Vertices.size(), Vector3::Zero());
        for (std::size_t t = 0; t + 2 < mesh.Triangles.size(); t += 3) {
            for (int corner = 0; corner < 3; ++corner) {
                const std::uint32_t at = mesh.Triangles[t + static_cast<std::size_t>(corner)];
                const Vector3 centre = (mesh.Vertices[mesh.Triangles[t]] + mesh.Vertices[mesh.Triangles[t + 1]] +
                                        mesh.Vertices[mesh.Triangles[t + 2]]) *
                                       (1.0f / 3.0f);
                towards[at] += centre - mesh.Vertices[at];
            }
        }
        job.inward.resize(mesh.Vertices.size());
        for (std::size_t v = 0; v < mesh.Vertices.size(); ++v) {
            const Vector3 n = mesh.Normals[v].Normalized();
            const Vector3 along = towards[v] - n * Vector3::Dot(towards[v], n);
            job.inward[v] = along.Magnitude() > 0.05f ? along.Normalized() : Vector3::Zero();
            work.push_back({&job, v});
        }
    }
    constexpr std::size_t CHUNK = 256;
    std::atomic<std::size_t> next{0};
    const auto run = [&] {
        for (;;) {
            const std::size_t start = next.fetch_add(CHUNK);
            if (start >= work.size()) return;
            for (std::size_t i = start; i < std::min(work.size(), start + CHUNK); ++i) {
                engine::Mesh& mesh = *work[i].job->mesh;
                const std::size_t v = work[i].vertex;
                const Job& job = *work[i].job;
                mesh.BakedLight[v] = LightAt(job.Turned(mesh.Vertices[v]) + job.offset, job.Turned(mesh.Normals[v]),
                                             job.Turned(job.inward[v]), job.groups);
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < std::max(1u, threads); ++t) pool.emplace_back(run);
    run();
    for (std::thread& thread : pool) thread.join();
    jobs.clear();
    return work.size();
}

}  // namespace tools
