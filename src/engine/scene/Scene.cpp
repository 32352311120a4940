#include "scene/Scene.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <tuple>

#include "context/Engine.h"
#include "core/Log.h"
#include "core/Time.h"
#include "tween/TweenManager.h"

namespace qv {

namespace {
// The current engine's live scenes in creation order. Scenes may end in any order (a test fixture
// replacing its scene makes the new one before the old one ends), so "current" is the newest that
// still lives.
std::vector<Scene*>& LiveScenes() { return Engine::Current().scenes; }

// Re-points references of a copied component at the copy's counterparts.
// Sorts the pairs by original when the first reference is met: a copy without references (most
// of a world map's thousands of objects have none) never pays for the sort.
class RemapVisitor final : public FieldVisitor {
public:
    using Pairs = std::vector<std::pair<const Object*, Object*>>;
    explicit RemapVisitor(Pairs& pairs) : map_(pairs) {}
    void Visit(const char*, FieldRef f) override {
        if (auto* r = std::get_if<RefBase*>(&f)) Remap(**r);
        else if (auto* l = std::get_if<RefListBase*>(&f))
            for (size_t i = 0; i < (*l)->Size(); ++i) Remap((*l)->At(i));
    }

private:
    void Remap(RefBase& r) {
        const Object* from = r.GetObject();
        if (!from) return;
        if (!sorted_) {
            std::sort(map_.begin(), map_.end(), [](auto& a, auto& b) { return a.first < b.first; });
            sorted_ = true;
        }
        auto it =
            std::lower_bound(map_.begin(), map_.end(), from, [](auto& p, const Object* o) { return p.first < o; });
        if (it != map_.end() && it->first == from) r.SetObject(it->second);
    }
    Pairs& map_;
    bool sorted_ = false;
};
} // namespace

// --- component bits that need the scene ---
Scene* Component::scene() const { return node_ ? node_->scene() : nullptr; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (node_ && node_->scene()) node_->scene()->RefreshEnable(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy() && !destroyed_; }

namespace {
std::map<std::string, ComponentRegistry::Factory>& Registry() {
    static std::map<std::string, ComponentRegistry::Factory> r;
    return r;
}
} // namespace

bool ComponentRegistry::Register(const char* name, Factory f) {
    Registry()[name] = f;
    return true;
}
std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second();
}
bool ComponentRegistry::Has(const std::string& name) { return Registry().count(name) > 0; }
std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> out;
    for (auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

// --- scene ---
Scene::Scene() : engine_(&Engine::Current()), tweens_(std::make_unique<TweenManager>()) {
    root_.reset(new Node(this, "<root>"));
    root_->activeInHierarchy_ = true;
    assets_.reset(new Node(this, "<assets>"));
    assets_->activeSelf_ = false;
    engine_->scenes.push_back(this);
}

Scene::~Scene() {
    // No tween outlives the scene; killing them first also spares every removal below a search.
    tweens_->KillAll();
    // Destroy hooks run for everything so that singleton slots are cleared.
    while (root_->childCount() > 0) RemoveNow(root_->GetChild(root_->childCount() - 1));
    while (assets_->childCount() > 0) RemoveNow(assets_->GetChild(assets_->childCount() - 1));
    tweens_->KillAll(); // and those the destroy hooks started
    std::erase(engine_->scenes, this);
}

Scene* Scene::Current() { return LiveScenes().empty() ? nullptr : LiveScenes().back(); }

Node* Scene::CreateNode(const std::string& name, Node* parent) {
    if (!parent) parent = root_.get();
    auto n = std::unique_ptr<Node>(new Node(this, name));
    Node* raw = n.get();
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(n));
    if (!InAssets(parent)) StructureChanged();
    return raw;
}

bool Scene::InAssets(const Node* n) const {
    while (n->parent_) n = n->parent_;
    return n == assets_.get();
}

Node* Scene::CreateAssetNode(const std::string& name) { return CreateNode(name, assets_.get()); }

void Scene::OnComponentAdded(Component* c) {
    c->sceneIndex_ = all_.size();
    all_.push_back(c);
    if (!InAssets(c->node_)) StructureChanged();
    if (!begun_ || !c->node_->activeInHierarchy_) return;
    std::vector<Ref<Component>> one{Ref<Component>(c)};
    Activate(one);
}

void Scene::CollectActivation(Node* n, std::vector<Ref<Component>>& out) {
    // Depth first: a node's components, then its children's.
    for (auto& c : n->components_) out.emplace_back(c.get());
    for (auto& ch : n->children_)
        if (ch->activeInHierarchy_) CollectActivation(ch.get(), out);
}

void Scene::Activate(std::vector<Ref<Component>>& list) {
    // Every scene-start of the batch runs before any enable hook.
    for (auto& r : list) {
        Component* c = r.get();
        if (!c || c->destroyed_ || c->awoken_ || !c->node_->activeInHierarchy_) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (auto& r : list)
        if (Component* c = r.get()) RefreshEnable(c);
}

void Scene::Begin() {
    if (begun_) return;
    begun_ = true;
    std::vector<Ref<Component>> list;
    CollectActivation(root_.get(), list);
    Activate(list);
}

void Scene::RefreshEnable(Component* c) {
    const bool want = begun_ && c->awoken_ && c->enabled_ && !c->destroyed_ && c->node_->activeInHierarchy_;
    if (want && !c->live_) {
        c->live_ = true;
        if (!c->started_) toStart_.emplace_back(c);
        c->OnEnable();
    } else if (!want && c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
}

void Scene::RefreshActive(Node* n) {
    std::vector<Ref<Component>> changed;
    // Children follow their parent only; a subtree whose state did not change is left alone.
    auto recompute = [&](auto& self, Node* x) -> void {
        bool want = x->activeSelf_ && (x->parent_ ? x->parent_->activeInHierarchy_ : x == root_.get());
        if (want == x->activeInHierarchy_) return;
        x->activeInHierarchy_ = want;
        StructureChanged();
        for (auto& c : x->components_) changed.emplace_back(c.get());
        for (auto& ch : x->children_) self(self, ch.get());
    };
    recompute(recompute, n);
    if (!begun_ || changed.empty()) return;
    Activate(changed);
}

Node* Scene::CopyTree(const Node* src, Node* parent, std::vector<std::pair<const Object*, Object*>>& map,
                      std::vector<Component*>& copies) {
    // Always below the asset holder: nothing to count as a change of the scene's shape yet.
    auto owned = std::unique_ptr<Node>(new Node(this, src->name));
    Node* n = owned.get();
    n->parent_ = parent;
    parent->children_.push_back(std::move(owned));
    n->children_.reserve(src->children_.size());
    n->components_.reserve(src->components_.size());
    n->activeSelf_ = src->activeSelf_;
    n->activeInHierarchy_ = false;
    n->layer = src->layer;
    n->localPosition = src->localPosition;
    n->localRotation = src->localRotation;
    n->localScale = src->localScale;
    map.emplace_back(src, n);
    for (auto& c : src->components_) {
        if (c->destroyed_) continue;
        auto copy = c->Clone();
        copy->enabled_ = c->enabled_;
        // What AddComponent does, less the activation a node under the holder never has.
        Component* raw = copy.get();
        raw->node_ = n;
        raw->sceneIndex_ = all_.size();
        all_.push_back(raw);
        n->components_.push_back(std::move(copy));
        map.emplace_back(c.get(), raw);
        copies.push_back(raw);
    }
    for (auto& ch : src->children_) CopyTree(ch.get(), n, map, copies);
    return n;
}

Node* Scene::Instantiate(const Node* original, Node* parent) {
    if (!original) {
        LogError("Instantiate: no template");
        return nullptr;
    }
    // Built under the inactive asset holder so that no hook sees a half-made copy.
    std::vector<std::pair<const Object*, Object*>> pairs;
    std::vector<Component*> copies; // in the order the tree was copied
    Node* copy = CopyTree(original, assets_.get(), pairs, copies);
    RemapVisitor remap(pairs);
    for (Component* c : copies) c->Fields(remap);
    copy->SetParent(parent ? parent : root_.get(), false);
    return copy;
}

void Scene::Destroy(Node* n) {
    if (!n || n == root_.get() || n == assets_.get() || n->pendingDestroy_) return;
    n->pendingDestroy_ = true;
    pendingNodes_.emplace_back(n);
}

void Scene::Destroy(Component* c) {
    if (!c || c->destroyed_) return;
    pendingComponents_.emplace_back(c);
}

void Scene::DestroyImmediate(Node* n) {
    if (!n || n == root_.get() || n == assets_.get()) return;
    RemoveNow(n);
}

void Scene::RemoveNow(Node* n) {
    // Removing a node that is already on its way out (a destroy hook destroying its own node or
    // an ancestor) would free the walk below from under it.
    if (n->removing_) return;
    auto subtree = [n] {
        std::vector<Ref<Node>> order; // children before parents
        auto post = [&](auto& self, Node* x) -> void {
            for (auto& ch : x->children_) self(self, ch.get());
            order.emplace_back(x);
        };
        post(post, n);
        return order;
    };
    // Hooks for the whole subtree while everything still exists. A hook may add nodes or
    // components to the dying subtree: walk again until every one of them has had its hooks.
    std::vector<Ref<Node>> order;
    for (bool again = true; again;) {
        again = false;
        order = subtree();
        for (auto& r : order)
            if (Node* x = r.get()) x->removing_ = true;
        for (auto& r : order) {
            Node* x = r.get();
            if (!x) continue;
            for (size_t i = 0; i < x->components_.size(); ++i) {
                Component* c = x->components_[i].get();
                if (c->destroyed_) continue;
                again = true;
                if (c->live_) {
                    c->live_ = false;
                    c->OnDisable();
                }
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
            }
        }
    }
    // Then the subtree is freed in one go, as the last walk found it (it ran no hook). Tweens and
    // timers keyed on anything in it die with it, so none can run on a freed object or answer to
    // a later object at the same address.
    std::vector<const void*> gone;
    gone.reserve(order.size() * 3);
    for (auto& r : order) {
        Node* x = r.get();
        gone.push_back(x);
        for (auto& c : x->components_) gone.push_back(c.get());
    }
    tweens_->KillTargets(gone);
    for (auto& r : order) {
        Node* x = r.get();
        for (auto& c : x->components_) {
            if (c->sceneIndex_ < all_.size() && all_[c->sceneIndex_] == c.get()) all_[c->sceneIndex_] = nullptr;
            Unlist(c.get());
            c->EndLife();
        }
        x->EndLife();
    }
    std::unique_ptr<Node> owned;
    n->DetachFromParent(owned);
    owned.reset();
}

void Scene::RemoveComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->live_) {
        c->live_ = false;
        c->OnDisable();
    }
    c->destroyed_ = true;
    if (c->awoken_) c->OnDestroy();
    Node* n = c->node_;
    tweens_->KillTargets({c});
    if (c->sceneIndex_ < all_.size() && all_[c->sceneIndex_] == c) all_[c->sceneIndex_] = nullptr;
    Unlist(c);
    c->EndLife();
    StructureChanged();
    auto& v = n->components_;
    v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
}

void Scene::FlushDestroyed() {
    for (size_t i = 0; i < pendingComponents_.size(); ++i)
        if (Component* c = pendingComponents_[i].get()) RemoveComponentNow(c);
    pendingComponents_.clear();
    for (size_t i = 0; i < pendingNodes_.size(); ++i)
        if (Node* n = pendingNodes_[i].get()) RemoveNow(n);
    pendingNodes_.clear();
    // Keep the creation-order lists dense.
    size_t nulls = size_t(std::count(all_.begin(), all_.end(), nullptr));
    if (nulls > 64 && nulls * 4 > all_.size()) {
        std::erase(all_, nullptr);
        for (size_t i = 0; i < all_.size(); ++i) all_[i]->sceneIndex_ = i;
    }
    for (auto [list, slot] :
         {std::pair{&updaters_, &Component::updateSlot_}, std::pair{&laters_, &Component::lateSlot_}}) {
        nulls = size_t(std::count(list->begin(), list->end(), nullptr));
        if (nulls > 64 && nulls * 4 > list->size()) {
            std::erase(*list, nullptr);
            for (size_t i = 0; i < list->size(); ++i) (*list)[i]->*slot = i;
        }
    }
}

void Scene::Unlist(Component* c) {
    if (c->updateSlot_ < updaters_.size() && updaters_[c->updateSlot_] == c) updaters_[c->updateSlot_] = nullptr;
    if (c->lateSlot_ < laters_.size() && laters_[c->lateSlot_] == c) laters_[c->lateSlot_] = nullptr;
}

void Scene::RunFirstSteps(size_t created) {
    // As one walk over the components in creation order would: ascending, each once, and one
    // that becomes enabled during the walk runs this frame only if the walk has not yet passed
    // it. Components made during this phase (from `created` on) wait for the next frame.
    using Entry = std::pair<size_t, Ref<Component>>;
    auto later = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::vector<Entry> heap;
    std::vector<Ref<Component>> wait, started;
    size_t passed = 0;
    // The list is cleared after each take, so its entries are moved, not copied (a copy of a Ref
    // is two atomic counts, and a world map starts thousands of components at once).
    auto take = [&] {
        for (auto& r : toStart_) {
            Component* c = r.get();
            if (!c || c->started_ || !c->live_) continue; // listed again when it becomes live
            if (c->sceneIndex_ < passed || c->sceneIndex_ >= created) wait.push_back(std::move(r));
            else {
                heap.emplace_back(c->sceneIndex_, std::move(r));
                std::push_heap(heap.begin(), heap.end(), later);
            }
        }
        toStart_.clear();
    };
    take();
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        Entry e = std::move(heap.back());
        heap.pop_back();
        passed = e.first + 1;
        Component* c = e.second.get();
        if (c && c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
            started.push_back(std::move(e.second));
        }
        take();
    }
    for (auto& r : wait) toStart_.push_back(std::move(r));
    JoinStepLists(started);
}

