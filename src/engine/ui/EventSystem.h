#pragma once
// Pointer routing: the top-most widget under the pointer that takes touches receives it
// (higher canvas sorting order first, then later in the tree). A click is a press and a release
// on the same handler with no drag beyond 10 canvas units; a longer drag over a scroll view scrolls it.
#include <string>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"
#include "ui/ScrollRect.h"

namespace qv {

class Graphic;
class PointerHandler;


class EventSystem : public Component {
    QV_COMPONENT(EventSystem)
public:
    static EventSystem* current;
    static constexpr float kDragThreshold = 10;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The top-most graphic taking touches at a canvas point (null when none).
    Graphic* Raycast(Vec2 canvasPos) const;
    // Every active graphic under the scene root, in draw order (back to front).
    std::vector<Graphic*> GraphicsInDrawOrder() const;
    bool IsPointerOverWidget() const { return overWidget_; }

private:
    Ref<Node> pressHandler_;
    Ref<ScrollRect> pressScroll_;
    Vec2 pressPos_{0, 0};
    bool dragging_ = false;
    bool overWidget_ = false;
};

// The path of a node from the scene root ("UIRoot/Canvas/Panel/Btn").
std::string NodePath(const Node* n);
// Active widgets whose path is `path` or ends with "/path".
std::vector<Node*> FindWidgets(Node* root, const std::string& path);

} // namespace qv
