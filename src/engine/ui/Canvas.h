#pragma once
// Canvases. A root canvas (one with no canvas above it) is 750 units wide, scaled to the screen's
// width, with a height that follows the screen's aspect (taller windows get more vertical room).
// On a window wider than 9:16 the canvas is 1334 units high instead, scaled to the screen's
// height, and wider than 750 units: screens keep to a centred column (RectTransform::column).
// Its origin is its centre, y up. Canvases draw in ascending sorting order, ties in tree order;
// a nested canvas draws with its root's order unless it overrides the sorting.
#include <vector>

#include "core/Math.h"
#include "ui/UiComponent.h"

namespace qv {

class Canvas : public UiComponent {
    QV_COMPONENT(Canvas)
public:
    UiKind uiKind() const override { return UiKind::Canvas; }
    int sortingOrder = 0;
    bool overrideSorting = false; // nested canvases only
    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Canvas() override;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    int EffectiveSortingOrder() const; // nested canvases without override use their parent canvas's

    // Enabled canvases on active nodes, of every live scene, in no particular order.
    static const std::vector<Canvas*>& Live();

    static constexpr float kReferenceWidth = 750, kReferenceHeight = 1334;
    // The screen in pixels (the platform's screen size). Setting it also tells the input its width.
    static void SetScreenSize(float w, float h);
    static Vec2 ScreenSize();
    static bool IsWide();                    // wider than 9:16
    static float ScaleFactor();              // pixels per canvas unit
    static Vec2 CanvasSize();                // 750 x (750 * h / w), or (1334 * w / h) x 1334 when wide
    static Vec2 ScreenToCanvas(Vec2 pixels); // pixels from the bottom-left -> canvas units from the centre
    static Vec2 CanvasToScreen(Vec2 canvas);
};

// The nearest canvas at or above this node, or null.
Canvas* CanvasOf(const Node* n);

} // namespace qv
