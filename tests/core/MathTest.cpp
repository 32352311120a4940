// World conventions: left-handed, Y up, +Z forward; Euler Z then X then Y, read back in [0, 360).
#include "core/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

using namespace qv;

namespace {

void ExpectVecNear(const Vec3& got, const Vec3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

// Two rotations are the same when they move every axis to the same place.
void ExpectSameRotation(const Quat& a, const Quat& b, float tol = 2e-4f) {
    // Moved axes are compared instead of quaternion components because q and -q are the same
    // rotation with opposite signs.
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) ExpectVecNear(a * axis, b * axis, tol);
}

// One row: turning by euler, in degrees, must carry from onto to.
struct Turn {
    Vec3 euler, from, to;
};
// GoogleTest prints a failing row through this operator, which it finds because it sits in the
// same namespace as Turn.
std::ostream& operator<<(std::ostream& os, const Turn& t) {
    return os << "(" << t.euler.x << "," << t.euler.y << "," << t.euler.z << ")";
}

class EulerTurns : public ::testing::TestWithParam<Turn> {};

TEST_P(EulerTurns, MoveAxesTheConventionalWay) {
    const Turn& t = GetParam();
    ExpectVecNear(EulerToQuat(t.euler) * t.from, t.to);
}

// The last row pins the order of X and Y: X tips +Y to +Z, then Y swings it to +X. With Y first,
// +Y would stay put and then end at +Z.
INSTANTIATE_TEST_SUITE_P(
    Conventions, EulerTurns,
    ::testing::Values(Turn{{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},   //
                      Turn{{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  //
                      Turn{{-90, 0, 0}, {0, 1, 0}, {0, 0, -1}}, //
                      Turn{{-90, 0, 0}, {0, -1, 0}, {0, 0, 1}}, //
                      Turn{{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},   //
                      // Z first, then X, then Y: Z spins +X to +Y, X tips +Y to +Z, Y swings +Z to +X.
                      Turn{{90, 90, 90}, {1, 0, 0}, {1, 0, 0}}, //
                      Turn{{90, 90, 0}, {0, 1, 0}, {1, 0, 0}}));

struct RoundTrip {
    Vec3 in, out; // out: the reading in [0, 360)
};
std::ostream& operator<<(std::ostream& os, const RoundTrip& r) {
    return os << "(" << r.in.x << "," << r.in.y << "," << r.in.z << ")";
}

class EulerReadBack : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(EulerReadBack, LiesInZeroTo360AndRebuildsTheRotation) {
    const RoundTrip& r = GetParam();
    const Quat q = EulerToQuat(r.in);
    const Vec3 e = QuatToEuler(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        // The upper bound is strict because a tiny negative angle plus 360 rounds to exactly 360
        // in float, and that has to read as 0.
        EXPECT_LT(e[i], 360.0f);
    }
    // This is a plain difference, not one modulo 360, so a reading of 359.99 where 0 is expected
    // fails.
    ExpectVecNear(e, r.out, 5e-3f); // near X = +-90 Y and Z are ill-conditioned
    ExpectSameRotation(EulerToQuat(e), q);
}

// Negative angles come back with a full turn added, so -10, -20, -30 read as 350, 340, 330, and
// whole turns drop out, so 370 reads as 10. Rows with X close to 90 or -90 check that Y and Z are
// still told apart there.
INSTANTIATE_TEST_SUITE_P(Table, EulerReadBack,
                         ::testing::Values(RoundTrip{{0, 0, 0}, {0, 0, 0}},                                 //
                                           RoundTrip{{10, 20, 30}, {10, 20, 30}},                           //
                                           RoundTrip{{-90, 0, 0}, {270, 0, 0}},                             //
                                           RoundTrip{{0, -30, 0}, {0, 330, 0}},                             //
                                           RoundTrip{{-10, -20, -30}, {350, 340, 330}},                     //
                                           RoundTrip{{0, 720, 0}, {0, 0, 0}},                               //
                                           RoundTrip{{0, 370, -5}, {0, 10, 355}},                           //
                                           RoundTrip{{359.9f, 359.5f, 359.99f}, {359.9f, 359.5f, 359.99f}}, //
                                           RoundTrip{{0, 360, 0}, {0, 0, 0}},                               //
                                           RoundTrip{{0, -0.00001f, 0}, {0, 0, 0}},                         //
                                           RoundTrip{{0, 180, 0}, {0, 180, 0}},                             //
                                           RoundTrip{{45, 180, 0}, {45, 180, 0}},                           //
                                           RoundTrip{{89.8f, 30, 20}, {89.8f, 30, 20}},                     //
                                           RoundTrip{{-89.9f, 10, 50}, {270.1f, 10, 50}}));

// Rotations that read back as a different (equivalent) triple: only the rotation must survive.
TEST(EulerReadBack, EquivalentTriplesRebuildTheSameRotation) {
    // For example, (120, 0, 0) is the same rotation as (60, 180, 180). At X = 90 or -90, Y and Z
    // turn about the same line, so endless pairs of them give one rotation and no single triple
    // can be expected.
    for (Vec3 in : {Vec3(120, 0, 0), Vec3(90, 30, 20), Vec3(-90, 45, 10), Vec3(200, -70, 400), Vec3(89.99f, 5, 80)}) {
        SCOPED_TRACE(::testing::Message() << in.x << "," << in.y << "," << in.z);
        const Quat q = EulerToQuat(in);
        const Vec3 e = QuatToEuler(q);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
        }
        ExpectSameRotation(EulerToQuat(e), q);
    }
}

TEST(WrapAngle360, FoldsIntoZeroTo360) {
    struct C {
        float in, out;
    };
    // 725 loses two turns and gives 5, while -90 gains one and gives 270. -1e-6 is the hard case:
    // adding 360 in float gives 360 itself, outside the range.
    for (C c : {C{0, 0}, C{360, 0}, C{-360, 0}, C{-90, 270}, C{725, 5}, C{-1e-6f, 0}, C{359.5f, 359.5f}}) {
        const float w = WrapAngle360(c.in);
        EXPECT_NEAR(w, c.out, 1e-4f) << c.in;
        EXPECT_GE(w, 0.0f) << c.in;
        EXPECT_LT(w, 360.0f) << c.in;
    }
}

TEST(LookRotation, PointsPlusZAlongTheDirectionWithWorldUp) {
    // Most of these directions do not have length 1, so the rotation must depend on the direction
    // alone.
    for (Vec3 dir : {Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(-3, 1, 2), Vec3(0, 0, -1), Vec3(0.2f, -5, 0.1f)}) {
        SCOPED_TRACE(::testing::Message() << dir.x << "," << dir.y << "," << dir.z);
        const Quat q = LookRotation(dir);
        ExpectVecNear(q * Vec3(0, 0, 1), glm::normalize(dir));
        // Level right axis (no roll) and up on the world-up side.
        EXPECT_NEAR((q * Vec3(1, 0, 0)).y, 0.0f, 1e-5f);
        // An upside-down view also has a level right axis; only the sign of up tells the two
        // apart.
        EXPECT_GE((q * Vec3(0, 1, 0)).y, 0.0f);
    }
    // Left-handed: looking along +X, right is -Z.
    ExpectVecNear(LookRotation({1, 0, 0}) * Vec3(1, 0, 0), {0, 0, -1});
    // Straight up has no unique answer, but +Z must still point there.
    ExpectVecNear(LookRotation({0, 1, 0}) * Vec3(0, 0, 1), {0, 1, 0});
}

TEST(TRS, ScalesThenRotatesThenMoves) {
    const Mat4 m = TRS({1, 2, 3}, EulerToQuat({0, 90, 0}), {2, 3, 4});
    // Scaling makes the point (0, 0, 4), the turn makes it (4, 0, 0) and the move ends at (5, 2,
    // 3). Turning before scaling would use the X scale of 2 and end at (3, 2, 3).
    ExpectVecNear(Vec3(m * Vec4(0, 0, 1, 1)), {1 + 4, 2, 3});
    ExpectVecNear(Vec3(m * Vec4(0, 1, 0, 1)), {1, 2 + 3, 3});
}

TEST(ParseHtmlColor, ReadsRgbAndRgbaAndRejectsTheRest) {
    Color c;
    ASSERT_TRUE(ParseHtmlColor("#ff8000", c));
    // Hex 80 is 128 of 255, about 0.502, and the six-digit form has alpha 1.
    EXPECT_EQ(c, Color(1, 128 / 255.0f, 0, 1));
    ASSERT_TRUE(ParseHtmlColor("#FFFFFF80", c));
    EXPECT_FLOAT_EQ(c.a, 128 / 255.0f);
    Color keep(0.5f, 0.5f, 0.5f, 0.5f);
    // These cover a missing "#", five and seven digits, letters that are not hex, and a trailing
    // space, which is not trimmed.
    for (const char* bad : {"", "ff8000", "#ff800", "#ff8000f", "#gg8000", "#ff8000 "}) {
        Color out = keep;
        EXPECT_FALSE(ParseHtmlColor(bad, out)) << bad;
    }
}

} // namespace
