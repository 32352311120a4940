#pragma once
// What a component can tell prefab files beyond its field visit: names for the values of its
// enum fields, and checks of authored values that no single field can make.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Names for the integer values of an enum field (value i is names[i]), so files can say "Sphere"
// rather than 1. Files may always give the integer.
class FieldEnumNames {
public:
    static bool Register(const char* componentType, const char* field, std::vector<std::string> names);
    // nullptr when the field has no names.
    static const std::vector<std::string>* Find(std::string_view componentType, std::string_view field);
};

// Implemented by components whose authored values must agree with each other (parallel lists,
// indices into a vertex list). The prefab loader reports each message after reading the fields.
class CheckedFields {
public:
    virtual ~CheckedFields() = default;
    virtual std::vector<std::string> CheckFields() const = 0;
};

} // namespace qv

// In the component's .cpp: QV_ENUM_NAMES(MeshFilter, kind, "Box", "Sphere", ...);
#define QV_ENUM_NAMES(T, field, ...)                                                                                   \
    static const bool qv_enum_names_##T##_##field [[maybe_unused]] =                                                   \
        ::qv::FieldEnumNames::Register(#T, #field, {__VA_ARGS__})
