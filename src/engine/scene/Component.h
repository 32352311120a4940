#pragma once
// Components: behaviour attached to a node. Hooks run in the order the frame defines
// (scene-start, enable, first-run, per-frame, late per-frame, disable, destroy).
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Math.h"
#include "scene/Fields.h"
#include "scene/Object.h"

namespace qv {

class Node;
class Scene;

struct ContactPoint {
    Vec3 point;
    Vec3 normal;
};

struct Collision {
    Node* otherNode = nullptr; // the other shape's node
    std::string otherName;
    int otherLayer = 0;
    std::vector<ContactPoint> contacts;
    Node* gameObject() const { return otherNode; }
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    virtual const char* TypeName() const = 0;
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void Fields(FieldVisitor&) {}

    Node* node() const { return node_; }
    Node* gameObject() const { return node_; }
    Scene* scene() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Which of the per-frame steps the type has (QV_COMPONENT works it out): the scene walks
    // only the components that have a step.
    enum Step : unsigned { kUpdateStep = 1, kLateStep = 2 };
    virtual unsigned Steps() const { return kUpdateStep | kLateStep; }

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerStay(Node* /*other*/) {}

private:
    friend class Scene;
    friend class Node;
    Node* node_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // the enable hook ran and the disable hook has not yet
    bool started_ = false;
    bool destroyed_ = false;
    size_t sceneIndex_ = size_t(-1);
    size_t updateSlot_ = size_t(-1), lateSlot_ = size_t(-1); // places in the scene's step lists
};

} // namespace qv

// Declares the type name and copy of a component class: put it at the top of the class body.
#define QV_COMPONENT(T)                                                                                                \
public:                                                                                                                \
    static constexpr const char* StaticTypeName() { return #T; }                                                       \
    const char* TypeName() const override { return #T; }                                                               \
    std::unique_ptr<::qv::Component> Clone() const override { return std::make_unique<T>(*this); }                     \
    unsigned Steps() const override {                                                                                  \
        using Hook = void (::qv::Component::*)();                                                                      \
        return (std::is_same_v<decltype(&T::Update), Hook> ? 0u : unsigned(kUpdateStep)) |                             \
               (std::is_same_v<decltype(&T::LateUpdate), Hook> ? 0u : unsigned(kLateStep));                            \
    }

namespace qv {
// Component types by name, for prefab files. Register once per type (QV_REGISTER_COMPONENT).
class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();
    static bool Register(const char* name, Factory f);
    static std::unique_ptr<Component> Create(const std::string& name);
    static bool Has(const std::string& name);
    static std::vector<std::string> Names();
};
} // namespace qv

#define QV_REGISTER_COMPONENT(T)                                                                                       \
    static const bool qv_registered_##T [[maybe_unused]] = ::qv::ComponentRegistry::Register(                          \
        #T, []() -> std::unique_ptr<::qv::Component> { return std::make_unique<T>(); })
