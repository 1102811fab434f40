#include "engine/physics/CapsuleCast.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr btScalar PARALLEL = 1e-12f;
// Closer than this the direction between the closest points means nothing: the segment is
// taken to cross the triangle.
constexpr btScalar TOUCHING = 1e-6f;
// Steps of the advance before it gives up on a grazing approach.
constexpr int MAX_ADVANCES = 64;
// A closing speed at or below this is none (the motion runs along or away from the triangle).
constexpr btScalar NO_CLOSING = 1.1920929e-07f;

// The closest points of segments p1..q1 and p2..q2; returns the squared distance.
btScalar ClosestOnSegments(const btVector3& p1, const btVector3& q1, const btVector3& p2, const btVector3& q2,
                           btVector3& onFirst, btVector3& onSecond) {
    const btVector3 d1 = q1 - p1;
    const btVector3 d2 = q2 - p2;
    const btVector3 r = p1 - p2;
    const btScalar a = d1.dot(d1);
    const btScalar e = d2.dot(d2);
    const btScalar f = d2.dot(r);
    btScalar s = 0;
    btScalar t = 0;
    if (a <= PARALLEL && e <= PARALLEL) {
        // both are points
    } else if (a <= PARALLEL) {
        t = std::clamp(f / e, btScalar(0), btScalar(1));
    } else {
        const btScalar c = d1.dot(r);
        if (e <= PARALLEL) {
            s = std::clamp(-c / a, btScalar(0), btScalar(1));
        } else {
            const btScalar b = d1.dot(d2);
            const btScalar denominator = a * e - b * b;
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : btScalar(0);
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, btScalar(0), btScalar(1));
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, btScalar(0), btScalar(1));
            }
        }
    }
    onFirst = p1 + d1 * s;
    onSecond = p2 + d2 * t;
    return (onFirst - onSecond).length2();
}

// Whether p, projected along the (unnormalised) face normal n, falls on the triangle.
bool OverFace(const btVector3& p, const btVector3* v, const btVector3& n) {
    return n.dot((v[1] - v[0]).cross(p - v[0])) >= 0 && n.dot((v[2] - v[1]).cross(p - v[1])) >= 0 &&
           n.dot((v[0] - v[2]).cross(p - v[2])) >= 0;
}

}  // namespace

SegmentTriangleGap ClosestApproach(const btVector3& a, const btVector3& b, const btVector3* triangle,
                                   const btVector3& motion) {
    SegmentTriangleGap gap;
    const btVector3 faceNormal = (triangle[1] - triangle[0]).cross(triangle[2] - triangle[0]);
    const btScalar faceLength = faceNormal.length();
    const bool hasFace = faceLength > PARALLEL;
    const btVector3 unitNormal = hasFace ? faceNormal / faceLength : btVector3(0, 0, 0);
    // The face side the motion comes from: what the segment meets moving on.
    const btVector3 facing = unitNormal.dot(motion) > 0 ? -unitNormal : unitNormal;

    btScalar best = SIMD_INFINITY;
    btVector3 onSegment(0, 0, 0);
    btVector3 onTriangle(0, 0, 0);
    bool faceContact = false;
    btVector3 faceSide(0, 1, 0);
    if (hasFace) {
        const btScalar da = unitNormal.dot(a - triangle[0]);
        const btScalar db = unitNormal.dot(b - triangle[0]);
        if ((da <= 0 && db >= 0) || (da >= 0 && db <= 0)) {
            const btScalar span = da - db;
            const btVector3 crossing = std::fabs(span) > PARALLEL ? a + (b - a) * (da / span) : a;
            if (OverFace(crossing, triangle, faceNormal)) {
                gap.Distance = 0;
                gap.Normal = facing;
                return gap;
            }
        }
        // Not crossing the plane, the segment is nearest it at an end; when that end lies over
        // the face nothing on the triangle can be nearer (a body standing on a floor).
        const bool aNearer = std::fabs(da) <= std::fabs(db);
        const btVector3& nearEnd = aNearer ? a : b;
        const btScalar nearHeight = aNearer ? da : db;
        if (OverFace(nearEnd, triangle, faceNormal)) {
            gap.Distance = std::fabs(nearHeight);
            gap.Normal = nearHeight >= 0 ? unitNormal : -unitNormal;
            return gap;
        }
        const btVector3& farEnd = aNearer ? b : a;
        const btScalar farHeight = aNearer ? db : da;
        if (OverFace(farEnd, triangle, faceNormal)) {
            best = std::fabs(farHeight);
            onSegment = farEnd;
            onTriangle = farEnd - unitNormal * farHeight;
            faceContact = true;
            faceSide = farHeight >= 0 ? unitNormal : -unitNormal;
        }
    }
    btScalar bestSquared = best < SIMD_INFINITY ? best * best : SIMD_INFINITY;
    for (int edge = 0; edge < 3; ++edge) {
        btVector3 p, q;
        const btScalar squared = ClosestOnSegments(a, b, triangle[edge], triangle[(edge + 1) % 3], p, q);
        if (squared < bestSquared) {
            bestSquared = squared;
            onSegment = p;
            onTriangle = q;
            faceContact = false;
        }
    }
    gap.Distance = std::sqrt(bestSquared);
    if (faceContact) {
        gap.Normal = faceSide;
    } else if (gap.Distance > TOUCHING) {
        gap.Normal = (onSegment - onTriangle) / gap.Distance;
    } else if (hasFace) {
        gap.Normal = facing;
    } else {
        gap.Normal = motion.length2() > PARALLEL ? -motion.normalized() : btVector3(0, 1, 0);
    }
    return gap;
}

bool CapsuleCastTriangle(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                         const btVector3* triangle, btScalar& fraction, btVector3& normal) {
    SegmentTriangleGap gap = ClosestApproach(a, b, triangle, motion);
    btScalar distance = gap.Distance - radius;
    if (-motion.dot(gap.Normal) <= NO_CLOSING) return false;
    btScalar travelled = 0;
    for (int advance = 0; distance > CONTACT_DISTANCE; ++advance) {
        const btScalar closing = -motion.dot(gap.Normal);
        if (closing <= NO_CLOSING || advance >= MAX_ADVANCES) return false;
        const btScalar next = travelled + distance / closing;
        if (next > 1 || next <= travelled) return false;
        travelled = next;
        const btVector3 shift = motion * travelled;
        gap = ClosestApproach(a + shift, b + shift, triangle, motion);
        distance = gap.Distance - radius;
    }
    fraction = travelled;
    normal = gap.Normal;
    return true;
}

}  // namespace engine
