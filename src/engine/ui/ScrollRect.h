#pragma once
// A scroll view: dragging moves its content rectangle (vertically by default); on release the
// content keeps the drag's velocity, multiplied by (decelerationRate)^(seconds) each frame, until
// it falls under 1 unit per second. Disabling the view stops it at once (velocity zero, drag
// ended). The content's edge offsets (its RectTransform's offsetMin/offsetMax) may be read and set
// at any time; a drag or inertia keeps the content covering the viewport when clampToBounds.
#include "core/Math.h"
#include "ui/RectTransform.h"
#include "ui/UiComponent.h"

namespace qv {

class ScrollRect : public UiComponent {
    QV_COMPONENT(ScrollRect)
public:
    UiKind uiKind() const override { return UiKind::Scroll; }
    Ref<RectTransform> content;
    Ref<RectTransform> viewport; // the node's own rectangle when unset
    bool vertical = true;
    bool horizontal = false;
    bool inertia = true;
    float decelerationRate = 0.135f;
    bool clampToBounds = true;
    Vec2 velocity{0, 0}; // canvas units per second
    void Fields(FieldVisitor& v) override;

    // Driven by the event system with canvas positions.
    void BeginDrag(Vec2 canvasPos);
    void Drag(Vec2 canvasPos);
    void EndDrag();
    bool dragging() const { return dragging_; }
    void StopMovement() { velocity = {0, 0}; }

    void OnDisable() override;
    void LateUpdate() override;

private:
    void MoveContent(Vec2 delta);
    bool dragging_ = false;
    Vec2 last_{0, 0};
};

} // namespace qv
