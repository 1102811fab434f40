/*
 * Checks the arithmetic of walking along a list of corners: the distance left, the speed, the
 * length of a step, the move itself and the turn towards a direction. The functions take all they
 * need as arguments, so no engine or mesh is set up. Walk chains them into a whole journey,
 * feeding the speed, position and remaining corners of one step into the next, while the other
 * tests call them singly with values worked out by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/MathUtil.h"
#include "engine/nav/PathFollower.h"

using engine::PathFollower;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Walks a path the way the agent does, one fixed step at a time; returns the steps taken.
struct Walk {
    // The braking test fills position and corners by brace initialisation, so these two must stay
    // the first members, in this order.
    Vector3 position;
    std::vector<Vector3> corners;
    float speed = 0.0f;
    // Starts huge so that the first step replaces it. Keeping the minimum reveals a walk that came
    // too close to the end at some moment, not just where it halted.
    float closestToEnd = 1e9f;
    float fastest = 0.0f;

    int Run(const PathFollower::Motion& motion, float deltaTime, int maxSteps) {
        int steps = 0;
        for (; steps < maxSteps; ++steps) {
            const float remaining = PathFollower::RemainingDistance(position, corners);
            speed = PathFollower::NextSpeed(speed, remaining, motion, deltaTime);
            const float step = PathFollower::StepLength(speed, remaining, motion, deltaTime);
            // Leaves before the counter rises, so a result equal to maxSteps means the walk was
            // still moving when the limit ran out.
            if (step <= 0.0f) break;
            size_t passed = 0;
            position = PathFollower::Advance(position, corners, step, &passed);
            // Drops the corners just reached; left in the list, they would pull the next step back
            // towards them.
            corners.erase(corners.begin(), corners.begin() + static_cast<long>(passed));
            closestToEnd = std::min(closestToEnd, PathFollower::RemainingDistance(position, corners));
            fastest = std::max(fastest, speed);
        }
        return steps;
    }
};

TEST(PathFollowerTest, AdvanceFollowsTheCornersAndNeverPassesTheLast) {
    const std::vector<Vector3> corners = {{4, 0, 0}, {4, 0, 3}, {4, 2, 3}};
    struct Case {
        float distance;
        Vector3 expected;
        size_t passed;
    };
    // The legs are 4, 3 and 2 m long. A distance of 8 uses up 4 + 3 and leaves 1 m of the last
    // leg, giving (4, 1, 3) with two corners passed. Landing exactly on a corner, as 4 does,
    // counts as passing it, and 50 is cut off at the end.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, 0}, {2.5f, {2.5f, 0, 0}, 0}, {4.0f, {4, 0, 0}, 1},
        {5.0f, {4, 0, 1}, 1}, {8.0f, {4, 1, 3}, 2},    {50.0f, {4, 2, 3}, 3},
    };
    for (const Case& c : cases) {
        // No valid count for three corners, so a call that left the value unset would show.
        size_t passed = 99;
        const Vector3 at = PathFollower::Advance({0, 0, 0}, corners, c.distance, &passed);
        EXPECT_NEAR(Vector3::Distance(at, c.expected), 0.0f, 1e-5f) << "distance " << c.distance;
        EXPECT_EQ(passed, c.passed) << "distance " << c.distance;
    }
    EXPECT_FLOAT_EQ(PathFollower::RemainingDistance({0, 0, 0}, corners), 9.0f);
}

TEST(PathFollowerTest, SpeedRisesAtTheAccelerationUpToTheTopSpeed) {
    PathFollower::Motion motion;
    motion.Speed = 3.0f;
    motion.Acceleration = 2.0f;
    float speed = 0.0f;
    // Each half second adds 2 * 0.5 = 1 until the top speed of 3 holds. The 100 m remaining keep
    // braking out of it.
    const float expected[] = {1.0f, 2.0f, 3.0f, 3.0f};
    for (float e : expected) {
        speed = PathFollower::NextSpeed(speed, 100.0f, motion, 0.5f);
        EXPECT_FLOAT_EQ(speed, e);
    }
    // A paused frame changes nothing.
    EXPECT_FLOAT_EQ(PathFollower::NextSpeed(1.5f, 100.0f, motion, 0.0f), 1.5f);
}

TEST(PathFollowerTest, BrakingHaltsExactlyAtTheStoppingDistance) {
    struct Case {
        float stoppingDistance;
        bool autoBraking;
        float deltaTime;
    };
    const Case cases[] = {{0.0f, true, 1 / 60.0f},
                          {1.5f, true, 1 / 60.0f},
                          {0.0f, false, 1 / 30.0f},
                          {2.0f, false, 0.1f},
                          {0.5f, true, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stopping " << c.stoppingDistance << " braking " << c.autoBraking << " dt "
                                        << c.deltaTime);
        PathFollower::Motion motion;
        motion.Speed = 4.0f;
        motion.Acceleration = 8.0f;
        motion.StoppingDistance = c.stoppingDistance;
        motion.AutoBraking = c.autoBraking;
        // Two legs of 6 m with a right-angled corner: the halt must be measured along the path,
        // over 12 m, not in a straight line.
        Walk walk{{0, 0, 0}, {{6, 0, 0}, {6, 0, 6}}};
        const int steps = walk.Run(motion, c.deltaTime, 10000);
        ASSERT_LT(steps, 10000) << "never halted";
        EXPECT_NEAR(PathFollower::RemainingDistance(walk.position, walk.corners), c.stoppingDistance, 1e-3f);
        EXPECT_GE(walk.closestToEnd, c.stoppingDistance - 1e-3f) << "went past the stopping point";
        EXPECT_LE(walk.fastest, motion.Speed + 1e-5f);
        // Run stores the new speed before it tests the step, so the halting pass must itself have
        // brought the speed to zero.
        EXPECT_FLOAT_EQ(walk.speed, 0.0f);
    }
}

TEST(PathFollowerTest, AlreadyWithinTheStoppingDistanceStaysPut) {
    PathFollower::Motion motion;
    motion.StoppingDistance = 3.0f;
    // With 2.5 m left and a stopping distance of 3, the speed drops from 2 to 0 in one call
    // instead of braking gradually.
    EXPECT_FLOAT_EQ(PathFollower::NextSpeed(2.0f, 2.5f, motion, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(PathFollower::StepLength(2.0f, 2.5f, motion, 0.1f), 0.0f);
}

TEST(PathFollowerTest, TurningIsLimitedByTheAngularSpeedAndStaysUpright) {
    const Quaternion facingForward = Quaternion::Identity();
    // 90 degrees to the right (+x) at 120 degrees a second: 60 degrees after half a second.
    Quaternion turned = PathFollower::TurnTowards(facingForward, {1, 0, 0}, 120.0f, 0.5f);
    EXPECT_NEAR(turned.EulerAngles().y, 60.0f, 0.01f);
    turned = PathFollower::TurnTowards(turned, {1, 0, 0}, 120.0f, 0.5f);
    // Only 30 degrees were left of the 60 allowed, so the turn ends on the target instead of
    // swinging past it to 120.
    EXPECT_NEAR(turned.EulerAngles().y, 90.0f, 0.01f);
    // Walking up a ramp does not tip the body: only the horizontal part of the direction counts.
    const Quaternion uphill = PathFollower::TurnTowards(facingForward, {0, 5, 1}, 1000.0f, 1.0f);
    EXPECT_NEAR(Quaternion::Angle(uphill, facingForward), 0.0f, 0.01f);
    // The shorter way round: from yaw 10 to yaw 350 turns left through 0.
    const Quaternion left = PathFollower::TurnTowards(Quaternion::Euler(0, 10, 0),
                                                      Quaternion::Euler(0, 350, 0) * Vector3::Forward(), 10.0f, 1.0f);
    // Ten degrees of turn from yaw 10 reach 0; the long way round would give 20. DeltaAngle is
    // used because a yaw just below zero may read as nearly 360.
    EXPECT_NEAR(engine::DeltaAngle(left.EulerAngles().y, 0.0f), 0.0f, 0.01f);
    // Straight up or nowhere: no change.
    EXPECT_EQ(PathFollower::TurnTowards(turned, {0, 1, 0}, 120.0f, 1.0f), turned);
}

}  // namespace
