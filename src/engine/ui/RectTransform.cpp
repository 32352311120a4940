#include "ui/RectTransform.h"

#include <algorithm>

#include "scene/Node.h"
#include "ui/Canvas.h"

namespace qv {

QV_REGISTER_COMPONENT(RectTransform);

void RectTransform::Fields(FieldVisitor& v) {
    QV_FIELD(v, anchorMin);
    QV_FIELD(v, anchorMax);
    QV_FIELD(v, pivot);
    QV_FIELD(v, sizeDelta);
    QV_FIELD(v, column);
    QV_FIELD(v, bleed);
    VisitField(v, "anchoredPosition", anchored_);
    if (node()) SyncIn(ParentRect());
}

RectTransform* GetRect(const Node* n) { return n ? n->GetComponent<RectTransform>() : nullptr; }

Rect CanvasSizedRect() {
    const Vec2 s = Canvas::CanvasSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

bool QuadContains(const Vec2 c[4], Vec2 p) {
    // Inside the (possibly turned) quad: on the same side of all four edges.
    auto cross = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    const float s0 = cross(c[0], c[1], p), s1 = cross(c[1], c[2], p), s2 = cross(c[2], c[3], p),
                s3 = cross(c[3], c[0], p);
    return (s0 <= 0 && s1 <= 0 && s2 <= 0 && s3 <= 0) || (s0 >= 0 && s1 >= 0 && s2 >= 0 && s3 >= 0);
}

bool RectTransform::IsRootCanvas() const {
    auto* c = node()->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}

Rect RectTransform::Frame(const Rect& pr) const {
    if (column && pr.width > Canvas::kReferenceWidth)
        return {pr.x + (pr.width - Canvas::kReferenceWidth) / 2, pr.y, Canvas::kReferenceWidth, pr.height};
    const float full = Canvas::CanvasSize().x;
    if (bleed && pr.width < full) return {pr.x - (full - pr.width) / 2, pr.y, full, pr.height};
    return pr;
}

Rect RectTransform::ParentRect() const {
    // Up to the root canvas (or the first node without a rectangle) once, then down, sizing each
    // level in its parent's framed rectangle: asking each parent for its rect() instead looks at
    // every level's components several times over, for every widget read or moved. Above the
    // chain lies the canvas-sized rectangle, which is also the root canvas's own.
    constexpr int kChain = 32;
    const RectTransform* chain[kChain];
    int n = 0;
    Rect r = CanvasSizedRect();
    for (const Node* p = node()->parent(); p; p = p->parent()) {
        const RectTransform* rt = GetRect(p);
        if (!rt || rt->IsRootCanvas()) break;
        if (n == kChain) { // deeper than any screen: the rest the long way
            r = rt->rect();
            break;
        }
        chain[n++] = rt;
    }
    while (n > 0) {
        const RectTransform* rt = chain[--n];
        const Vec2 s = rt->Frame(r).size() * (rt->anchorMax - rt->anchorMin) + rt->sizeDelta; // SizeIn, not a root
        r = {-rt->pivot.x * s.x, -rt->pivot.y * s.y, s.x, s.y};
    }
    return Frame(r);
}

Vec2 RectTransform::SizeIn(Vec2 parentSize) const {
    if (IsRootCanvas()) return Canvas::CanvasSize();
    return parentSize * (anchorMax - anchorMin) + sizeDelta;
}

Vec2 RectTransform::size() const {
    if (IsRootCanvas()) return Canvas::CanvasSize();
    return SizeIn(ParentRect().size());
}

Rect RectTransform::rect() const {
    const Vec2 s = size();
    // A root canvas's origin is its centre whatever pivot a file gives it.
    const Vec2 pv = IsRootCanvas() ? Vec2(0.5f) : pivot;
    return {-pv.x * s.x, -pv.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference(const Rect& pr) const {
    const Vec2 amin = pr.min() + pr.size() * anchorMin;
    const Vec2 amax = pr.min() + pr.size() * anchorMax;
    return amin + (amax - amin) * pivot;
}

void RectTransform::SyncIn(const Rect& parentRect) const {
    if (!node() || IsRootCanvas()) return;
    SyncTo(AnchorReference(parentRect));
}

void RectTransform::SyncTo(Vec2 ref) const {
    Node* n = node();
    const Vec2 local(n->localPosition);
    auto& anchored = const_cast<Vec2&>(anchored_);
    auto place = [&] {
        n->localPosition.x = ref.x + anchored.x;
        n->localPosition.y = ref.y + anchored.y;
    };
    if (!synced_) {
        // First sync: the anchored position places the widget, unless only the local position
        // was given (a widget made in code and moved through its node).
        const bool anchoredWins = anchored != Vec2(0) || local == Vec2(0);
        if (anchoredWins) place();
        else anchored = local - ref;
    } else if (local != syncedLocal_) {
        anchored = local - ref; // moved through the node (a tween of its local position, code)
    } else if (ref != syncedRef_) {
        place(); // the parent changed size or pivot, or the widget its anchors
    }
    synced_ = true;
    syncedLocal_ = Vec2(n->localPosition);
    syncedRef_ = ref;
}

Vec2 RectTransform::anchoredPosition() const {
    if (IsRootCanvas()) return {0, 0};
    SyncIn(ParentRect());
    return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    if (IsRootCanvas()) return;
    const Rect pr = ParentRect();
    SyncIn(pr); // so a pending move through the node is not mistaken for this one
    anchored_ = p;
    const Vec2 ref = AnchorReference(pr);
    node()->localPosition.x = ref.x + p.x;
    node()->localPosition.y = ref.y + p.y;
    syncedLocal_ = Vec2(node()->localPosition);
    syncedRef_ = ref;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1) - pivot); }

void RectTransform::SetOffsetMin(Vec2 value) {
    const Vec2 ap = anchoredPosition();
    const Vec2 offset = value - (ap - sizeDelta * pivot);
    sizeDelta -= offset;
    SetAnchoredPosition(ap + offset * (Vec2(1) - pivot));
}

void RectTransform::SetOffsetMax(Vec2 value) {
    const Vec2 ap = anchoredPosition();
    const Vec2 offset = value - (ap + sizeDelta * (Vec2(1) - pivot));
    sizeDelta += offset;
    SetAnchoredPosition(ap + offset * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 s) {
    const Vec2 ap = anchoredPosition();
    sizeDelta += s - size();
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchorsKeepingPlace(Vec2 mn, Vec2 mx) {
    if (IsRootCanvas()) return;
    const Rect pr = ParentRect();
    SyncIn(pr);
    anchorMin = mn;
    anchorMax = mx;
    const Vec2 ref = AnchorReference(pr);
    anchored_ = Vec2(node()->localPosition) - ref;
    syncedRef_ = ref;
}

void RectTransform::WorldCorners(Vec2 out[4]) const {
    const Rect r = rect();
    const Vec4 c[4] = {{r.x, r.y, 0, 1},
                       {r.x, r.y + r.height, 0, 1},
                       {r.x + r.width, r.y + r.height, 0, 1},
                       {r.x + r.width, r.y, 0, 1}};
    Mat4 m(1);
    for (const Node* n = node(); n; n = n->parent()) {
        const RectTransform* rt = GetRect(n);
        if (rt && rt->IsRootCanvas()) break;
        if (rt) rt->anchoredPosition(); // sync before the local position is used
        m = TRS(n->localPosition, n->localRotation, n->localScale) * m;
    }
    for (int i = 0; i < 4; ++i) out[i] = Vec2(m * c[i]);
}

Rect RectTransform::CanvasRect() const {
    Vec2 c[4];
    WorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
    Vec2 c[4];
    WorldCorners(c);
    return QuadContains(c, p);
}

} // namespace qv
