#pragma once
// Camera math for the left-handed, Y-up world (+Z forward). Pure and headless: the game's
// world<->screen mapping must agree exactly with what the renderer draws, with or without a window.
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qv {

struct CameraParams {
    bool physical = false;              // sensor + focal length decide the view instead of fieldOfView
    float fieldOfView = 60.0f;          // vertical, degrees (non-physical cameras)
    glm::vec2 sensorSize{36.0f, 24.0f}; // mm; the sensor WIDTH fills the view's width
    float focalLength = 50.0f;          // mm
    glm::vec2 lensShift{
        0.0f, 0.0f}; // physical only: the view sees further toward +shift; points move by -(x·width, y·height)
    float nearClip = 0.3f;
    float farClip = 1000.0f;
};

// Vertical field of view in degrees that the camera really has for a view of this aspect (w/h).
float VerticalFieldOfView(const CameraParams& params, float aspect);

// OpenGL clip-space projection (right-handed eye space, depth -1..1).
glm::mat4 ProjectionMatrix(const CameraParams& params, float viewW, float viewH);
// The one place where the left-handed world becomes OpenGL's right-handed eye space (Z mirrored).
glm::mat4 ViewMatrix(glm::vec3 camPos, glm::quat camRot);

// Pixels, origin bottom-left, y up; z = distance along the camera's forward axis in world units.
glm::vec3 WorldToScreenPoint(const CameraParams& params, glm::vec3 camPos, glm::quat camRot, glm::vec3 world,
                             float viewW, float viewH);
// Exact inverse of WorldToScreenPoint: screen.z is the depth along the forward axis.
glm::vec3 ScreenToWorldPoint(const CameraParams& params, glm::vec3 camPos, glm::quat camRot, glm::vec3 screen,
                             float viewW, float viewH);

// Layer culling: bit n of a mask stands for layer n (0-31).
inline bool InCullingMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && ((mask >> layer) & 1u) != 0;
}

} // namespace qv
