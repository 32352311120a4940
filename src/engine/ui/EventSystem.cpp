#include "ui/EventSystem.h"

#include <algorithm>

#include "core/Log.h"
#include "input/Input.h"
#include "scene/Node.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/ScrollRect.h"
#include "ui/Widgets.h"

namespace qv {

QV_REGISTER_COMPONENT(EventSystem);

EventSystem* EventSystem::current = nullptr;

void EventSystem::Awake() {
    if (current && current != this) LogError("a second EventSystem was created");
    current = this;
}

void EventSystem::OnDestroy() {
    if (current == this) current = nullptr;
}

namespace {
void Collect(Node* n, std::vector<std::pair<int, Graphic*>>& out) {
    if (!n->activeInHierarchy()) return;
    if (auto* g = n->GetComponent<Graphic>())
        if (g->enabled())
            if (auto* c = CanvasOf(n)) out.emplace_back(c->EffectiveSortingOrder(), g);
    for (int i = 0; i < n->childCount(); ++i) Collect(n->GetChild(i), out);
}

bool BlockedByGroup(const Node* n) {
    for (; n; n = n->parent())
        if (auto* g = n->GetComponent<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) return true;
    return false;
}

PointerHandler* HandlerFor(Node* n) {
    for (; n; n = n->parent())
        for (auto* h : n->GetComponents<PointerHandler>())
            if (h->enabled()) return h;
    return nullptr;
}

ScrollRect* ScrollFor(Node* n) {
    for (; n; n = n->parent())
        if (auto* s = n->GetComponent<ScrollRect>())
            if (s->enabled()) return s;
    return nullptr;
}
} // namespace

std::vector<Graphic*> EventSystem::GraphicsInDrawOrder() const {
    std::vector<std::pair<int, Graphic*>> all;
    Collect(scene()->Root(), all);
    std::stable_sort(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Graphic*> out;
    out.reserve(all.size());
    for (auto& [k, g] : all) out.push_back(g);
    return out;
}

Graphic* EventSystem::Raycast(Vec2 p) const {
    auto list = GraphicsInDrawOrder();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        RectTransform* rt = g->rectTransform();
        if (!rt || !rt->ContainsCanvasPoint(p)) continue;
        if (BlockedByGroup(g->node())) continue;
        bool valid = true;
        for (auto* f : g->node()->GetComponents<RaycastFilter>())
            if (f->enabled() && !f->IsRaycastLocationValid(p)) valid = false;
        if (!valid) continue;
        return g;
    }
    return nullptr;
}

void EventSystem::Update() {
    const Vec2 pos = Canvas::ScreenToCanvas(Input::mousePosition());
    if (Input::GetMouseButtonDown(0)) {
        Graphic* g = Raycast(pos);
        overWidget_ = g != nullptr;
        PointerHandler* h = g ? HandlerFor(g->node()) : nullptr;
        pressHandler_ = h ? h->node() : nullptr;
        pressScroll_ = g ? ScrollFor(g->node()) : nullptr;
        pressPos_ = pos;
        dragging_ = false;
        if (h) h->OnPointerDown(pos);
    }
    const bool tracking = Input::GetMouseButton(0) || Input::GetMouseButtonUp(0);
    if (tracking && !dragging_ && glm::length(pos - pressPos_) > kDragThreshold) {
        dragging_ = true;
        if (ScrollRect* s = pressScroll_.get()) s->BeginDrag(pressPos_);
    }
    if (dragging_)
        if (ScrollRect* s = pressScroll_.get()) s->Drag(pos);
    if (Input::GetMouseButtonUp(0)) {
        if (ScrollRect* s = pressScroll_.get()) s->EndDrag();
        Node* pressed = pressHandler_.get();
        PointerHandler* h = pressed ? HandlerFor(pressed) : nullptr;
        if (h) h->OnPointerUp(pos);
        if (h && !dragging_) {
            Graphic* g = Raycast(pos);
            PointerHandler* now = g ? HandlerFor(g->node()) : nullptr;
            if (now == h) h->OnPointerClick(pos);
        }
        pressHandler_ = nullptr;
        pressScroll_ = nullptr;
        dragging_ = false;
        overWidget_ = false;
    }
}

std::string NodePath(const Node* n) {
    std::string path;
    for (; n && n->parent(); n = n->parent()) path = path.empty() ? n->name : n->name + "/" + path;
    return path;
}

std::vector<Node*> FindWidgets(Node* root, const std::string& path) {
    std::vector<Node*> out;
    auto walk = [&](auto& self, Node* n) -> void {
        if (!n->activeInHierarchy()) return;
        if (GetRect(n)) {
            std::string p = NodePath(n);
            if (p == path || (p.size() > path.size() && p.compare(p.size() - path.size() - 1, std::string::npos,
                                                                    "/" + path) == 0))
                out.push_back(n);
        }
        for (int i = 0; i < n->childCount(); ++i) self(self, n->GetChild(i));
    };
    walk(walk, root);
    return out;
}

} // namespace qv
