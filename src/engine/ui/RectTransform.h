#pragma once
// Rectangle of a widget inside its parent's rectangle, in canvas units (y up).
// The node's local position is the pivot's offset from the parent's pivot; the anchored position,
// size and edge offsets are derived from it and the anchors.
#include "core/Math.h"
#include "scene/Component.h"

namespace qv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public Component {
    QV_COMPONENT(RectTransform)
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    void Fields(FieldVisitor& v) override;

    // The parent's rectangle (relative to the parent's pivot); the canvas size for a canvas root.
    Rect ParentRect() const;
    Vec2 size() const;                      // parent size x (anchorMax - anchorMin) + sizeDelta
    Rect rect() const;                      // relative to this pivot
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    void SetSizeWithCurrentAnchors(Vec2 s);  // sets sizeDelta so that size() == s
    // Corners in root-canvas units (origin at the canvas centre), with every scale and rotation applied.
    void WorldCorners(Vec2 out[4]) const;   // lower-left, upper-left, upper-right, lower-right
    Rect CanvasRect() const;                // axis-aligned bounds of the corners
    bool ContainsCanvasPoint(Vec2 p) const;

private:
    Vec2 AnchorReference() const;           // the anchors' reference point relative to the parent's pivot
};

RectTransform* GetRect(const Node* n);

} // namespace qv
