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
}

RectTransform* GetRect(const Node* n) { return n ? n->GetComponent<RectTransform>() : nullptr; }

namespace {
bool IsRootCanvasNode(const Node* n) {
    auto* c = n->GetComponent<Canvas>();
    return c && c->isRootCanvas();
}
} // namespace

Rect RectTransform::ParentRect() const {
    const Node* p = node()->parent();
    RectTransform* pr = p ? GetRect(p) : nullptr;
    if (!pr) {
        Vec2 s = Canvas::CanvasSize();
        return {-s.x / 2, -s.y / 2, s.x, s.y};
    }
    return pr->rect();
}

Vec2 RectTransform::size() const {
    if (IsRootCanvasNode(node())) return Canvas::CanvasSize();
    Rect pr = ParentRect();
    return pr.size() * (anchorMax - anchorMin) + sizeDelta;
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
    Rect pr = ParentRect();
    Vec2 amin = pr.min() + pr.size() * anchorMin;
    Vec2 amax = pr.min() + pr.size() * anchorMax;
    return amin + (amax - amin) * pivot;
}

Vec2 RectTransform::anchoredPosition() const {
    if (IsRootCanvasNode(node())) return {0, 0};
    return Vec2(node()->localPosition) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    if (IsRootCanvasNode(node())) return;
    Vec2 lp = AnchorReference() + p;
    node()->localPosition.x = lp.x;
    node()->localPosition.y = lp.y;
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta * pivot; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta * (Vec2(1) - pivot); }

void RectTransform::SetOffsetMin(Vec2 value) {
    Vec2 offset = value - offsetMin();
    Vec2 ap = anchoredPosition();
    sizeDelta -= offset;
    SetAnchoredPosition(ap + offset * (Vec2(1) - pivot));
}

void RectTransform::SetOffsetMax(Vec2 value) {
    Vec2 offset = value - offsetMax();
    Vec2 ap = anchoredPosition();
    sizeDelta += offset;
    SetAnchoredPosition(ap + offset * pivot);
}

void RectTransform::SetSizeWithCurrentAnchors(Vec2 s) {
    Vec2 ap = anchoredPosition();
    sizeDelta += s - size();
    SetAnchoredPosition(ap);
}

void RectTransform::WorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    Vec4 c[4] = {{r.x, r.y, 0, 1}, {r.x, r.y + r.height, 0, 1}, {r.x + r.width, r.y + r.height, 0, 1},
                 {r.x + r.width, r.y, 0, 1}};
    Mat4 m(1);
    for (const Node* n = node(); n && !IsRootCanvasNode(n); n = n->parent())
        m = TRS(n->localPosition, n->localRotation, n->localScale) * m;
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
    // Inside the (possibly rotated) quad: same side of all four edges.
    auto cross = [](Vec2 a, Vec2 b, Vec2 q) { return (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x); };
    float s0 = cross(c[0], c[1], p), s1 = cross(c[1], c[2], p), s2 = cross(c[2], c[3], p), s3 = cross(c[3], c[0], p);
    bool allNeg = s0 <= 0 && s1 <= 0 && s2 <= 0 && s3 <= 0;
    bool allPos = s0 >= 0 && s1 >= 0 && s2 >= 0 && s3 >= 0;
    return allNeg || allPos;
}

// --- canvas ---
QV_REGISTER_COMPONENT(Canvas);

namespace {
Vec2 g_screen{540, 960};
}

void Canvas::Fields(FieldVisitor& v) {
    QV_FIELD(v, sortingOrder);
    QV_FIELD(v, overrideSorting);
}

bool Canvas::isRootCanvas() const {
    for (const Node* p = node()->parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* top = const_cast<Canvas*>(this);
    for (const Node* p = node()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) top = c;
    return top;
}

int Canvas::EffectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    for (const Node* p = node()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    return sortingOrder;
}

void Canvas::SetScreenSize(float w, float h) { g_screen = {std::max(1.0f, w), std::max(1.0f, h)}; }
Vec2 Canvas::ScreenSize() { return g_screen; }
float Canvas::ScaleFactor() { return g_screen.x / kReferenceWidth; }
Vec2 Canvas::CanvasSize() { return {kReferenceWidth, kReferenceWidth * g_screen.y / g_screen.x}; }
Vec2 Canvas::ScreenToCanvas(Vec2 px) { return px / ScaleFactor() - CanvasSize() / 2.0f; }
Vec2 Canvas::CanvasToScreen(Vec2 c) { return (c + CanvasSize() / 2.0f) * ScaleFactor(); }

Canvas* CanvasOf(const Node* n) {
    for (; n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>()) return c;
    return nullptr;
}

} // namespace qv
