#pragma once
// Rectangle of a widget inside its parent's rectangle, in canvas units (y up).
//
//   anchorMin/anchorMax  fractions of the parent's rectangle; equal anchors pin a point, unequal
//                        ones stretch the widget with the parent
//   pivot                the point of the widget (fractions of its size) that its position names
//   anchoredPosition     the pivot's offset from the point the anchors define
//   sizeDelta            size minus the anchors' span of the parent (the size itself for point anchors)
//   offsetMin/offsetMax  lower-left and upper-right corners' offsets from anchorMin and anchorMax:
//                        both zero with anchors (0,0)-(1,1) fill the parent
//
// The node's local position is the pivot's offset from the parent's pivot. Both it and the
// anchored position can be set (by tweens of either, by code or by files); the rectangle keeps
// them in step: a change of the local position moves the anchored position with it, and a change
// of the parent's size moves the local position so the anchored position holds (a top-anchored
// bar stays at the top of a taller window). That sync runs on every read or write below and in
// the event system's per-frame layout pass.
//
// A parent without a rectangle counts as one of the canvas's size centred on its origin.
//
// Wide windows: `column` lays the widget out in a centred part of its parent at most 750 units
// wide (a screen or popup keeps its portrait design); `bleed` lets a widget inside such a column
// reach the canvas's whole width again (backdrops, bars). Both do nothing on portrait windows.
#include "core/Math.h"
#include "ui/UiComponent.h"

namespace qv {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; // lower-left corner and size
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform : public UiComponent {
    QV_COMPONENT(RectTransform)
public:
    UiKind uiKind() const override { return UiKind::Rect; }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};
    bool column = false;
    bool bleed = false;
    // anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition. Every visit on a node ends with a
    // sync, so a rectangle read from a file or copied from a template is consistent at once.
    void Fields(FieldVisitor& v) override;

    // The parent's rectangle, relative to the parent's pivot.
    Rect ParentRect() const;
    Vec2 size() const; // parent size x (anchorMax - anchorMin) + sizeDelta
    Rect rect() const; // relative to this pivot
    Vec2 anchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);              // moves the lower-left corner only
    void SetOffsetMax(Vec2 v);              // moves the upper-right corner only
    void SetSizeWithCurrentAnchors(Vec2 s); // sets sizeDelta so that size() == s, pivot in place
    // New anchors with the pivot left where it is (setting the fields instead keeps the anchored
    // position, so the widget moves with its anchors).
    void SetAnchorsKeepingPlace(Vec2 min, Vec2 max);
    // Corners in root-canvas units (origin at the canvas centre), with every scale and rotation applied.
    void WorldCorners(Vec2 out[4]) const; // lower-left, upper-left, upper-right, lower-right
    Rect CanvasRect() const;              // axis-aligned bounds of the corners
    bool ContainsCanvasPoint(Vec2 p) const;

    // --- used by the layout pass ---
    bool IsRootCanvas() const;
    // The parent's rectangle as this widget is laid out in it (narrowed by column, widened by bleed).
    Rect Frame(const Rect& parentRect) const;
    Vec2 SizeIn(Vec2 parentSize) const;
    // Brings the anchored and local positions into step for the given parent rectangle.
    void SyncIn(const Rect& parentRect) const;
    void SyncTo(Vec2 anchorReference) const; // SyncIn for a known anchor point (no root-canvas test)

private:
    Vec2 AnchorReference(const Rect& parentRect) const; // relative to the parent's pivot

    Vec2 anchored_{0, 0};
    // The sync's memory: what it last wrote (or saw) as the local position and the anchor point.
    mutable bool synced_ = false;
    mutable Vec2 syncedLocal_{0, 0};
    mutable Vec2 syncedRef_{0, 0};
};

RectTransform* GetRect(const Node* n);
// Canvas size centred on the origin: the rectangle of a root canvas or of a parent without one.
Rect CanvasSizedRect();
// True when a polygon's corners (in order) contain p.
bool QuadContains(const Vec2 c[4], Vec2 p);

} // namespace qv
