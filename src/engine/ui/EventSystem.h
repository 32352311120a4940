#pragma once
// Pointer routing. Each frame the primary pointer is raycast against the UI's draw list: the
// top-most widget under it that takes touches (higher sorting order first, then later in the
// tree) receives it, and the event goes to the nearest enabled PointerHandler at or above that
// widget. A widget that is disabled, inactive or under an inactive parent takes nothing; a
// TouchIgnore (a RaycastFilter) lets touches through to what lies behind.
//
// A click is a press and a release over the same handler with no drag of more than 10 canvas
// units between them; a longer drag that began over a scroll view scrolls it instead. Up goes
// to the handler that got the press; enter and exit follow the handler under the pointer.
//
// The layout pass (LayoutPass) runs at most once per frame, and only in frames where the pointer
// does something; an event handler that changes the UI makes the next query lay it out again.
#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"
#include "ui/LayoutPass.h"
#include "ui/ScrollRect.h"

namespace qv {

class Graphic;
class PointerHandler;

class EventSystem : public Component {
    QV_COMPONENT(EventSystem)
public:
    static EventSystem* Current();              // the current engine's; nullptr when its scene has none
    static constexpr float kDragThreshold = 10; // canvas units
    EventSystem() = default;
    EventSystem(const EventSystem& o) : Component(o) {}
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The top-most graphic taking touches at a canvas point (null when none), laid out now.
    Graphic* Raycast(Vec2 canvasPos);
    // This frame's layout (built on first use in a frame, or after an event handler ran).
    const LayoutPass& Layout();
    void InvalidateLayout() { layoutFrame_ = -1; }
    // Whether the pointer is over a widget that takes touches (for game input that must not
    // react to presses meant for buttons).
    bool IsPointerOverWidget();
    // The pointer went down on a widget that handles it (a button, a click listener) and is still held.
    bool PressIsOnHandler() const { return pressHandler_.get() != nullptr; }
    bool IsDragging() const { return dragging_; }

    // The keyboard's and a pad's focus, which the arrow keys and the d-pad walk (app/KeyNavigation):
    // the handler Enter presses, framed on screen while focusShown. A pointer press hides the frame.
    Ref<PointerHandler> focus;
    bool focusShown = false;

private:
    LayoutPass layout_;
    long long layoutFrame_ = -1;
    bool pressed_ = false;
    bool dragging_ = false;
    Ref<PointerHandler> pressHandler_;
    Ref<PointerHandler> hover_;
    Ref<ScrollRect> pressScroll_;
    Vec2 pressPos_{0, 0};
    Vec2 lastPos_{-1e9f, -1e9f};
};

// The nearest enabled handler at or above n (null when none).
PointerHandler* HandlerFor(Node* n);
// The path of a node from the scene root ("UIRoot/Panel/Btn").
std::string NodePath(const Node* n);
// Widgets (nodes with a rectangle) active in the hierarchy whose path is `path` or ends with
// "/path", in tree order. With includeInactive, inactive ones too.
std::vector<Node*> FindWidgets(Node* root, const std::string& path, bool includeInactive = false);

} // namespace qv