void Scene::JoinStepLists(const std::vector<Ref<Component>>& started) {
    // `started` ascends in creation order; so do the lists.
    for (auto [list, slot, bit] : {std::tuple{&updaters_, &Component::updateSlot_, unsigned(Component::kUpdateStep)},
                                   std::tuple{&laters_, &Component::lateSlot_, unsigned(Component::kLateStep)}}) {
        std::vector<Component*> add;
        for (auto& r : started)
            if (Component* c = r.get(); c && (c->Steps() & bit)) add.push_back(c);
        if (add.empty()) continue;
        Component* last = nullptr;
        for (size_t i = list->size(); i-- > 0 && !last;) last = (*list)[i];
        if (!last || last->sceneIndex_ < add.front()->sceneIndex_) {
            for (Component* c : add) {
                c->*slot = list->size();
                list->push_back(c);
            }
            continue;
        }
        std::vector<Component*> merged;
        merged.reserve(list->size() + add.size());
        std::erase(*list, nullptr);
        std::merge(list->begin(), list->end(), add.begin(), add.end(), std::back_inserter(merged),
                   [](Component* a, Component* b) { return a->sceneIndex_ < b->sceneIndex_; });
        *list = std::move(merged);
        for (size_t i = 0; i < list->size(); ++i) (*list)[i]->*slot = i;
    }
}

