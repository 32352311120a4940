// A window wider than 9:16 shows more world at its sides, never less above and below: the
// physical camera keeps the vertical field a 9:16 view has.
#include <cmath>

#include <gtest/gtest.h>

#include "render/Camera.h"

TEST(WideView, KeepsThePortraitVerticalFieldAndShowsMoreAtTheSides) {
    qv::CameraParams p;
    p.physical = true;
    p.sensorSize = {36, 24};
    p.focalLength = 50;
    const float portrait = qv::VerticalFieldOfView(p, 9.0f / 16.0f);
    for (float aspect : {16.0f / 9.0f, 1024.0f / 768.0f, 3440.0f / 1440.0f, 9.0f / 16.0f})
        EXPECT_NEAR(qv::VerticalFieldOfView(p, aspect), portrait, 1e-3f) << aspect;
    // Taller than 9:16 the sensor's width still fills the view: more shows above and below.
    EXPECT_GT(qv::VerticalFieldOfView(p, 1080.0f / 2400.0f), portrait + 1);
    // A point at the top edge of a portrait view is at the top edge of a landscape one too; a
    // point at the portrait view's right edge lies inside the landscape view.
    const glm::quat still(1, 0, 0, 0);
    const float halfH = std::tan(glm::radians(portrait) / 2), halfW = halfH * 9 / 16;
    const glm::vec3 top = qv::WorldToScreenPoint(p, {}, still, {0, halfH * 10, 10}, 1920, 1080);
    EXPECT_NEAR(top.y, 1080, 0.05);
    const glm::vec3 side = qv::WorldToScreenPoint(p, {}, still, {halfW * 10, 0, 10}, 1920, 1080);
    EXPECT_NEAR(side.x, 960 + 1080 * 9 / 16.0f / 2, 0.05);
    const glm::vec3 back = qv::ScreenToWorldPoint(p, {}, still, side, 1920, 1080);
    EXPECT_NEAR(back.x, halfW * 10, 1e-4);
}
