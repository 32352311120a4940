#pragma once
// Lifetime tokens and handles. Nodes and components are owned by the scene; everything else
// holds a Ref, which reads as absent once its object has been removed.
#include <memory>
#include <type_traits>

namespace qv {

class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with its own lifetime.
    Object(const Object&) : life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    std::weak_ptr<char> LifeToken() const { return life_; }
    bool IsAlive() const { return life_ != nullptr; }

protected:
    void EndLife() { life_.reset(); } // every Ref to this object reads absent from now on

private:
    std::shared_ptr<char> life_;
};

// Type-erased view of one Ref, used by field visitors (prefab loading, template copies). Made
// only where the visited component is defined, so a Ref itself works with incomplete types.
class RefBase {
public:
    virtual ~RefBase() = default;
    virtual Object* GetObject() const = 0;
    virtual void SetObject(Object* o) = 0; // ignored (cleared) when o is not of the ref's type
    virtual bool Accepts(Object* o) const = 0;
    virtual bool WantsNode() const = 0; // true for Ref<Node>, false for component refs
};

template <class T>
class Ref final {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Assign(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) {
        Assign(o.get());
    }
    Ref(const Ref& o) : life_(o.life_), ptr_(o.ptr_) {}
    Ref& operator=(const Ref& o) {
        life_ = o.life_;
        ptr_ = o.ptr_;
        return *this;
    }
    Ref& operator=(T* p) {
        Assign(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Assign(nullptr);
        return *this;
    }

    T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    void Assign(T* p) {
        ptr_ = p;
        if (p) life_ = static_cast<const Object*>(p)->LifeToken();
        else life_.reset();
    }
    std::weak_ptr<char> life_;
    T* ptr_ = nullptr;
};

class Node;

template <class T>
class RefOf final : public RefBase {
public:
    explicit RefOf(Ref<T>& r) : r_(r) {}
    Object* GetObject() const override { return r_.get(); }
    void SetObject(Object* o) override { r_ = dynamic_cast<T*>(o); }
    bool Accepts(Object* o) const override { return dynamic_cast<T*>(o) != nullptr; }
    bool WantsNode() const override { return std::is_same_v<T, Node>; }

private:
    Ref<T>& r_;
};

} // namespace qv
