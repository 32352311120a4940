#pragma once
// World conventions: left-handed, Y up, +Z forward. Euler angles in degrees applied Z, then X,
// then Y (rotation = Ry * Rx * Rz), read back in [0, 360).
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace qv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
// "#rrggbb" or "#rrggbbaa"; nullopt-free: returns false when the text is not a colour.
bool ParseHtmlColor(const std::string& text, Color& out);

Quat EulerToQuat(const Vec3& eulerDegrees);
// Euler angles of a rotation, each in [0, 360).
Vec3 QuatToEuler(const Quat& q);
// Wraps an angle into [0, 360).
float WrapAngle360(float degrees);

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }

// A rotation whose +Z looks along dir with the given up (left-handed).
Quat LookRotation(const Vec3& dir, const Vec3& up = Vec3(0, 1, 0));
Mat4 TRS(const Vec3& pos, const Quat& rot, const Vec3& scale);

} // namespace qv
