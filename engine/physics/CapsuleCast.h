#pragma once

#include <LinearMath/btVector3.h>

namespace engine {

// The body's sweep against level triangles, worked out directly from the capsule's core segment
// (a sphere is a segment of no length) instead of through a general convex solver: a walking
// body meets a few triangles of the level's meshes every physics step, and this is the part of
// the step that costs.

// How near the segment comes to the triangle, and the direction that leads from the triangle to
// the segment there. A segment through the triangle is at distance 0, its direction then the
// face normal on the side that `motion` comes from (what stops a move further in).
struct SegmentTriangleGap {
    btScalar Distance = 0;
    btVector3 Normal{0, 1, 0};
};
SegmentTriangleGap ClosestApproach(const btVector3& a, const btVector3& b, const btVector3* triangle,
                                   const btVector3& motion);

// Moves the capsule (segment a..b, `radius`) along `motion` towards the triangle and finds the
// share of the motion it can go before it touches. It steps forward by the gap over the closing
// speed until within CONTACT_DISTANCE, as conservative advancement does, so a contact counts the
// same here as in the other sweeps (the boxes of doors go through the general solver). False when
// it never gets there within the motion, or moves away or along the triangle.
constexpr btScalar CONTACT_DISTANCE = 0.001f;
bool CapsuleCastTriangle(const btVector3& a, const btVector3& b, btScalar radius, const btVector3& motion,
                         const btVector3* triangle, btScalar& fraction, btVector3& normal);

}  // namespace engine
