#pragma once
// Authored fields of components: one visit function per component type serves prefab loading,
// template copies (re-pointing references inside the copy) and state dumps.
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/Math.h"
#include "scene/Object.h"

namespace qv {

// A list of references of one type, seen without its element type.
class RefListBase {
public:
    virtual ~RefListBase() = default;
    virtual size_t Size() const = 0;
    virtual void Resize(size_t n) = 0;
    virtual RefBase& At(size_t i) = 0;
};

template <class T>
class RefListOf final : public RefListBase {
public:
    explicit RefListOf(std::vector<Ref<T>>& v) : v_(v) {}
    size_t Size() const override { return v_.size(); }
    void Resize(size_t n) override { v_.resize(n); }
    RefBase& At(size_t i) override {
        cur_.emplace(v_[i]);
        return *cur_;
    }

private:
    std::vector<Ref<T>>& v_;
    std::optional<RefOf<T>> cur_;
};

struct EnumField {
    std::function<int()> get;
    std::function<void(int)> set;
};

using FieldRef =
    std::variant<bool*, int*, float*, std::string*, Vec2*, Vec3*, Vec4*, Color*, RefBase*, EnumField, std::vector<int>*,
                 std::vector<float>*, std::vector<std::string>*, std::vector<Vec3>*, RefListBase*>;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Visit(const char* name, FieldRef field) = 0;
};

template <class T>
void VisitField(FieldVisitor& v, const char* name, T& field) {
    if constexpr (std::is_enum_v<T>) {
        v.Visit(name, EnumField{[&field] { return int(field); }, [&field](int x) { field = T(x); }});
    } else {
        v.Visit(name, &field);
    }
}

template <class T>
void VisitField(FieldVisitor& v, const char* name, Ref<T>& field) {
    RefOf<T> access(field);
    v.Visit(name, static_cast<RefBase*>(&access));
}

template <class T>
void VisitField(FieldVisitor& v, const char* name, std::vector<Ref<T>>& field) {
    RefListOf<T> list(field);
    v.Visit(name, static_cast<RefListBase*>(&list));
}

} // namespace qv

// Inside a component's Fields(FieldVisitor& v): QV_FIELD(v, Speed);
#define QV_FIELD(visitor, field) ::qv::VisitField(visitor, #field, field)
