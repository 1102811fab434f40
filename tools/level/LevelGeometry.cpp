#include "tools/level/LevelGeometry.h"

#include <algorithm>
#include <cmath>

#include "tools/level/LightBaker.h"

namespace tools {

using engine::Vector2;
using engine::Vector3;

void MeshBucket::Face(Vector3 center, Vector3 normal, Vector3 halfU, Vector3 halfV, float metresPerTile) {
    const auto uvOf = [&](Vector3 p) {
        if (picture) {
            // The picture across the face, its first row (the top of the picture) at the top.
            const Vector3 size = picture->max - picture->min, at = p - picture->min;
            const float down = (picture->max.y - p.y) / size.y;
            if (std::fabs(normal.y) > 0.5f) return Vector2{at.x / size.x, at.z / size.z};
            if (std::fabs(normal.x) > 0.5f) return Vector2{at.z / size.z, down};
            return Vector2{at.x / size.x, down};
        }
        // Project along the normal's main axis; the picture's up follows the world's up on walls.
        const float k = 1.0f / metresPerTile;
        if (std::fabs(normal.y) > 0.5f) return Vector2{p.x * k, p.z * k};
        if (std::fabs(normal.x) > 0.5f) return Vector2{p.z * k, p.y * k};
        return Vector2{p.x * k, p.y * k};
    };
    const auto vertex = [&](Vector3 p) {
        mesh.Vertices.push_back(p);
        mesh.Normals.push_back(normal);
        mesh.Uv.push_back(uvOf(p));
        return static_cast<std::uint32_t>(mesh.Vertices.size() - 1);
    };
    // A grid of cells no wider than `cellSize` (one cell when it is 0), sharing their corners.
    const auto cells = [&](Vector3 half) {
        if (cellSize <= 0.0f) return 1;
        return std::max(1, static_cast<int>(std::ceil(2.0f * half.Magnitude() / cellSize - 1e-3f)));
    };
    const int across = cells(halfU), up = cells(halfV);
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.Vertices.size());
    for (int i = 0; i <= across; ++i) {
        for (int j = 0; j <= up; ++j) {
            const float u = 2.0f * static_cast<float>(i) / static_cast<float>(across) - 1.0f;
            const float v = 2.0f * static_cast<float>(j) / static_cast<float>(up) - 1.0f;
            vertex(center + halfU * u + halfV * v);
        }
    }
    const auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(i * (up + 1) + j); };
    const auto triangle = [&](std::uint32_t i, std::uint32_t j, std::uint32_t k) {
        const auto& v = mesh.Vertices;
        // Front faces wind so that the cross product of the first two edges points outward.
        if (Vector3::Dot(Vector3::Cross(v[j] - v[i], v[k] - v[i]), normal) < 0) std::swap(j, k);
        mesh.Triangles.insert(mesh.Triangles.end(), {i, j, k});
    };
    for (int i = 0; i < across; ++i) {
        for (int j = 0; j < up; ++j) {
            triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1));
            triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j));
        }
    }
}

void MeshBucket::AddPicture(const Box& box, unsigned faces) {
    picture = &box;
    AddBox(box, 1.0f, faces);
    picture = nullptr;
}

void MeshBucket::AddBox(const Box& box, float metresPerTile, unsigned faces) {
    const Vector3 c = (box.min + box.max) * 0.5f, h = (box.max - box.min) * 0.5f;
    if (h.x <= 0 || h.y <= 0 || h.z <= 0) return;
    if (shade) shade->AddOccluder({box.min + shadeOffset, box.max + shadeOffset});
    const Vector3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    if (faces & FACE_XPOS) Face(c + x, Vector3::Right(), z, y, metresPerTile);
    if (faces & FACE_XNEG) Face(c - x, Vector3::Left(), z, y, metresPerTile);
    if (faces & FACE_YPOS) Face(c + y, Vector3::Up(), x, z, metresPerTile);
    if (faces & FACE_YNEG) Face(c - y, Vector3::Down(), x, z, metresPerTile);
    if (faces & FACE_ZPOS) Face(c + z, Vector3::Forward(), x, y, metresPerTile);
    if (faces & FACE_ZNEG) Face(c - z, Vector3::Back(), x, y, metresPerTile);
}

void MeshBucket::AddTurnedBox(const Box& box, Vector3 pivot, float yawDegrees, float metresPerTile, bool asPicture) {
    const std::size_t first = mesh.Vertices.size();
    LightBaker* const turnedShade = shade;
    if (shade) shade->AddOccluder({box.min + shadeOffset, box.max + shadeOffset}, pivot + shadeOffset, yawDegrees);
    shade = nullptr;  // the box as it stands, not before its turn
    if (asPicture)
        AddPicture(box);
    else
        AddBox(box, metresPerTile);
    shade = turnedShade;
    const float r = yawDegrees * 3.14159265f / 180.0f, cs = std::cos(r), sn = std::sin(r);
    // A yaw of 90 turns +z onto +x, as the game's rotations do.
    const auto turn = [&](Vector3 v) { return Vector3{v.x * cs + v.z * sn, v.y, -v.x * sn + v.z * cs}; };
    for (std::size_t i = first; i < mesh.Vertices.size(); ++i) {
        mesh.Vertices[i] = pivot + turn(mesh.Vertices[i] - pivot);
        mesh.Normals[i] = turn(mesh.Normals[i]);
    }
}

std::vector<Box> CutWall(bool alongX, float a, float b, float across0, float across1, float bottom, float top,
                         std::vector<Opening> openings) {
    std::sort(openings.begin(), openings.end(), [](const Opening& l, const Opening& r) { return l.from < r.from; });
    std::vector<Box> pieces;
    const auto piece = [&](float from, float to, float y0, float y1) {
        if (to - from < 0.001f || y1 - y0 < 0.001f) return;
        pieces.push_back(alongX ? Box{{from, y0, across0}, {to, y1, across1}}
                                : Box{{across0, y0, from}, {across1, y1, to}});
    };
    float at = a;
    for (const Opening& o : openings) {
        const float from = std::max(o.from, at), to = std::min(o.to, b);
        if (to <= from) continue;
        piece(at, from, bottom, top);
        piece(from, to, bottom + o.height, top);
        at = to;
    }
    piece(at, b, bottom, top);
    return pieces;
}

constexpr float STAIR_SLAB = 0.25f;

std::vector<Box> Flight(float x0, float x1, float startZ, int direction, float bottomY, float topY, int steps,
                        float baseY) {
    std::vector<Box> boxes;
    const float rise = (topY - bottomY) / static_cast<float>(steps), tread = 0.3f;
    for (int i = 0; i < steps; ++i) {
        const float z0 = startZ + static_cast<float>(direction) * tread * static_cast<float>(i);
        const float z1 = z0 + static_cast<float>(direction) * tread;
        const float y = bottomY + rise * static_cast<float>(i + 1);
        // A step is as deep as a stair's slab, not solid to the floor below: the flight under
        // this one keeps its headroom (a walker of 2 m fits under the landing edge).
        boxes.push_back({{x0, std::max(baseY, y - rise - STAIR_SLAB), std::min(z0, z1)}, {x1, y, std::max(z0, z1)}});
    }
    return boxes;
}

}  // namespace tools
