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
    const glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // R = Ry Rx Rz; R(row r, col c) = m[c][r]. Row 1 of R is (cx sz, cx cz, -sx), column 2 is
    // (sy cx, -sx, cy cx).
    auto R = [&m](int r, int c) { return m[c][r]; };
    const float sx = -R(1, 2);
    const float cx = std::sqrt(R(0, 2) * R(0, 2) + R(2, 2) * R(2, 2));
    const float x = std::atan2(sx, cx);
    // Near the lock (x = +-90) the column-2 entries are tiny and noisy; at the lock Z folds into Y.
    const float y = cx > 1e-5f ? std::atan2(R(0, 2), R(2, 2)) : std::atan2(-R(2, 0), R(0, 0));
    // Z from Ry^T R = Rx Rz, whose row 0 is (cz, -sz, 0): well conditioned for any x, and it
    // absorbs whatever error the Y reading has near the lock, so the rotation stays exact.
    const float cy = std::cos(y), sy = std::sin(y);
    const float z = std::atan2(sy * R(2, 1) - cy * R(0, 1), cy * R(0, 0) - sy * R(2, 0));
    Vec3 e(x / kDeg, y / kDeg, z / kDeg);
    // Snap values within rounding of a full turn so that 359.99998 reads as 0.
    for (int i = 0; i < 3; ++i) {
        e[i] = WrapAngle360(e[i]);
        if (e[i] > 359.9995f) e[i] = 0;
    }
    return e;
}

Quat LookRotation(const Vec3& dirIn, const Vec3& upIn) {
    Vec3 f = glm::normalize(dirIn);
    Vec3 up = upIn;
    if (std::fabs(glm::dot(f, glm::normalize(up))) > 0.9999f)
        up = std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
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
