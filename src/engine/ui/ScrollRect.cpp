#include "ui/ScrollRect.h"

#include <cmath>

#include "core/Time.h"
#include "scene/Node.h"

namespace qv {

QV_REGISTER_COMPONENT(ScrollRect);

void ScrollRect::Fields(FieldVisitor& v) {
    QV_FIELD(v, content);
    QV_FIELD(v, viewport);
    QV_FIELD(v, vertical);
    QV_FIELD(v, horizontal);
    QV_FIELD(v, inertia);
    QV_FIELD(v, decelerationRate);
    QV_FIELD(v, clampToBounds);
}

void ScrollRect::BeginDrag(Vec2 p) {
    if (!enabled()) return;
    dragging_ = true;
    last_ = p;
    velocity = {0, 0};
    dragVelocity_ = {0, 0};
}

void ScrollRect::Drag(Vec2 p) {
    if (!dragging_ || !enabled()) return;
    Vec2 d = p - last_;
    last_ = p;
    if (!vertical) d.y = 0;
    if (!horizontal) d.x = 0;
    MoveContent(d);
    const float dt = Time::unscaledDeltaTime > 0 ? Time::unscaledDeltaTime : 1.0f / 60.0f;
    // Smoothed like a finger's speed, so one jittery frame does not fling the map.
    dragVelocity_ = glm::mix(dragVelocity_, d / dt, 0.5f);
}

void ScrollRect::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    velocity = inertia ? dragVelocity_ : Vec2(0, 0);
}

void ScrollRect::MoveContent(Vec2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    Vec2 ap = c->anchoredPosition() + d;
    c->SetAnchoredPosition(ap);
    if (!clampToBounds) return;
    RectTransform* vp = viewport ? viewport.get() : GetRect(node());
    if (!vp) return;
    // Keep the content covering the viewport along the scrolled axis.
    Rect v = vp->CanvasRect(), r = c->CanvasRect();
    float fix = 0;
    if (vertical) {
        if (r.height <= v.height) fix = v.max().y - r.max().y;
        else if (r.min().y > v.min().y) fix = v.min().y - r.min().y;
        else if (r.max().y < v.max().y) fix = v.max().y - r.max().y;
        if (fix != 0) {
            c->SetAnchoredPosition(c->anchoredPosition() + Vec2(0, fix));
            velocity.y = 0;
        }
    }
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia) return;
    if (glm::length(velocity) < 1.0f) {
        velocity = {0, 0};
        return;
    }
    const float dt = Time::unscaledDeltaTime;
    velocity *= std::pow(decelerationRate, dt);
    MoveContent(velocity * dt);
}

} // namespace qv
