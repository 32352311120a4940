/*
 * Checks the corner and texture arithmetic of UI quads with plain numbers and no renderer. Corners
 * 0, 1 and 2 are the lower left, lower right and upper right of an unturned quad.
 */
#include "render/RenderTypes.h"

#include <gtest/gtest.h>

namespace {

void ExpectNear(glm::vec2 a, glm::vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(UiQuads, FillCutsCornersAndUvAlike) {
    const qv::UIQuad q = qv::UIQuad::Rect({0, 0}, {100, 50});
    const qv::UIQuad h = qv::FillHorizontal(q, 0.25f);
    ExpectNear(h.corners[1], {25, 0});
    ExpectNear(h.corners[2], {25, 50});
    EXPECT_NEAR(h.uv.z, 0.25f, 1e-6f);
    // Filling from the end keeps the top part: 0.4 of 50 is 20, so the lower edge moves up to 30
    // and v starts at 0.6.
    const qv::UIQuad v = qv::FillVertical(q, 0.4f, qv::FillOrigin::End);
    ExpectNear(v.corners[0], {0, 30});
    ExpectNear(v.corners[2], {100, 50});
    EXPECT_NEAR(v.uv.y, 0.6f, 1e-6f);
    // Amounts outside 0 to 1 are clamped.
    ExpectNear(qv::FillHorizontal(q, 2.0f).corners[2], {100, 50});
    ExpectNear(qv::FillHorizontal(q, -1.0f).corners[1], {0, 0});
    // A turned quad is cut along its own axes.
    const qv::UIQuad r = qv::UIQuad::Rotated({0, 0}, {100, 10}, {0, 0}, 90);
    ExpectNear(r.corners[1], {0, 100});
    ExpectNear(qv::FillHorizontal(r, 0.5f).corners[1], {0, 50});
}

TEST(UiQuads, RotatedTurnsAboutThePivot) {
    const qv::UIQuad q = qv::UIQuad::Rotated({50, 50}, {20, 10}, {0.5f, 0.5f}, 180);
    ExpectNear(q.corners[0], {60, 55});
    ExpectNear(q.corners[2], {40, 45});
}

} // namespace
