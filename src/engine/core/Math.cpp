#include "core/Math.h"

#include <cmath>
#include <string>

namespace qv {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

Quat AxisAngle(float deg, const Vec3& axis) { return glm::angleAxis(deg * kDeg, axis); }
} // namespace

bool ParseHtmlColor(const std::string& text, Color& out) {
    if (text.size() != 7 && text.size() != 9) return false;
    if (text[0] != '#') return false;
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        unsigned byte = 0;
        for (int k = 1; k <= 2; ++k) {
            char c = text[i + k];
            byte <<= 4;
            if (c >= '0' && c <= '9') byte |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f') byte |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') byte |= unsigned(c - 'A' + 10);
            else return false;
        }
        v[i / 2] = byte;
    }
    out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
    return true;
}

// The usual right-hand-rule formulas on these coordinates: (0,90,0) turns +Z into +X,
// (90,0,0) turns +Z into -Y.
Quat EulerToQuat(const Vec3& e) {
    return AxisAngle(e.y, {0, 1, 0}) * AxisAngle(e.x, {1, 0, 0}) * AxisAngle(e.z, {0, 0, 1});
}

float WrapAngle360(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 QuatToEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    Mat4 m = glm::mat4_cast(q);
    // R = Ry Rx Rz; m[col][row]. R[1][2] (row 1, col 2) = -sin(x).
    float sx = -m[2][1];
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold Z into Y.
        z = 0;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    Vec3 e(x / kDeg, y / kDeg, z / kDeg);
    e.x = WrapAngle360(e.x);
    e.y = WrapAngle360(e.y);
    e.z = WrapAngle360(e.z);
    // Snap values within rounding of a full turn so that 359.99998 reads as 0.
    for (int i = 0; i < 3; ++i)
        if (e[i] > 359.9995f) e[i] = 0;
    return e;
}

Quat LookRotation(const Vec3& dirIn, const Vec3& upIn) {
    Vec3 f = glm::normalize(dirIn);
    Vec3 up = upIn;
    if (std::fabs(glm::dot(f, glm::normalize(up))) > 0.9999f) up = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
    // Columns are the rotated basis vectors: right, up, forward (left-handed: right = up x forward).
    Vec3 r = glm::normalize(glm::cross(up, f));
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Mat4 TRS(const Vec3& pos, const Quat& rot, const Vec3& scale) {
    Mat4 m = glm::mat4_cast(rot);
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(pos, 1);
    return m;
}

} // namespace qv
