#pragma once
// World <-> screen mapping through a Camera component, headless: the game's aim logic needs the
// same numbers with or without a window. Screen points are pixels, origin bottom-left, y up;
// z is the distance along the camera's forward axis in world units.
#include "components/Camera.h"
#include "core/Math.h"
#include "render/CameraMath.h"

namespace qv {

// The lens of a camera component as the renderer's camera math reads it.
CameraParams CameraParamsOf(const Camera& camera);

// Through the camera node's world pose, for a view of the screen's size (platform::ScreenWidth
// and ScreenHeight; an off-screen target is made at that size too).
Vec3 WorldToScreenPoint(const Camera& camera, const Vec3& world);
Vec3 ScreenToWorldPoint(const Camera& camera, const Vec3& screen);
// The same for a view of viewSize pixels.
Vec3 WorldToScreenPoint(const Camera& camera, const Vec3& world, Vec2 viewSize);
Vec3 ScreenToWorldPoint(const Camera& camera, const Vec3& screen, Vec2 viewSize);

} // namespace qv
