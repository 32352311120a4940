#pragma once
// The UI's per-frame layout pass: walks every live root canvas once, brings each rectangle's
// anchored and local positions into step, and lists the drawable widgets in draw order (ascending
// sorting order, then tree order) with their corners in canvas units, their alpha after canvas
// groups and whether they take touches. The renderer draws the list; the event system raycasts it.
#include <vector>

#include "core/Math.h"
#include "ui/RectTransform.h"

namespace qv {

class Canvas;
class Graphic;
class Scene;

struct UiDrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    int sortingOrder = 0;
    Vec2 corners[4];           // canvas units: lower-left, upper-left, upper-right, lower-right
    Rect bounds;               // axis-aligned bounds of the corners
    float alpha = 1;           // colour alpha x the canvas groups above
    bool takesTouches = false; // raycastTarget and no canvas group above blocking
    bool axisAligned = true;
    bool hasFilter = false; // a RaycastFilter sits on the node
};

class LayoutPass {
public:
    // Lays out the scene's canvases (all live scenes' when null) and rebuilds the list.
    void Build(const Scene* scene);
    const std::vector<UiDrawItem>& items() const { return items_; }
    // The top-most item at a canvas point that takes touches (and whose filters let it), or null.
    const UiDrawItem* Raycast(Vec2 canvasPos) const;

private:
    std::vector<UiDrawItem> items_;
    std::vector<Canvas*> roots_;
};

} // namespace qv
