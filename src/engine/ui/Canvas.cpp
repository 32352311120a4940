/*
 * Keeps one list of enabled canvases, finds the canvas above a nested one by walking up the
 * parents, and converts between screen pixels and canvas units. The conversions keep no state
 * here: they read the platform's screen size again at every call, so they follow a resize at once.
 */
#include "ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "input/Input.h"
#include "platform/Platform.h"
#include "scene/Node.h"

namespace qv {

QV_REGISTER_COMPONENT(Canvas);

namespace {
std::vector<Canvas*>& LiveList() {
    static std::vector<Canvas*> live;
    return live;
}
} // namespace

void Canvas::Fields(FieldVisitor& v) {
    QV_FIELD(v, sortingOrder);
    QV_FIELD(v, overrideSorting);
}

void Canvas::OnEnable() { LiveList().push_back(this); }

void Canvas::OnDisable() {
    auto& l = LiveList();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

// The list holds raw pointers. Removing a canvas that has already left it erases an empty range,
// so a repeat is harmless.
Canvas::~Canvas() { Canvas::OnDisable(); } // however it goes, no dangling entry stays

const std::vector<Canvas*>& Canvas::Live() { return LiveList(); }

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
    if (overrideSorting) return sortingOrder;
    // The recursion climbs until a canvas overrides its sorting or has none above it.
    for (const Node* p = node()->parent(); p; p = p->parent())
        if (auto* c = p->GetComponent<Canvas>()) return c->EffectiveSortingOrder();
    return sortingOrder;
}

void Canvas::SetScreenSize(float w, float h) {
    // At least one pixel a side, since the scale and the aspect divide by these sizes.
    const int wi = std::max(1, int(std::lround(w))), hi = std::max(1, int(std::lround(h)));
    platform::SetScreenSize(wi, hi);
    // The axes count canvas units: the pixels 750 of them span.
    Input::SetScreenWidth(kReferenceWidth * ScaleFactor());
}

Vec2 Canvas::ScreenSize() {
    return {float(std::max(1, platform::ScreenWidth())), float(std::max(1, platform::ScreenHeight()))};
}
bool Canvas::IsWide() {
    const Vec2 s = ScreenSize();
    // Cross-multiplied, so no rounding: 540 * 16 and 960 * 9 are both 8640.
    return s.x * 16 > s.y * 9; // 9:16 exactly (540 x 960) is still portrait
}
float Canvas::ScaleFactor() {
    const Vec2 s = ScreenSize();
    return IsWide() ? s.y / kReferenceHeight : s.x / kReferenceWidth;
}
Vec2 Canvas::CanvasSize() {
    const Vec2 s = ScreenSize();
    if (IsWide()) return {kReferenceHeight * s.x / s.y, kReferenceHeight};
    return {kReferenceWidth, kReferenceWidth * s.y / s.x};
}
// On a 375 x 667 screen the scale is 0.5, so pixel (375, 667) becomes (750, 1334) - (375, 667) =
// (375, 667), the top-right corner.
Vec2 Canvas::ScreenToCanvas(Vec2 px) { return px / ScaleFactor() - CanvasSize() / 2.0f; }
Vec2 Canvas::CanvasToScreen(Vec2 c) { return (c + CanvasSize() / 2.0f) * ScaleFactor(); }

Canvas* CanvasOf(const Node* n) {
    for (; n; n = n->parent())
        if (auto* c = n->GetComponent<Canvas>()) return c;
    return nullptr;
}

} // namespace qv
