/*
 * Builds and trims textured quads and filters draw items by layer. Quads keep their corners in a
 * fixed order around the outline, starting at the uv minimum, and both rotation and the partial
 * fills depend on it. Fills interpolate along the quad's own edges, so they also work on rotated
 * quads.
 */
#include "render/RenderTypes.h"

#include <algorithm>
#include <cmath>

#include "render/CameraMath.h"

namespace qv {

UIQuad UIQuad::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 color, TextureHandle tex, glm::vec4 uv) {
    UIQuad q;
    q.corners[0] = min;
    q.corners[1] = {max.x, min.y};
    q.corners[2] = max;
    q.corners[3] = {min.x, max.y};
    q.color = color;
    q.texture = tex;
    q.uv = uv;
    return q;
}

UIQuad UIQuad::Rotated(glm::vec2 at, glm::vec2 size, glm::vec2 pivot, float degrees, glm::vec4 color, TextureHandle tex,
                       glm::vec4 uv) {
    // The rectangle is laid out with its pivot at the origin, so rotation leaves the pivot in
    // place and it lands on `at`. Size (100, 40) with pivot (0.5, 0.5) spans (-50, -20) to (50,
    // 20).
    UIQuad q = Rect(-pivot * size, (glm::vec2(1.0f) - pivot) * size, color, tex, uv);
    const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
    for (auto& p : q.corners) p = at + glm::vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    return q;
}

namespace {
// Cuts the quad to the band [t0, t1] of its u (axis 0) or v (axis 1) direction.
UIQuad Cut(const UIQuad& q, int axis, float t0, float t1) {
    UIQuad r = q;
    auto lerp2 = [](glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * t; };
    // Corners and uv are cut by the same fractions, so the image is cropped, not squeezed.
    if (axis == 0) {
        r.corners[0] = lerp2(q.corners[0], q.corners[1], t0);
        r.corners[1] = lerp2(q.corners[0], q.corners[1], t1);
        r.corners[2] = lerp2(q.corners[3], q.corners[2], t1);
        r.corners[3] = lerp2(q.corners[3], q.corners[2], t0);
        r.uv.x = q.uv.x + (q.uv.z - q.uv.x) * t0;
        r.uv.z = q.uv.x + (q.uv.z - q.uv.x) * t1;
    } else {
        r.corners[0] = lerp2(q.corners[0], q.corners[3], t0);
        r.corners[1] = lerp2(q.corners[1], q.corners[2], t0);
        r.corners[2] = lerp2(q.corners[1], q.corners[2], t1);
        r.corners[3] = lerp2(q.corners[0], q.corners[3], t1);
        r.uv.y = q.uv.y + (q.uv.w - q.uv.y) * t0;
        r.uv.w = q.uv.y + (q.uv.w - q.uv.y) * t1;
    }
    return r;
}
} // namespace

UIQuad FillHorizontal(const UIQuad& q, float amount, FillOrigin origin) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    // An amount of 0.25 keeps [0, 0.25] from the start, or [0.75, 1] otherwise.
    return origin == FillOrigin::Start ? Cut(q, 0, 0.0f, a) : Cut(q, 0, 1.0f - a, 1.0f);
}

UIQuad FillVertical(const UIQuad& q, float amount, FillOrigin origin) {
    const float a = std::clamp(amount, 0.0f, 1.0f);
    return origin == FillOrigin::Start ? Cut(q, 1, 0.0f, a) : Cut(q, 1, 1.0f - a, 1.0f);
}

std::vector<DrawItem> CullByLayer(const std::vector<DrawItem>& items, std::uint32_t mask) {
    std::vector<DrawItem> out;
    out.reserve(items.size());
    // Matching items are copied in their original order.
    for (const auto& it : items)
        if (InCullingMask(mask, it.layer)) out.push_back(it);
    return out;
}

} // namespace qv
