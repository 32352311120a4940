#pragma once
// Scene nodes: name, active flags, layer, hierarchy, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "core/Math.h"
#include "scene/Component.h"
#include "scene/Object.h"

namespace qv {

class Scene;

class Node : public Object {
public:
    ~Node() override;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    std::string name;
    const std::string& Name() const { return name; }
    Scene* scene() const { return scene_; }
    Node* gameObject() { return this; }
    Node* transform() { return this; }

    // --- active flags and layer ---
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    int layer = 0; // 0-31; setting it does not touch the children

    // --- hierarchy ---
    Node* parent() const { return parent_; }
    void SetParent(Node* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Node* GetChild(int i) const { return children_[size_t(i)].get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    // Direct children only, active or not; "a/b/c" walks such steps.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node* ancestor) const; // true for itself too
    bool IsMarkedForDestroy() const { return pendingDestroy_; }

    // --- transform ---
    Vec3 localPosition{0, 0, 0};
    Quat localRotation{1, 0, 0, 0};
    Vec3 localScale{1, 1, 1};
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation); }
    void SetLocalEulerAngles(const Vec3& e) { localRotation = EulerToQuat(e); }
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
    Vec3 lossyScale() const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const; // rotation only
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    void Translate(const Vec3& delta, bool selfSpace = true); // own axes: rotation only, scale ignored
    void Rotate(const Vec3& eulerDegrees, bool selfSpace = true);
    void LookAt(const Vec3& worldPoint); // +Z at the point, world +Y up

    // --- components ---
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    Component* AddComponent(const std::string& typeName); // nullptr (logged) when the type is unknown
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }

    // dynamic_cast<T*>(c), remembering per thread which component classes are a T. Lookups by
    // type are everywhere (a widget's layout asks each level's node for its canvas), and a
    // failed dynamic_cast walks the class's bases comparing type names.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else {
            struct Seen {
                const std::type_info* type;
                bool is; // a T at the same address
            };
            static thread_local Seen seen[32];
            const std::type_info* type = &typeid(*c);
            Seen& s = seen[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 31];
            if (s.type == type) return s.is ? static_cast<T*>(static_cast<void*>(c)) : nullptr;
            T* t = dynamic_cast<T*>(c);
            // Only a T at the component's own address is remembered; any other answer is asked anew.
            if (!t || static_cast<void*>(t) == static_cast<void*>(c)) s = {type, t != nullptr};
            return t;
        }
    }
    // Self first, then descendants depth first; active nodes only unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Node* n = this; n; n = n->parent_)
            if (includeInactive || n->activeInHierarchy_)
                if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Scene;
    explicit Node(Scene* scene, std::string name);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->CollectInChildren(out, includeInactive);
    }
    void DetachFromParent(std::unique_ptr<Node>& out);

    Scene* scene_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool pendingDestroy_ = false;
    bool removing_ = false; // its destroy hooks are running; it is freed when they end
};

} // namespace qv
