/*
 * Moves component fields between JSON and live objects through one visitor interface: a
 * component's Fields call presents its fields by name to a Reader, Writer or KeyMarker. The
 * overloaded Read and Write functions convert single values, and a Read that fails leaves an error
 * text that Reader reports under the field's name. Reading takes two calls of ReadFields: without
 * a resolver it sets plain values and enums, with one it sets references only.
 */
#include "assets/JsonFields.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

#include "assets/FieldNames.h"

namespace qv {

// Empty parts are left out. A full text reads: a.json: node "Lid": mass: expected a number, got
// true. With no node or field only the file and the message remain.
std::string ContentProblem::Text() const {
    std::string s = file + ":";
    if (!node.empty()) s += " node \"" + node + "\":";
    if (!field.empty()) s += " " + field + ":";
    return s + " " + message;
}

// Goes through the shortest decimal text that identifies the float, so 0.1f is written as 0.1 and
// not as the 0.10000000149011612 that plain widening gives. Infinities and NaN skip the text step.
double ShortFloat(float f) {
    if (!std::isfinite(f)) return double(f);
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

namespace {

std::string Describe(const Json& j) {
    std::string s = j.dump();
    // A dump of 41 bytes becomes its first 37 and three dots, so the quoted value never exceeds
    // 40.
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

std::string Expected(const char* what, const Json& j) {
    return std::string("expected ") + what + ", got " + Describe(j);
}

bool Read(const Json& j, bool& out, std::string& e) {
    // The comma expression stores the error text and returns false; out keeps its old value.
    if (!j.is_boolean()) return e = Expected("true or false", j), false;
    out = j.get<bool>();
    return true;
}
bool Read(const Json& j, int& out, std::string& e) {
    // Must be tested before is_number_integer, which is true for unsigned numbers as well.
    if (j.is_number_unsigned()) {
        // Bit masks may be written as unsigned 32-bit numbers (4294967295 for every layer).
        auto v = j.get<unsigned long long>();
        if (v > UINT32_MAX) return e = Expected("an integer within 32 bits", j), false;
        // Values above INT32_MAX wrap to the int with the same 32 bits: 4294967295 becomes -1 and
        // 2147483648 becomes -2147483648. The subtraction is done in 64 bits so that it cannot
        // overflow.
        out = v > uint64_t(INT32_MAX) ? int(int64_t(v) - (int64_t(1) << 32)) : int(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return e = Expected("an integer within 32 bits", j), false;
        out = int(v);
        return true;
    }
    // Numbers written with a fraction end here too, so 2.0 is refused for an integer field.
    return e = Expected("an integer", j), false;
}
bool Read(const Json& j, float& out, std::string& e) {
    if (!j.is_number()) return e = Expected("a number", j), false;
    out = j.get<float>();
    return true;
}
bool Read(const Json& j, std::string& out, std::string& e) {
    if (!j.is_string()) return e = Expected("a text", j), false;
    out = j.get<std::string>();
    return true;
}
template <int N, class V>
bool ReadVec(const Json& j, V& out, std::string& e) {
    if (!j.is_array() || j.size() != size_t(N))
        return e = Expected(N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", j), false;
    // Filled aside and assigned at the end, so a bad third number does not leave out half changed.
    V v{};
    for (int i = 0; i < N; ++i) {
        if (!j[size_t(i)].is_number()) return e = Expected("numbers", j), false;
        v[i] = j[size_t(i)].get<float>();
    }
    out = v;
    return true;
}
bool Read(const Json& j, Vec2& out, std::string& e) { return ReadVec<2>(j, out, e); }
bool Read(const Json& j, Vec3& out, std::string& e) { return ReadVec<3>(j, out, e); }
bool Read(const Json& j, Vec4& out, std::string& e) { return ReadVec<4>(j, out, e); }
bool Read(const Json& j, Color& out, std::string& e) {
    if (j.is_string()) {
        if (ParseHtmlColor(j.get<std::string>(), out)) return true;
        return e = Expected("\"#rrggbb\" or \"#rrggbbaa\"", j), false;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Alpha starts at 1 for lists of three: [1, 0.5, 0] gives (1, 0.5, 0, 1). Components are
        // not clamped, so values above 1 are kept.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) return e = Expected("numbers", j), false;
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return e = Expected("\"#rrggbb[aa]\" or [r, g, b, a]", j), false;
}
// Overloads for element types such as float must be declared above this template, as lookup at
// instantiation would not find later ones.
template <class T>
bool Read(const Json& j, std::vector<T>& out, std::string& e) {
    if (!j.is_array()) return e = Expected("a list", j), false;
    // Elements are read into a new list, so one bad element leaves the old list whole. Its index
    // is put in front of the message, and for nested lists the indices add up, as in "[1] [0]
    // expected a number".
    std::vector<T> v(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        if (!Read(j[i], v[i], e)) return e = "[" + std::to_string(i) + "] " + e, false;
    out = std::move(v);
    return true;
}

Json Write(bool b) { return b; }
Json Write(int i) { return i; }
Json Write(float f) { return ShortFloat(f); }
Json Write(const std::string& s) { return s; }
template <int N, class V>
Json WriteVec(const V& v) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(ShortFloat(v[i]));
    return a;
}
Json Write(const Vec2& v) { return WriteVec<2>(v); }
Json Write(const Vec3& v) { return WriteVec<3>(v); }
Json Write(const Vec4& v) { return WriteVec<4>(v); }
// Prefers the short hex text but uses it only when parsing gives back the same colour. A component
// of 0.5 scales to 127.5 and rounds to 128, or hex 80; if that does not read back as equal, the
// numbers are written instead. Components outside 0 to 1 go straight to the list.
Json Write(const Color& c) {
    char buf[16];
    auto byte = [](float x) { return int(std::lround(x * 255.0f)); };
    bool inRange = true;
    for (float x : {c.r, c.g, c.b, c.a}) inRange = inRange && x >= 0 && x <= 1;
    if (inRange) {
        if (c.a == 1) std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
        else std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
        Color back;
        if (ParseHtmlColor(buf, back) && back == c) return std::string(buf);
    }
    return Json::array({ShortFloat(c.r), ShortFloat(c.g), ShortFloat(c.b), ShortFloat(c.a)});
}
template <class T>
Json Write(const std::vector<T>& v) {
    Json a = Json::array();
    for (auto& x : v) a.push_back(Write(x));
    return a;
}

bool IsRef(const FieldRef& f) { return std::holds_alternative<RefBase*>(f) || std::holds_alternative<RefListBase*>(f); }

class Reader final : public FieldVisitor {
public:
    // Keeps references to all its arguments but the type name, so it must not outlive the call
    // that made it.
    Reader(const char* type, const Json& obj, const RefResolver& resolve,
           const std::function<void(const std::string&, const std::string&)>& report)
        : type_(type), obj_(obj), resolve_(resolve), report_(report) {}

    void Visit(const char* name, FieldRef f) override {
        // The first key of that name, as find gives it; lengths first, since a type's fields are
        // each looked for among all of the object's keys.
        if (!obj_.is_object()) return;
        const std::string_view want(name);
        auto it = obj_.begin();
        for (; it != obj_.end(); ++it)
            if (const std::string& k = it.key(); k.size() == want.size() && k == want) break;
        // An absent key is no error: the field keeps the value the component already has.
        if (it == obj_.end()) return;
        const Json& j = *it;
        std::string e;
        // In this pass a plain field matches neither test, leaves e empty and is passed over.
        if (resolve_) {
            if (auto* r = std::get_if<RefBase*>(&f)) ReadRef(j, **r, e);
            else if (auto* l = std::get_if<RefListBase*>(&f)) ReadRefList(j, **l, e);
        } else if (auto* en = std::get_if<EnumField>(&f)) {
            ReadEnum(name, j, *en, e);
        } else if (!IsRef(f)) {
            // visit compiles the lambda for every alternative, including those handled elsewhere,
            // so the constexpr test keeps out types that Read has no overload for.
            std::visit(
                [&](auto& p) {
                    using P = std::decay_t<decltype(p)>;
                    if constexpr (std::is_pointer_v<P> && !std::is_same_v<P, RefBase*> &&
                                  !std::is_same_v<P, RefListBase*>)
                        Read(j, *p, e);
                },
                f);
        }
        if (!e.empty()) report_(name, e);
    }

private:
    void ReadEnum(const char* name, const Json& j, const EnumField& en, std::string& e) {
        const auto* names = FieldEnumNames::Find(type_, name);
        // A text for a field without names goes on to the integer read, which reports it.
        if (j.is_string() && names) {
            for (size_t i = 0; i < names->size(); ++i)
                if ((*names)[i] == j.get<std::string>()) return en.set(int(i));
            std::string all;
            for (auto& n : *names) all += (all.empty() ? "" : ", ") + n;
            e = Expected(("one of " + all).c_str(), j);
            return;
        }
        int v = 0;
        if (!Read(j, v, e)) {
            if (names) e = Expected("a name or an integer", j);
            return;
        }
        // With three names, 2 is accepted and 3 gives "value 3 is outside 0..2". Fields without
        // names take any integer.
        if (names && (v < 0 || size_t(v) >= names->size())) {
            e = "value " + std::to_string(v) + " is outside 0.." + std::to_string(names->size() - 1);
            return;
        }
        en.set(v);
    }
    void ReadRef(const Json& j, RefBase& r, std::string& e) {
        // A written null clears the reference. A null from the resolver below leaves it as it was,
        // with any reason in e.
        if (j.is_null()) return r.SetObject(nullptr);
        Object* o = resolve_(j, r, e);
        if (o) r.SetObject(o);
    }
    void ReadRefList(const Json& j, RefListBase& l, std::string& e) {
        if (!j.is_array()) {
            e = Expected("a list of references", j);
            return;
        }
        // Sized first, so each entry keeps its place in the file even when others fail. The loop
        // carries on after a failure and joins the messages, as in "[0] ...; [2] ...".
        l.Resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            std::string one;
            ReadRef(j[i], l.At(i), one);
            if (!one.empty()) e += (e.empty() ? "" : "; ") + ("[" + std::to_string(i) + "] " + one);
        }
    }

    const char* type_;
    const Json& obj_;
    const RefResolver& resolve_;
    const std::function<void(const std::string&, const std::string&)>& report_;
};

class Writer final : public FieldVisitor {
public:
    Writer(const char* type, Json& out, const RefNamer& name) : type_(type), out_(out), name_(name) {}
    void Visit(const char* name, FieldRef f) override {
        if (auto* r = std::get_if<RefBase*>(&f)) {
            out_[name] = RefValue(**r);
        } else if (auto* l = std::get_if<RefListBase*>(&f)) {
            Json a = Json::array();
            for (size_t i = 0; i < (*l)->Size(); ++i) a.push_back(RefValue((*l)->At(i)));
            out_[name] = a;
        } else if (auto* en = std::get_if<EnumField>(&f)) {
            int v = en->get();
            const auto* names = FieldEnumNames::Find(type_, name);
            // A value with no name is written as its integer, so it is not lost.
            if (names && v >= 0 && size_t(v) < names->size()) out_[name] = (*names)[size_t(v)];
            else out_[name] = v;
        } else {
            std::visit(
                [&](auto& p) {
                    using P = std::decay_t<decltype(p)>;
                    if constexpr (std::is_pointer_v<P> && !std::is_same_v<P, RefBase*> &&
                                  !std::is_same_v<P, RefListBase*>)
                        out_[name] = Write(*p);
                },
                f);
        }
    }

private:
    Json RefValue(RefBase& r) {
        // An empty reference becomes JSON null, which ReadRef turns back into an empty one.
        Object* o = r.GetObject();
        return o ? name_(o, r) : Json(nullptr);
    }
    const char* type_;
    Json& out_;
    const RefNamer& name_;
};

// Marks which of an object's keys name a field. Objects hold a few keys and types a few dozen
// fields, so comparing in place beats collecting every field name (every component of every
// prefab goes through here).
class KeyMarker final : public FieldVisitor {
public:
    struct Key {
        // A view into the JSON object's own key, so the object must outlive the marker.
        std::string_view name;
        bool known = false;
    };
    std::vector<Key> keys;
    void Visit(const char* name, FieldRef) override {
        // The loop does not stop at a match, so entries with equal names are all marked.
        for (Key& k : keys)
            if (!k.known && k.name == name) k.known = true;
    }
};

} // namespace

void ReadFields(Component& c, const Json& object, const RefResolver& resolve,
                const std::function<void(const std::string&, const std::string&)>& report) {
    Reader r(c.TypeName(), object, resolve, report);
    c.Fields(r);
}

std::vector<std::string> UnknownFieldKeys(Component& c, const Json& object) {
    // The keys are gathered first and one run of Fields marks the known ones; what stays unmarked
    // is returned in the object's order.
    if (!object.is_object()) return {};
    KeyMarker marker;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key() != "type" && it.key() != "enabled") marker.keys.push_back({it.key()});
    std::vector<std::string> out;
    // With nothing to check, the visit over all of the component's fields is saved.
    if (marker.keys.empty()) return out;
    c.Fields(marker);
    for (const KeyMarker::Key& k : marker.keys)
        if (!k.known) out.emplace_back(k.name);
    return out;
}

// The component is not const because its field visit hands out pointers into it; Writer only reads
// through them.
Json WriteFields(Component& c, const RefNamer& name) {
    Json out = Json::object();
    out["type"] = c.TypeName();
    out["enabled"] = c.enabled();
    Writer w(c.TypeName(), out, name);
    c.Fields(w);
    return out;
}

// These give other files access to the overloads above, which are local to this one.
Json ToJson(const Vec3& v) { return Write(v); }
Json ToJson(const Color& c) { return Write(c); }
bool FromJson(const Json& j, Vec3& out, std::string& error) { return Read(j, out, error); }

} // namespace qv
