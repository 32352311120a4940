#pragma once
// A vertical scroll view: drag the content, which keeps the release velocity and slows by
// (deceleration rate)^(seconds).
#include "core/Math.h"
#include "scene/Component.h"
#include "ui/RectTransform.h"

namespace qv {

class ScrollRect : public Component {
    QV_COMPONENT(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;     // the node's own rectangle when unset
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    bool clampToBounds = true;       // keeps the content covering the viewport
    Vec2 velocity{0, 0};
    void Fields(FieldVisitor& v) override;

    // Driven by the event system.
    void BeginDrag(Vec2 canvasPos);
    void Drag(Vec2 canvasPos);
    void EndDrag();
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {0, 0}; }

    void LateUpdate() override;

private:
    void MoveContent(Vec2 delta);
    bool dragging_ = false;
    Vec2 last_{0, 0};
    Vec2 dragVelocity_{0, 0};
};

} // namespace qv
