#pragma once

#include <cmath>

#include "tools/common/Rng.h"

namespace tools {

template <class Bump>
MeshWriter Loft(const std::vector<Ring>& rings, int sides, bool alongZ, Bump bump, std::uint64_t seed) {
    MeshWriter mesh;
    Rng rng(seed);
    const double pi = 3.14159265358979323846;
    std::vector<std::vector<int>> ringVertices;
    for (std::size_t r = 0; r < rings.size(); ++r) {
        const Ring& ring = rings[r];
        const double t = rings.size() > 1 ? static_cast<double>(r) / static_cast<double>(rings.size() - 1) : 0.0;
        std::vector<int> ids;
        for (int s = 0; s < sides; ++s) {
            const double angle = 2.0 * pi * s / sides;
            const double scale = bump(angle, t) * (1.0 + ring.roughness * rng.Range(-1.0, 1.0));
            const double a = std::cos(angle) * ring.radiusX * scale;
            const double b = std::sin(angle) * ring.radiusZ * scale;
            Point p = ring.centre;
            if (alongZ) {
                p[0] += a;
                p[1] += b;
            } else {
                p[0] += a;
                p[2] += b;
            }
            ids.push_back(mesh.AddVertex(p, static_cast<double>(s) / sides, t));
        }
        ringVertices.push_back(ids);
    }
    for (std::size_t r = 0; r + 1 < rings.size(); ++r) {
        Point mid;
        for (int k = 0; k < 3; ++k) mid[k] = 0.5 * (rings[r].centre[k] + rings[r + 1].centre[k]);
        for (int s = 0; s < sides; ++s) {
            const int n = (s + 1) % sides;
            const int a = ringVertices[r][static_cast<std::size_t>(s)];
            const int b = ringVertices[r][static_cast<std::size_t>(n)];
            const int c = ringVertices[r + 1][static_cast<std::size_t>(n)];
            const int d = ringVertices[r + 1][static_cast<std::size_t>(s)];
            mesh.AddTriangleFacing(a, b, c, mid);
            mesh.AddTriangleFacing(a, c, d, mid);
        }
    }
    // Caps: a fan round each end ring's centre, facing out along the limb.
    for (std::size_t end : {std::size_t{0}, rings.size() - 1}) {
        const Point centre = rings[end].centre;
        const Point neighbour = rings[end == 0 ? 1 : end - 1].centre;
        Point inside;
        for (int k = 0; k < 3; ++k) inside[k] = centre[k] + (neighbour[k] - centre[k]) * 0.5;
        // The hub takes its ring's texture row, so a face cap shows the skin flat, not a whorl.
        const int hub = mesh.AddVertex(centre, 0.5, end == 0 ? 0.0 : 1.0);
        for (int s = 0; s < sides; ++s) {
            const int n = (s + 1) % sides;
            mesh.AddTriangleFacing(hub, ringVertices[end][static_cast<std::size_t>(s)], ringVertices[end][static_cast<std::size_t>(n)], inside);
        }
    }
    return mesh;
}

}  // namespace tools
