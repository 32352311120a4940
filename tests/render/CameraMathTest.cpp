/*
 * Checks the camera maths against geometry worked out by hand: world points to pixels, pixels back
 * to the world, the projection and view matrices, the vertical field of view and the layer mask.
 * Two helpers build the cameras, one from a field of view and one from sensor, focal length and
 * lens shift. Results are read in a 540 by 960 portrait view with its origin at the lower left and
 * depth in z. The round trip and matrix tests use WorldToScreenPoint as their reference, so look
 * first at the plain projection tests when several fail together.
 */
#include "render/CameraMath.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using qv::CameraParams;
constexpr float W = 540, H = 960;

CameraParams Perspective(float fov = 60) {
    CameraParams p;
    p.fieldOfView = fov;
    p.farClip = 6000;
    return p;
}
CameraParams Physical(float sensorW, float sensorH, float focal, glm::vec2 shift = {0, 0}) {
    CameraParams p;
    p.physical = true;
    p.sensorSize = {sensorW, sensorH};
    p.focalLength = focal;
    p.lensShift = shift;
    return p;
}
// A quaternion product acts on a vector from the right, so the order of the factors is what gives
// Z, X, Y. A y of 90 turns the viewing direction +Z into +X.
glm::quat Euler(float x, float y, float z) { // degrees, applied Z then X then Y
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(CameraMath, PointAheadOfIdentityCameraIsAtCentreWithItsDepth) {
    for (const CameraParams& p : {Perspective(), Physical(36, 24, 50)}) {
        // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is the identity.
        const glm::vec3 s = qv::WorldToScreenPoint(p, {0, 0, 0}, glm::quat(1, 0, 0, 0), {0, 0, 7.5f}, W, H);
        ExpectNear(s, {W / 2, H / 2, 7.5f}, 1e-3f);
    }
}

TEST(CameraMath, WorldAxesMapToScreenRightAndUp) {
    const CameraParams p = Perspective();
    const glm::vec3 right = qv::WorldToScreenPoint(p, {}, glm::quat(1, 0, 0, 0), {1, 0, 10}, W, H);
    const glm::vec3 up = qv::WorldToScreenPoint(p, {}, glm::quat(1, 0, 0, 0), {0, 1, 10}, W, H);
    EXPECT_GT(right.x, W / 2);
    EXPECT_NEAR(right.y, H / 2, 1e-3f);
    EXPECT_GT(up.y, H / 2);
    // Vertical fov 60: a point at tan(30°)·d above the axis sits on the top edge.
    const glm::vec3 top =
        qv::WorldToScreenPoint(p, {}, glm::quat(1, 0, 0, 0), {0, std::tan(glm::radians(30.0f)) * 10, 10}, W, H);
    EXPECT_NEAR(top.y, H, 1e-2f);
    // A camera turned (0, 90, 0) looks along +X.
    const glm::vec3 s = qv::WorldToScreenPoint(p, {1, 2, 3}, Euler(0, 90, 0), {1 + 4, 2, 3}, W, H);
    // The target is 4 units along +X from the camera, so it must land in the centre with depth 4.
    ExpectNear(s, {W / 2, H / 2, 4}, 1e-3f);
}

TEST(CameraMath, PhysicalSensorWidthFillsTheViewWidth) {
    // Horizontal fov = 2·atan(sensorW / 2f): a point at x = d·sensorW/(2f) is on the right edge.
    const CameraParams p = Physical(36, 24, 50);
    const float d = 20;
    // 20 * 36 / 100 = 7.2 is half the width seen at depth 20; the 100 is twice the focal length.
    const glm::vec3 edge = qv::WorldToScreenPoint(p, {}, glm::quat(1, 0, 0, 0), {d * 36 / 100.0f, 0, d}, W, H);
    EXPECT_NEAR(edge.x, W, 1e-2f);
    // The vertical extent follows the view's aspect, not the sensor height.
    EXPECT_NEAR(qv::VerticalFieldOfView(p, W / H), glm::degrees(2 * std::atan(0.36f * H / W)), 1e-3f);
}

TEST(CameraMath, NarrowerSensorMagnifiesByTheRatioOfWidths) {
    const glm::vec3 pt{0.8f, -0.5f, 12};
    const glm::vec2 c(W / 2, H / 2);
    const glm::vec3 wide = qv::WorldToScreenPoint(Physical(36, 24, 50), {}, glm::quat(1, 0, 0, 0), pt, W, H);
    const glm::vec3 narrow = qv::WorldToScreenPoint(Physical(12, 24, 50), {}, glm::quat(1, 0, 0, 0), pt, W, H);
    // Offsets are taken from the centre because zoom scales about it. The x offset is 0.8 / 12 /
    // 0.36 * 270 = 50 pixels for the wide sensor and 150 for the narrow one.
    const glm::vec2 ow = glm::vec2(wide) - c, on = glm::vec2(narrow) - c;
    EXPECT_NEAR(on.x / ow.x, 3.0f, 1e-3f);
    EXPECT_NEAR(on.y / ow.y, 3.0f, 1e-3f);
}

// A positive shift slides the frustum toward +x/+y: the optical axis lands at (0.5 - x, 0.5 - y).
TEST(CameraMath, OpticalAxisLandsOppositeTheLensShift) {
    const struct { glm::vec2 shift; } cases[] = {{{0.1f, 0}}, {{0, -0.25f}}, {{-0.3f, 0.2f}}};
    const glm::vec3 pos{2, 1, -5};
    const glm::quat rot = Euler(10, 30, 5);
    for (const auto& c : cases) {
        const CameraParams p = Physical(36, 24, 35, c.shift);
        const glm::vec3 onAxis = pos + rot * glm::vec3(0, 0, 9);
        const glm::vec3 s = qv::WorldToScreenPoint(p, pos, rot, onAxis, W, H);
        // A shift of (0.1, 0) expects x = 270 - 54 = 216, and one of (0, -0.25) expects y = 480 +
        // 240 = 720.
        ExpectNear(s, {W / 2 - c.shift.x * W, H / 2 - c.shift.y * H, 9}, 1e-2f);
    }
}

TEST(CameraMath, ScreenToWorldInvertsWorldToScreen) {
    const CameraParams cams[] = {Perspective(60), Perspective(25), Physical(36, 24, 50),
                                 Physical(8, 6, 70, {0.15f, -0.1f})};
    const glm::vec3 points[] = {{0, 0, 10}, {3, -2, 40}, {-50, 20, 900}, {0.1f, 0.2f, 0.5f}};
    const glm::vec3 pos{1, 1.6f, -3};
    const glm::quat rot = Euler(-8, 20, 3);
    for (const auto& p : cams)
        for (glm::vec3 local : points) {
            const glm::vec3 world = pos + rot * local;
            const glm::vec3 s = qv::WorldToScreenPoint(p, pos, rot, world, W, H);
            EXPECT_NEAR(s.z, local.z, 1e-3f * local.z);
            // The depth in s.z is what makes the way back unique. The tolerance grows with
            // distance, about 0.09 for the point 900 units out, and the constant part keeps it
            // usable close to the camera.
            ExpectNear(qv::ScreenToWorldPoint(p, pos, rot, s, W, H), world, 1e-4f * glm::length(local) + 1e-4f);
        }
}

TEST(CameraMath, MatricesProjectWhereWorldToScreenSays) {
    // The renderer draws with the matrices; the game aims with WorldToScreenPoint. They must agree.
    const glm::vec3 pos{0.5f, 2, -4};
    const glm::quat rot = Euler(12, -25, 0);
    for (const CameraParams& p : {Perspective(60), Physical(24, 36, 40, {0.2f, 0.1f})}) {
        const glm::mat4 vp = qv::ProjectionMatrix(p, W, H) * qv::ViewMatrix(pos, rot);
        for (glm::vec3 local : {glm::vec3(0, 0, 5), glm::vec3(1, -1, 30), glm::vec3(-4, 3, 200)}) {
            const glm::vec3 world = pos + rot * local;
            const glm::vec4 clip = vp * glm::vec4(world, 1);
            // Dividing by a w that is zero or negative would give no usable position, so the test
            // stops here first.
            ASSERT_GT(clip.w, 0);
            const glm::vec3 ndc = glm::vec3(clip) / clip.w;
            const glm::vec3 s = qv::WorldToScreenPoint(p, pos, rot, world, W, H);
            EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * W, s.x, 1e-2f);
            EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * H, s.y, 1e-2f);
            EXPECT_GT(ndc.z, -1);
            EXPECT_LT(ndc.z, 1);
            EXPECT_NEAR(clip.w, local.z, 1e-3f * local.z); // w is the forward depth
        }
    }
}

TEST(CameraMath, CullingMaskSelectsLayersByBit) {
    // 9729 = 1 + 512 + 1024 + 8192, which are bits 0, 9, 10 and 13.
    const std::uint32_t shotCamera = 9729; // layers 0, 9, 10, 13
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(qv::InCullingMask(shotCamera, layer), layer == 0 || layer == 9 || layer == 10 || layer == 13)
            << layer;
    // With all bits set, only a range check can turn these layers down. Shifting a 32-bit value by
    // 32 or by -1 is undefined in C++, so the check cannot be left to the shift.
    EXPECT_FALSE(qv::InCullingMask(0xFFFFFFFFu, 32));
    EXPECT_FALSE(qv::InCullingMask(0xFFFFFFFFu, -1));
}

} // namespace