Node* Scene::FindAnywhere(std::string_view name) const {
    auto dfs = [&](auto& self, Node* x) -> Node* {
        for (auto& ch : x->children_) {
            if (!ch->activeInHierarchy_) continue;
            if (ch->name == name) return ch.get();
            if (Node* f = self(self, ch.get())) return f;
        }
        return nullptr;
    };
    return dfs(dfs, root_.get());
}

void Scene::FixedSteps() {
    physicsAccumulator += Time::deltaTime();
    while (physicsAccumulator >= Time::fixedDeltaTime - 1e-7) {
        physicsAccumulator -= Time::fixedDeltaTime;
        if (fixedStep) fixedStep(Time::fixedDeltaTime);
    }
}

void Scene::UpdatePhase() {
    // Components made during this phase wait for the next frame.
    updating_ = true;
    RunFirstSteps(all_.size());
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        if (c && c->live_) c->Update();
    }
    updating_ = false;
}

void Scene::TweenPhase() { tweens_->Advance(Time::deltaTime()); }

void Scene::LatePhase() {
    const size_t n = laters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = laters_[i];
        if (c && c->live_) c->LateUpdate();
    }
    FlushDestroyed();
}

void Scene::Frame(float realDelta) {
    Begin();
    Time::BeginFrame(realDelta);
    FixedSteps();
    UpdatePhase();
    TweenPhase();
    LatePhase();
}

Node* Instantiate(const Node* original, Node* parent) { return Scene::Current()->Instantiate(original, parent); }
void Destroy(Node* node) {
    if (node) node->scene()->Destroy(node);
}
void Destroy(Component* c) {
    if (c && c->node()) c->node()->scene()->Destroy(c);
}
void DestroyImmediate(Node* node) {
    if (node) node->scene()->DestroyImmediate(node);
}

} // namespace qv
