#pragma once
// Components' authored fields to and from JSON, through their Fields() visit. Shared by prefab
// files, state dumps and content checks.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "scene/Component.h"

namespace qv {

using Json = nlohmann::ordered_json;

// A problem in authored content, with where it is.
struct ContentProblem {
    std::string file;  // as given to the loader (a path, or a label for text)
    std::string node;  // path of names from the file's root node, "Target_3/Body"; empty for the file
    std::string field; // "Rigidbody.mass", "Rigidbody" for the component, "layer" for a node key
    std::string message;
    // file: node "Target_3/Body": Rigidbody.mass: expected a number, got "heavy"
    std::string Text() const;
};

// Finds the object a reference value names (a path or {"asset": name}); nullptr with error set
// when it cannot. Null values never reach it.
using RefResolver = std::function<Object*(const Json& value, const RefBase& ref, std::string& error)>;
// The JSON value that names a referenced object (never called with nullptr).
using RefNamer = std::function<Json(const Object* target, const RefBase& ref)>;

// Reads the fields of one component from its JSON object. The first pass (resolve empty) reads
// every value except references; the second (resolve set) reads only references. Each fault is
// passed to report with the field's name; fields absent from the object keep their values.
void ReadFields(Component& c, const Json& object, const RefResolver& resolve,
                const std::function<void(const std::string& field, const std::string& message)>& report);
// Keys of the object that the component does not have ("type" and "enabled" excepted).
std::vector<std::string> UnknownFieldKeys(Component& c, const Json& object);

// {"type": ..., "enabled": ..., fields...}. Colours exact in 8 bits are written "#rrggbb[aa]",
// other colours [r, g, b, a]; enums by name where the component names them.
Json WriteFields(Component& c, const RefNamer& name);

// A float as the double with the same shortest decimal text, so files read "0.1", not
// "0.10000000149011612", and reading it back gives the same float.
double ShortFloat(float f);
Json ToJson(const Vec3& v);
Json ToJson(const Color& c);
bool FromJson(const Json& j, Vec3& out, std::string& error);

} // namespace qv
