#include "render/CameraMath.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace qv {
namespace {

// Half extents of the view at unit distance, plus the image-centre offset in NDC units.
struct Frustum {
    float halfW, halfH;
    glm::vec2 shiftNdc;
};

Frustum UnitFrustum(const CameraParams& p, float viewW, float viewH) {
    const float aspect = viewH > 0.0f ? viewW / viewH : 1.0f;
    Frustum f{};
    if (p.physical) {
        const float focal = p.focalLength > 0.0f ? p.focalLength : 1e-3f;
        f.halfW = p.sensorSize.x / (2.0f * focal);
        // The sensor's width fills a portrait view; a view wider than 9:16 keeps the vertical
        // field a 9:16 view would have and shows more world at the sides.
        constexpr float kPortrait = 9.0f / 16.0f;
        const float widen = aspect > kPortrait ? aspect / kPortrait : 1.0f;
        f.halfW *= widen;
        f.halfH = f.halfW / aspect;
        // The frustum slides toward +shift, so projected points move the other way by shift ×
        // view size (x: of the 9:16 part); the NDC range spans the view twice over.
        f.shiftNdc = 2.0f * p.lensShift / glm::vec2(widen, 1.0f);
    } else {
        f.halfH = std::tan(glm::radians(p.fieldOfView) * 0.5f);
        f.halfW = f.halfH * aspect;
        f.shiftNdc = glm::vec2(0.0f);
    }
    return f;
}

} // namespace

float VerticalFieldOfView(const CameraParams& params, float aspect) {
    const Frustum f = UnitFrustum(params, aspect, 1.0f);
    return glm::degrees(2.0f * std::atan(f.halfH));
}

glm::mat4 ProjectionMatrix(const CameraParams& p, float viewW, float viewH) {
    const Frustum f = UnitFrustum(p, viewW, viewH);
    const float n = p.nearClip, fa = p.farClip;
    glm::mat4 m = glm::frustum(-f.halfW * n, f.halfW * n, -f.halfH * n, f.halfH * n, n, fa);
    // Eye z is negative in front, so adding shift·z to clip x/y moves every projected point,
    // the optical axis included, by -shift in NDC.
    m[2][0] += f.shiftNdc.x;
    m[2][1] += f.shiftNdc.y;
    return m;
}

glm::mat4 ViewMatrix(glm::vec3 camPos, glm::quat camRot) {
    const glm::mat3 r = glm::mat3_cast(glm::normalize(camRot));
    // World -> left-handed eye (x right, y up, z forward), then mirror z for OpenGL.
    glm::mat4 eye(glm::transpose(r));
    eye[3] = glm::vec4(-(glm::transpose(r) * camPos), 1.0f);
    const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return mirrorZ * eye;
}

glm::vec3 WorldToScreenPoint(const CameraParams& p, glm::vec3 camPos, glm::quat camRot, glm::vec3 world, float viewW,
                             float viewH) {
    const Frustum f = UnitFrustum(p, viewW, viewH);
    const glm::vec3 e = glm::conjugate(glm::normalize(camRot)) * (world - camPos); // left-handed eye
    const float d = e.z;
    const float safe = std::abs(d) > 1e-12f ? d : 1e-12f;
    const glm::vec2 ndc = glm::vec2(e.x / (f.halfW * safe), e.y / (f.halfH * safe)) - f.shiftNdc;
    return {(ndc.x * 0.5f + 0.5f) * viewW, (ndc.y * 0.5f + 0.5f) * viewH, d};
}

glm::vec3 ScreenToWorldPoint(const CameraParams& p, glm::vec3 camPos, glm::quat camRot, glm::vec3 screen, float viewW,
                             float viewH) {
    const Frustum f = UnitFrustum(p, viewW, viewH);
    const glm::vec2 ndc =
        glm::vec2(viewW > 0 ? screen.x / viewW : 0.5f, viewH > 0 ? screen.y / viewH : 0.5f) * 2.0f - 1.0f + f.shiftNdc;
    const float d = screen.z;
    const glm::vec3 e(ndc.x * f.halfW * d, ndc.y * f.halfH * d, d);
    return camPos + glm::normalize(camRot) * e;
}

} // namespace qv
