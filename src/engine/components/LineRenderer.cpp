/*
 * Bounds-checks access to single points and visits the line's own fields before those of Renderer.
 */
#include "components/LineRenderer.h"

namespace qv {

QV_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::SetPosition(int i, const Vec3& p) {
    // Writing never grows the list; SetPositionCount must make room first.
    if (i >= 0 && i < positionCount()) points[size_t(i)] = p;
}

Vec3 LineRenderer::GetPosition(int i) const { return (i >= 0 && i < positionCount()) ? points[size_t(i)] : Vec3(0); }

void LineRenderer::Fields(FieldVisitor& v) {
    QV_FIELD(v, points);
    QV_FIELD(v, width);
    QV_FIELD(v, useWorldSpace);
    QV_FIELD(v, loop);
    Renderer::Fields(v);
}

} // namespace qv
