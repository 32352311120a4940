#pragma once
// A polyline through ordered points, drawn with its material colour.
#include <vector>

#include "components/Renderer.h"

namespace qv {

class LineRenderer : public Renderer {
    QV_COMPONENT(LineRenderer)
public:
    std::vector<Vec3> points; // in world space when useWorldSpace, else in the node's space
    float width = 0.1f;       // world units
    bool useWorldSpace = true;
    bool loop = false; // joins the last point back to the first

    int positionCount() const { return int(points.size()); }
    void SetPositionCount(int n) { points.resize(size_t(n < 0 ? 0 : n)); }
    void SetPosition(int i, const Vec3& p); // ignored outside 0..positionCount-1
    Vec3 GetPosition(int i) const;          // zero outside 0..positionCount-1
    void SetPositions(std::vector<Vec3> p) { points = std::move(p); }
    void Fields(FieldVisitor& v) override;
};

} // namespace qv
