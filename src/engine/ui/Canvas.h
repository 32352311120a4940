#pragma once
// Canvases: a root canvas is 750 units wide with a height that follows the screen's aspect, scaled
// to the screen's width; nested canvases may override the sorting order.
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

class Canvas : public Component {
    QV_COMPONENT(Canvas)
public:
    int sortingOrder = 0;
    bool overrideSorting = false;  // nested canvases only
    void Fields(FieldVisitor& v) override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    int EffectiveSortingOrder() const;  // nested canvases without override use their root's

    static constexpr float kReferenceWidth = 750, kReferenceHeight = 1334;
    // Screen size in pixels, shared by all canvases.
    static void SetScreenSize(float w, float h);
    static Vec2 ScreenSize();
    static float ScaleFactor();         // pixels per canvas unit
    static Vec2 CanvasSize();           // 750 x (750 * h / w)
    static Vec2 ScreenToCanvas(Vec2 pixels);
    static Vec2 CanvasToScreen(Vec2 canvas);
};

// The canvas whose tree holds this node (the nearest ancestor canvas), or null.
Canvas* CanvasOf(const Node* n);

} // namespace qv
