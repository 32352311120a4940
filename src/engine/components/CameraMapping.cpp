/*
 * Connects Camera components to the renderer's camera math. Each mapping copies the lens into
 * CameraParams, adds the node's position and rotation and passes on the view size; the overloads
 * without a size use the current screen's.
 */
#include "components/CameraMapping.h"

#include "platform/Platform.h"
#include "scene/Node.h"

namespace qv {
namespace {
Vec2 ScreenSize() { return {float(platform::ScreenWidth()), float(platform::ScreenHeight())}; }
} // namespace

CameraParams CameraParamsOf(const Camera& c) {
    CameraParams p;
    p.physical = c.usePhysicalProperties;
    p.fieldOfView = c.fieldOfView;
    p.sensorSize = c.sensorSize;
    p.focalLength = c.focalLength;
    p.lensShift = c.lensShift;
    p.nearClip = c.nearClipPlane;
    p.farClip = c.farClipPlane;
    return p;
}

// The camera must be attached to a node, whose pose places the view. Pass the same view size to
// both directions, or a point will not map back to itself.
Vec3 WorldToScreenPoint(const Camera& c, const Vec3& world, Vec2 view) {
    const Node* n = c.node();
    return WorldToScreenPoint(CameraParamsOf(c), n->position(), n->rotation(), world, view.x, view.y);
}

Vec3 ScreenToWorldPoint(const Camera& c, const Vec3& screen, Vec2 view) {
    const Node* n = c.node();
    return ScreenToWorldPoint(CameraParamsOf(c), n->position(), n->rotation(), screen, view.x, view.y);
}

Vec3 WorldToScreenPoint(const Camera& c, const Vec3& world) { return WorldToScreenPoint(c, world, ScreenSize()); }
Vec3 ScreenToWorldPoint(const Camera& c, const Vec3& screen) { return ScreenToWorldPoint(c, screen, ScreenSize()); }

} // namespace qv
