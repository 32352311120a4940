#include "ui/EventSystem.h"

#include <string_view>

#include "context/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/ScrollRect.h"
#include "ui/Widgets.h"

namespace qv {

QV_REGISTER_COMPONENT(EventSystem);

EventSystem* EventSystem::Current() { return Engine::Current().eventSystem; }

void EventSystem::Awake() {
    EventSystem*& current = Engine::Current().eventSystem;
    if (current && current != this) LogError("a second EventSystem was created on " + node()->name);
    current = this;
}

void EventSystem::OnDestroy() {
    if (EventSystem*& current = Engine::Current().eventSystem; current == this) current = nullptr;
}

PointerHandler* HandlerFor(Node* n) {
    for (; n; n = n->parent())
        for (auto* h : n->GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled()) return h;
    return nullptr;
}

namespace {
// An event found for h goes to every enabled handler on h's node, in component order, so a
// widget's Button and its click listener both hear the tap. A handler may switch off or
// destroy the others; those are skipped.
template <class F>
void Dispatch(PointerHandler* h, F f) {
    std::vector<Ref<PointerHandler>> all;
    for (auto* x : h->node()->GetComponents<PointerHandler>()) all.emplace_back(x);
    for (const Ref<PointerHandler>& x : all)
        if (x && x->isActiveAndEnabled()) f(x.get());
}

ScrollRect* ScrollFor(Node* n) {
    for (; n; n = n->parent())
        if (auto* s = n->GetComponent<ScrollRect>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}
} // namespace

const LayoutPass& EventSystem::Layout() {
    if (layoutFrame_ != Time::frameCount()) {
        layout_.Build(scene());
        layoutFrame_ = Time::frameCount();
    }
    return layout_;
}

Graphic* EventSystem::Raycast(Vec2 p) {
    InvalidateLayout();
    const UiDrawItem* it = Layout().Raycast(p);
    return it ? it->graphic : nullptr;
}

bool EventSystem::IsPointerOverWidget() {
    return Layout().Raycast(Canvas::ScreenToCanvas(Input::mousePosition())) != nullptr;
}

void EventSystem::Update() {
    const Vec2 pos = Canvas::ScreenToCanvas(Input::mousePosition());
    // The bow's key holds the pointer too, but presses no widget.
    const bool keys = Input::PressFromKeys();
    const bool down = Input::GetMouseButtonDown(0) && !keys, up = Input::GetMouseButtonUp(0) && !keys;
    const bool moved = pos != lastPos_;
    lastPos_ = pos;
    if (!down && !up && !pressed_ && !moved) return; // an idle pointer costs nothing

    // One raycast for the frame, before any handler runs (a handler that opens a screen does not
    // change where this frame's press or release landed).
    const UiDrawItem* hit = Layout().Raycast(pos);
    Node* hitNode = hit ? hit->graphic->node() : nullptr;
    const Ref<PointerHandler> under = hitNode ? HandlerFor(hitNode) : nullptr;
    const Ref<ScrollRect> scrollUnder = hitNode ? ScrollFor(hitNode) : nullptr;
    // Handlers may change the UI: later queries this frame lay it out again.
    auto dispatched = [this] { InvalidateLayout(); };

    if (down) {
        pressed_ = true;
        dragging_ = false;
        pressPos_ = pos;
        pressHandler_ = under;
        pressScroll_ = scrollUnder;
        if (PointerHandler* h = under.get()) {
            Dispatch(h, [&](PointerHandler* x) { x->OnPointerDown(pos); });
            dispatched();
        }
    }
    if (pressed_ && !dragging_ && glm::length(pos - pressPos_) > kDragThreshold) {
        dragging_ = true;
        if (ScrollRect* s = pressScroll_.get()) s->BeginDrag(pressPos_);
    }
    if (pressed_ && dragging_)
        if (ScrollRect* s = pressScroll_.get()) s->Drag(pos);
    if (up && pressed_) {
        if (ScrollRect* s = pressScroll_.get()) s->EndDrag();
        PointerHandler* h = pressHandler_.get();
        if (h && h->isActiveAndEnabled()) {
            Dispatch(h, [&](PointerHandler* x) { x->OnPointerUp(pos); });
            dispatched();
            // Its own up event may have switched the handler off or removed it.
            if (!dragging_ && pressHandler_.get() && h->isActiveAndEnabled() && under.get() == h) {
                Dispatch(h, [&](PointerHandler* x) { x->OnPointerClick(pos); });
                dispatched();
            }
        }
        pressed_ = false;
        dragging_ = false;
        pressHandler_ = nullptr;
        pressScroll_ = nullptr;
    }
    // Enter and exit follow the handler under the pointer.
    PointerHandler* was = hover_.get();
    if (under.get() != was) {
        hover_ = under;
        if (was && was->isActiveAndEnabled()) Dispatch(was, [](PointerHandler* x) { x->OnPointerExit(); });
        if (PointerHandler* now = hover_.get(); now && now->isActiveAndEnabled())
            Dispatch(now, [](PointerHandler* x) { x->OnPointerEnter(); });
        dispatched();
    }
}

std::string NodePath(const Node* n) {
    std::string path;
    for (; n && n->parent(); n = n->parent()) path = path.empty() ? n->name : n->name + "/" + path;
    return path;
}

namespace {

// Whether "/" + NodePath(n) ends with "/" + path, read from n upward without building the path:
// the built-in player asks for several widgets every frame, over a tree of thousands of nodes.
bool PathEndsWith(const Node* n, std::string_view path) {
    size_t left = path.size() + 1; // characters of "/" + path still to match, from the end
    auto charAt = [&](size_t i) { return i == 0 ? '/' : path[i - 1]; };
    for (; n && n->parent(); n = n->parent()) {
        const std::string& name = n->name;
        for (size_t i = name.size(); i-- > 0;) {
            if (name[i] != charAt(--left)) return false;
            if (left == 0) return true;
        }
        if (charAt(--left) != '/') return false;
        if (left == 0) return true;
    }
    return false;
}

} // namespace

std::vector<Node*> FindWidgets(Node* root, const std::string& path, bool includeInactive) {
    std::vector<Node*> out;
    if (!root || path.empty()) return out;
    auto walk = [&](auto& self, Node* n) -> void {
        if (!includeInactive && !n->activeInHierarchy()) return;
        if (PathEndsWith(n, path) && GetRect(n)) out.push_back(n);
        for (int i = 0; i < n->childCount(); ++i) self(self, n->GetChild(i));
    };
    walk(walk, root);
    return out;
}

} // namespace qv
