#pragma once
// The scene: owns every node, runs the lifecycle hooks and the frame.
//
// Frame order (one thread):
//   1. input is sampled (by the caller, before Frame)
//   2. fixed physics steps of 0.02 s catch up with scaled time; their events are delivered
//   3. first-run steps of components new since the last frame, then every per-frame step,
//      in creation order
//   4. tweens and timers advance by the scaled frame time and run their completions
//   5. late per-frame steps, then nodes destroyed during the frame are removed
//   6. the window build renders (by the caller, after Frame)
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scene/Node.h"

namespace qv {

class Engine;
class TweenManager;

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the game's static helpers use: the most recently created one that still lives.
    static Scene* Current();

    Node* Root() const { return root_.get(); }
    // A node under parent (the scene root when null). Runs nothing before Begin.
    Node* CreateNode(const std::string& name, Node* parent = nullptr);
    // Holder of templates loaded from files: outside the scene, never active, never found.
    Node* AssetRoot() const { return assets_.get(); }
    Node* CreateAssetNode(const std::string& name);

    // Scene-start for every component on an active node (depth first), then the enable hooks.
    void Begin();
    bool HasBegun() const { return begun_; }

    // Deep copy of a template with its components; references inside the template point at
    // the copy's counterparts. Keeps the template's local values and name; active when the
    // template is. Hooks run inside the call when the copy lands on an active node.
    Node* Instantiate(const Node* original, Node* parent = nullptr);

    // Marks for removal at the end of the frame (children before parents at removal).
    void Destroy(Node* node);
    void Destroy(Component* component);
    void DestroyImmediate(Node* node);

    // The first active node of that name in hierarchy order.
    Node* FindAnywhere(std::string_view name) const;

    // One whole frame of the given real duration (steps 2 to 5 above).
    void Frame(float realDeltaSeconds);
    // Steps 2 to 5 one at a time, for the window build and tests that need to look between them.
    void FixedSteps();
    void UpdatePhase();
    void TweenPhase();
    void LatePhase();

    TweenManager& Tweens() { return *tweens_; }

    // Physics hooks, set by the physics service: one fixed step, then delivery of its events.
    std::function<void(float)> fixedStep;
    double physicsAccumulator = 0;

    // --- used by Node and Component ---
    void OnComponentAdded(Component* c);
    void RefreshActive(Node* n);      // after an active flag or a parent changed
    void RefreshEnable(Component* c); // after a component's enabled flag changed
    size_t ComponentCount() const { return all_.size(); }
    // Counts changes of the tree's shape below the root: nodes made, removed, moved or reordered, nodes turning
    // active or inactive in the hierarchy, components added or removed. Walks that depend only
    // on that shape (the physics bridge's) are kept until it moves.
    uint64_t StructureVersion() const { return structure_; }
    void StructureChanged() { ++structure_; }
    // Under the asset holder, whose changes (templates being built or copied) no walk sees.
    bool InAssets(const Node* n) const;

private:
    void CollectActivation(Node* n, std::vector<Ref<Component>>& out);
    void Activate(std::vector<Ref<Component>>& list);
    void RemoveNow(Node* n);
    void RemoveComponentNow(Component* c);
    void FlushDestroyed();
    void RunFirstSteps(size_t created);
    void JoinStepLists(const std::vector<Ref<Component>>& started);
    void Unlist(Component* c);
    Node* CopyTree(const Node* src, Node* parent, std::vector<std::pair<const Object*, Object*>>& map);

    std::unique_ptr<Node> root_;
    std::unique_ptr<Node> assets_;
    Engine* engine_; // the engine it lives in, which outlives it
    std::unique_ptr<TweenManager> tweens_;
    std::vector<Component*> all_; // creation order; null where destroyed
    // Started components that have a per-frame (late per-frame) step, in creation order; null
    // where destroyed. The phases walk these rather than every component.
    std::vector<Component*> updaters_, laters_;
    std::vector<Ref<Component>> toStart_; // became enabled and active before their first run
    std::vector<Ref<Node>> pendingNodes_;
    std::vector<Ref<Component>> pendingComponents_;
    bool begun_ = false;
    bool updating_ = false;
    uint64_t structure_ = 0;
};

// Convenience for the game's code, on the current scene.
Node* Instantiate(const Node* original, Node* parent = nullptr);
void Destroy(Node* node);
void Destroy(Component* c);
void DestroyImmediate(Node* node);

} // namespace qv
