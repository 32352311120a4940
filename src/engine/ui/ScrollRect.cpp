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
    if (!isActiveAndEnabled()) return;
    dragging_ = true;
    last_ = p;
    velocity = {0, 0};
}

void ScrollRect::Drag(Vec2 p) {
    if (!dragging_ || !isActiveAndEnabled()) return;
    Vec2 d = p - last_;
    last_ = p;
    if (!vertical) d.y = 0;
    if (!horizontal) d.x = 0;
    MoveContent(d);
    // Smoothed like a finger's speed, so one jittery frame does not fling the content. A frozen
    // frame (time scale 0) moves the content but tells nothing about speed.
    const float dt = Time::deltaTime();
    if (dt > 0) velocity = glm::mix(velocity, d / dt, 0.5f);
}

void ScrollRect::EndDrag() {
    if (!dragging_) return;
    dragging_ = false;
    if (!inertia) velocity = {0, 0};
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity = {0, 0};
}

void ScrollRect::MoveContent(Vec2 d) {
    RectTransform* c = content.get();
    if (!c) return;
    c->SetAnchoredPosition(c->anchoredPosition() + d);
    if (!clampToBounds) return;
    RectTransform* vp = viewport ? viewport.get() : GetRect(node());
    if (!vp) return;
    // Keep the content covering the viewport along each scrolled axis; a content smaller than
    // the viewport sits at its top (or left) edge.
    const Rect v = vp->CanvasRect(), r = c->CanvasRect();
    Vec2 fix{0, 0};
    if (vertical) {
        if (r.height <= v.height) fix.y = v.max().y - r.max().y;
        else if (r.min().y > v.min().y) fix.y = v.min().y - r.min().y;
        else if (r.max().y < v.max().y) fix.y = v.max().y - r.max().y;
    }
    if (horizontal) {
        if (r.width <= v.width) fix.x = v.min().x - r.min().x;
        else if (r.max().x < v.max().x) fix.x = v.max().x - r.max().x;
        else if (r.min().x > v.min().x) fix.x = v.min().x - r.min().x;
    }
    if (fix != Vec2(0)) {
        // The fix is in canvas units; the content moves in its parent's, which may be scaled.
        Vec3 s(1);
        for (const Node* n = c->node()->parent(); n; n = n->parent()) {
            const RectTransform* rt = GetRect(n);
            if (rt && rt->IsRootCanvas()) break;
            s *= n->localScale;
        }
        c->SetAnchoredPosition(c->anchoredPosition() + Vec2(s.x != 0 ? fix.x / s.x : 0, s.y != 0 ? fix.y / s.y : 0));
        if (fix.x != 0) velocity.x = 0;
        if (fix.y != 0) velocity.y = 0;
    }
}

void ScrollRect::LateUpdate() {
    if (dragging_ || !inertia || velocity == Vec2(0)) return;
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    velocity *= std::pow(decelerationRate, dt);
    if (std::abs(velocity.x) < 1) velocity.x = 0;
    if (std::abs(velocity.y) < 1) velocity.y = 0;
    MoveContent(velocity * dt);
}

} // namespace qv
