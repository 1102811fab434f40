/*
 * Pins down the sign, order and range rules that the engine's rotation, blend and matrix code must
 * keep. Forward is +z and right is +x, a positive yaw turns forward to the right, and Euler angles
 * apply roll first, then pitch, then yaw. The tests compare turned directions or the angle between
 * rotations rather than raw quaternion parts, because q and -q stand for the same rotation.
 */
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"

using namespace engine;

namespace {

// The tolerance holds for each axis by itself, not for the distance between the points.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

struct RotationCase {
    const char* what;
    Vector3 euler;
    Vector3 direction;
    Vector3 expected;
};

TEST(MathConventions, EulerRotationsTurnDirectionsAsTheGameExpects) {
    // The last two cases fix the order. With {90, 0, 90}, roll takes right to up and pitch takes
    // up to forward; pitch first would leave right alone and end at up.
    const RotationCase cases[] = {
        {"yaw 90 faces +x", {0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {"yaw -90 faces -x", {0, -90, 0}, Vector3::Forward(), Vector3::Left()},
        {"yaw 180 faces back", {0, 180, 0}, Vector3::Forward(), Vector3::Back()},
        {"positive pitch tilts forward down", {30, 0, 0}, Vector3::Forward(), {0, -0.5f, 0.8660254f}},
        {"roll turns right to up", {0, 0, 90}, Vector3::Right(), Vector3::Up()},
        {"roll before pitch", {90, 0, 90}, Vector3::Right(), Vector3::Forward()},
        {"roll first, then yaw", {0, 90, 90}, Vector3::Right(), Vector3::Up()},
    };
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(Quaternion::Euler(c.euler) * c.direction, c.expected);
    }
}

TEST(MathConventions, EulerAnglesReadBackInZeroTo360) {
    const Vector3 cases[] = {{0, -90, 0},  {-10, 0, 0}, {10, 270, 5}, {0, 359.5f, 0},
                             {45, 45, 45}, {0, 0, 0},   {80, 200, 0}};
    for (const Vector3 input : cases) {
        const Vector3 read = Quaternion::Euler(input).EulerAngles();
        for (float angle : {read.x, read.y, read.z}) {
            EXPECT_GE(angle, 0.0f);
            // The bound is strict: a tiny negative angle plus 360 can round to exactly 360.0f,
            // which has to read as 0.
            EXPECT_LT(angle, 360.0f);
        }
        // The angles read back give the same rotation.
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(read), Quaternion::Euler(input)), 0.01f);
    }
    ExpectNear(Quaternion::Euler(0, -90, 0).EulerAngles(), {0, 270, 0}, 1e-3f);
    ExpectNear(Quaternion::Euler(-10, 0, 0).EulerAngles(), {350, 0, 0}, 1e-3f);
}

TEST(MathConventions, LookRotationAndBlends) {
    ExpectNear(Quaternion::LookRotation(Vector3::Right()).EulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(Quaternion::LookRotation({0, -1, 1}) * Vector3::Forward(), Vector3{0, -1, 1}.Normalized());
    // Straight down is parallel to the world's up axis, which then gives no sideways direction, so
    // only the resulting forward is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::Down()) * Vector3::Forward(), Vector3::Down());

    const Quaternion a = Quaternion::Euler(0, 0, 0);
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Nlerp(a, b, 0.5f)), 45.0f, 1e-2f);
    // A quarter of 90 degrees is 22.5; a normalized linear blend would give about 21.6 here and
    // miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-2f);
    // Blends take the shorter arc even when the quaternions have opposite signs.
    const Quaternion negated{-b.x, -b.y, -b.z, -b.w};
    // Blended without flipping a sign, the halfway point would lie 135 degrees from a.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Nlerp(a, negated, 0.5f)), 45.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, b, 30.0f), a), 30.0f, 1e-2f);
}

TEST(MathConventions, HelpersClampAndBlend) {
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(1.5f), 1.0f);
    EXPECT_FLOAT_EQ(Lerp(2, 4, 0.25f), 2.5f);
    // The blend factor is clamped to 1, so the result is 4 and not 8.
    EXPECT_FLOAT_EQ(Lerp(2, 4, 3.0f), 4.0f);
    EXPECT_FLOAT_EQ(Repeat360(-90), 270);
    // The difference goes across zero: 10 - 350 = -340, which is +20 the short way.
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(MoveTowards(0, 1, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1, 0.3f), 1.0f);
}

TEST(MathConventions, MatrixInverseUndoesTransform) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 1, 0.5f});
    const Vector3 p{0.3f, -4, 7};
    ExpectNear(m.Inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
    // Scale comes before rotation, and the translation {1, 2, 3} must not touch a direction.
    ExpectNear(m.MultiplyVector(Vector3::Forward()), Quaternion::Euler(10, 20, 30) * Vector3{0, 0, 0.5f}, 1e-4f);
}
