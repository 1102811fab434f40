/*
 * Generates simple solids and flat shapes as indexed triangle meshes with normals and texture
 * coordinates. Each shape function fills a fresh Builder: vertices go in first, triangles then
 * refer to them by the returned or computed index, and Finish names the mesh and settles its
 * bounds. Corners are shared where the surface is smooth or flat and repeated where the normal or
 * texture coordinate must differ. Counts too small to enclose a shape are raised to a workable
 * minimum.
 */
#include "engine/render/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

namespace {

// Collects vertices and triangles; every triangle is wound to face `outward`, so shapes cannot
// come out inside-out whatever order their corners are listed in.
struct Builder {
    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();

    // Grows the three arrays together, so each vertex has a normal and a texture coordinate, and
    // returns the index that Triangle expects.
    std::uint32_t Vertex(Vector3 position, Vector3 normal, Vector2 uv) {
        mesh->Vertices.push_back(position);
        mesh->Normals.push_back(normal);
        mesh->Uv.push_back(uv);
        return static_cast<std::uint32_t>(mesh->Vertices.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, Vector3 outward) {
        const auto& v = mesh->Vertices;
        // The cross product points out of the front face. If it opposes `outward`, swapping two
        // corners reverses the winding; a dot product of exactly zero leaves the order as given.
        // All three indices must already exist, since their positions are read here.
        if (Vector3::Dot(Vector3::Cross(v[b] - v[a], v[c] - v[a]), outward) < 0) std::swap(b, c);
        mesh->Triangles.insert(mesh->Triangles.end(), {a, b, c});
    }

    // A flat rectangle from its centre, its normal and half-extents along two axes in its plane.
    void Face(Vector3 center, Vector3 normal, Vector3 halfU, Vector3 halfV) {
        // Corners run bottom-left, top-left, top-right, bottom-right as seen with halfU to the
        // right and halfV up. Both triangles share the diagonal from a to c.
        const std::uint32_t a = Vertex(center - halfU - halfV, normal, {0, 0});
        const std::uint32_t b = Vertex(center - halfU + halfV, normal, {0, 1});
        const std::uint32_t c = Vertex(center + halfU + halfV, normal, {1, 1});
        const std::uint32_t d = Vertex(center + halfU - halfV, normal, {1, 0});
        Triangle(a, b, c, normal);
        Triangle(a, c, d, normal);
    }

    // The same rectangle as a grid of cells no wider than `cellSize`, sharing their corners.
    void Face(Vector3 center, Vector3 normal, Vector3 halfU, Vector3 halfV, float cellSize) {
        if (cellSize <= 0.0f) {
            Face(center, normal, halfU, halfV);
            return;
        }
        const auto cells = [&](Vector3 half) {
            // Half-extents are doubled to get the full side. A side of 2.2 with cells of 0.5 gives
            // 4.4, so 5 cells of 0.44 each. The small subtraction stops rounding error from adding
            // a cell: 4.0001 still gives 4. A side of no length still gets one cell.
            return std::max(1, static_cast<int>(std::ceil(2.0f * half.Magnitude() / cellSize - 1e-3f)));
        };
        const int across = cells(halfU), up = cells(halfV);
        const std::uint32_t first = static_cast<std::uint32_t>(mesh->Vertices.size());
        for (int i = 0; i <= across; ++i) {
            for (int j = 0; j <= up; ++j) {
                const float u = static_cast<float>(i) / static_cast<float>(across),
                            v = static_cast<float>(j) / static_cast<float>(up);
                Vertex(center + halfU * (2.0f * u - 1.0f) + halfV * (2.0f * v - 1.0f), normal, {u, v});
            }
        }
        // Vertices were added column by column, up + 1 to a column, so with up = 3 the corner (1,
        // 0) is first + 4. Counting from `first` lets several faces share one mesh.
        const auto at = [&](int i, int j) { return first + static_cast<std::uint32_t>(i * (up + 1) + j); };
        for (int i = 0; i < across; ++i) {
            for (int j = 0; j < up; ++j) {
                Triangle(at(i, j), at(i, j + 1), at(i + 1, j + 1), normal);
                Triangle(at(i, j), at(i + 1, j + 1), at(i + 1, j), normal);
            }
        }
    }

    // An axis-aligned box of faces around a centre.
    void BoxFaces(Vector3 center, Vector3 half, float cellSize = 0.0f) {
        // Each face gets its own vertices, so edges stay sharp: an uncut box has 24 vertices and
        // 12 triangles. Opposite faces flip halfU to keep their right-hand side right.
        const Vector3 x{half.x, 0, 0}, y{0, half.y, 0}, z{0, 0, half.z};
        // halfU is the face's right as seen from outside, so pictures are never mirrored.
        Face(center + x, Vector3::Right(), z, y, cellSize);
        Face(center - x, Vector3::Left(), -z, y, cellSize);
        Face(center + y, Vector3::Up(), x, z, cellSize);
        Face(center - y, Vector3::Down(), -x, z, cellSize);
        Face(center + z, Vector3::Forward(), -x, y, cellSize);
        Face(center - z, Vector3::Back(), x, y, cellSize);
    }

    std::shared_ptr<Mesh> Finish(const char* name) {
        mesh->Name = name;
        // The vertices were pushed straight into the arrays, so the bounds are still empty until
        // this call.
        mesh->MarkChanged();
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
    Builder builder;
    builder.BoxFaces(Vector3::Zero(), size * 0.5f);
    return builder.Finish("Box");
}

std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size, float cellSize) {
    Builder builder;
    // A cell size of zero or less gives the same uncut faces as the other overload.
    builder.BoxFaces(Vector3::Zero(), size * 0.5f, cellSize);
    return builder.Finish("Box");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int segmentsX, int segmentsZ) {
    // At least one segment each way, which also keeps the divisions below from dividing by zero.
    segmentsX = std::max(1, segmentsX);
    segmentsZ = std::max(1, segmentsZ);
    Builder builder;
    for (int iz = 0; iz <= segmentsZ; ++iz) {
        for (int ix = 0; ix <= segmentsX; ++ix) {
            const float u = static_cast<float>(ix) / static_cast<float>(segmentsX);
            const float v = static_cast<float>(iz) / static_cast<float>(segmentsZ);
            builder.Vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, Vector3::Up(), {u, v});
        }
    }
    // Rows run along x with segmentsX + 1 vertices each: with two segments, corner (1, 1) is index
    // 4.
    const auto at = [&](int ix, int iz) { return static_cast<std::uint32_t>(iz * (segmentsX + 1) + ix); };
    for (int iz = 0; iz < segmentsZ; ++iz) {
        for (int ix = 0; ix < segmentsX; ++ix) {
            builder.Triangle(at(ix, iz), at(ix, iz + 1), at(ix + 1, iz + 1), Vector3::Up());
            builder.Triangle(at(ix, iz), at(ix + 1, iz + 1), at(ix + 1, iz), Vector3::Up());
        }
    }
    return builder.Finish("Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    Builder builder;
    // With +x as the face's right and +y as its up, the picture stands upright and unmirrored for
    // a viewer looking along +z.
    builder.Face(Vector3::Zero(), Vector3::Back(), {width * 0.5f, 0, 0}, {0, height * 0.5f, 0});
    return builder.Finish("Quad");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    // Three is the fewest that encloses a volume. With two, d0 and d1 would be opposite and their
    // sum, used as the outward direction, would vanish.
    segments = std::max(3, segments);
    Builder builder;
    const float half = height * 0.5f;
    const std::uint32_t topCenter = builder.Vertex({0, half, 0}, Vector3::Up(), {0.5f, 0.5f});
    const std::uint32_t bottomCenter = builder.Vertex({0, -half, 0}, Vector3::Down(), {0.5f, 0.5f});
    for (int i = 0; i < segments; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(segments);
        // The last slice ends at exactly 1 instead of wrapping to 0, so the texture does not run
        // backwards across the seam.
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        const Vector3 d0{std::sin(t0 * 2 * PI), 0, std::cos(t0 * 2 * PI)};
        const Vector3 d1{std::sin(t1 * 2 * PI), 0, std::cos(t1 * 2 * PI)};
        // Each slice adds its own four side vertices. Neighbouring slices repeat the same radial
        // normal where they meet, which makes the side look round without shared indices.
        const std::uint32_t a = builder.Vertex(d0 * radius + Vector3{0, -half, 0}, d0, {t0, 0});
        const std::uint32_t b = builder.Vertex(d0 * radius + Vector3{0, half, 0}, d0, {t0, 1});
        const std::uint32_t c = builder.Vertex(d1 * radius + Vector3{0, half, 0}, d1, {t1, 1});
        const std::uint32_t d = builder.Vertex(d1 * radius + Vector3{0, -half, 0}, d1, {t1, 0});
        const Vector3 outward = (d0 + d1).Normalized();
        builder.Triangle(a, b, c, outward);
        builder.Triangle(a, c, d, outward);
        const auto capUv = [](Vector3 dir) { return Vector2{0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f}; };
        // The rim is repeated for the caps because their normals point straight up or down. With
        // the two centres, 24 segments make 2 + 24 * 8 = 194 vertices and 96 triangles.
        const std::uint32_t topA = builder.Vertex(d0 * radius + Vector3{0, half, 0}, Vector3::Up(), capUv(d0));
        const std::uint32_t topB = builder.Vertex(d1 * radius + Vector3{0, half, 0}, Vector3::Up(), capUv(d1));
        builder.Triangle(topCenter, topA, topB, Vector3::Up());
        const std::uint32_t bottomA = builder.Vertex(d0 * radius + Vector3{0, -half, 0}, Vector3::Down(), capUv(d0));
        const std::uint32_t bottomB = builder.Vertex(d1 * radius + Vector3{0, -half, 0}, Vector3::Down(), capUv(d1));
        builder.Triangle(bottomCenter, bottomA, bottomB, Vector3::Down());
    }
    return builder.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    segments = std::max(3, segments);
    // With a single ring both pole tests below would apply to the same band and no triangle would
    // be left.
    rings = std::max(2, rings);
    Builder builder;
    for (int ring = 0; ring <= rings; ++ring) {
        const float v = static_cast<float>(ring) / static_cast<float>(rings);
        const float polar = v * PI;  // 0 at the bottom pole
        // One extra column repeats the first position with u = 1, closing the texture seam. The
        // defaults of 24 and 16 give 25 * 17 = 425 vertices.
        for (int i = 0; i <= segments; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(segments);
            const Vector3 dir{std::sin(polar) * std::sin(u * 2 * PI), -std::cos(polar),
                              std::sin(polar) * std::cos(u * 2 * PI)};
            builder.Vertex(dir * radius, dir, {u, v});
        }
    }
    const auto at = [&](int i, int ring) { return static_cast<std::uint32_t>(ring * (segments + 1) + i); };
    const auto& vertices = builder.mesh->Vertices;
    for (int ring = 0; ring < rings; ++ring) {
        for (int i = 0; i < segments; ++i) {
            const std::uint32_t a = at(i, ring), b = at(i, ring + 1), c = at(i + 1, ring + 1), d = at(i + 1, ring);
            // The sphere is centred on the origin, so the mean of a patch's corners points
            // outward.
            const Vector3 outward = (vertices[a] + vertices[b] + vertices[c] + vertices[d]) * 0.25f;
            // The pole rows collapse one corner of the band; skip the triangle that has no area.
            if (ring != 0) builder.Triangle(a, c, d, outward);
            if (ring != rings - 1) builder.Triangle(a, b, c, outward);
        }
    }
    return builder.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Stairs(float width, float stepHeight, float stepDepth, int steps) {
    steps = std::max(1, steps);
    Builder builder;
    for (int i = 0; i < steps; ++i) {
        // Each step is a full box down to y = 0. With height 0.2 and depth 0.3, the third step (i
        // = 2) is 0.6 tall, centred at y = 0.3, and spans z from 0.6 to 0.9.
        const float height = stepHeight * static_cast<float>(i + 1);
        builder.BoxFaces({0, height * 0.5f, stepDepth * (static_cast<float>(i) + 0.5f)},
                         {width * 0.5f, height * 0.5f, stepDepth * 0.5f});
    }
    return builder.Finish("Stairs");
}

}  // namespace engine
