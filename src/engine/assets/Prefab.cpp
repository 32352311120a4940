#include "assets/Prefab.h"
#include "core/Json.h"

#include <fstream>
#include <sstream>

#include "assets/FieldNames.h"
#include "core/Log.h"
#include "scene/Scene.h"

namespace qv {

namespace {

// Two passes: the whole tree with every component and value first, then references, so a
// reference may point at a node that comes later in the file.
class Loader {
public:
    Loader(Scene& scene, std::string file, std::vector<ContentProblem>& problems, const PrefabLoadOptions& options)
        : scene_(scene), file_(std::move(file)), problems_(problems), options_(options) {}

    Node* Load(const Json& doc, Node* parent) {
        if (!doc.is_object()) {
            Report("", "", "expected a node object at the top, got " + std::string(doc.type_name()));
            return nullptr;
        }
        root_ = Build(doc, scene_.AssetRoot(), "");
        // After the whole node (its layer included) is read, so the model's parts take it.
        for (auto& [n, model] : models_)
            if (std::string e = options_.buildModel(model, n); !e.empty()) Report(PathFrom(root_, n), "model", e);
        if (options_.onBuilt) options_.onBuilt(root_);
        for (auto& p : pending_) {
            Component* c = p.component.get();
            if (!c) continue; // a hook of an earlier resolution removed it
            const std::string type = c->TypeName();
            ReadFields(
                *c, *p.object, [&](const Json& v, const RefBase& r, std::string& e) { return Resolve(v, r, e); },
                [&](const std::string& f, const std::string& m) { Report(p.path, type + "." + f, m); });
        }
        if (options_.onRead) options_.onRead(root_);
        if (parent && parent != scene_.AssetRoot()) root_->SetParent(parent, false);
        return root_;
    }

private:
    std::vector<std::pair<Node*, std::string>> models_;
    struct Pending {
        Ref<Component> component;
        const Json* object;
        std::string path;
    };

    void Report(const std::string& node, const std::string& field, const std::string& message) {
        ContentProblem p{file_, node, field, message};
        LogError(p.Text());
        problems_.push_back(std::move(p));
    }

    Node* Build(const Json& j, Node* parent, const std::string& parentPath) {
        std::string name;
        auto nameIt = j.find("name");
        if (nameIt != j.end() && nameIt->is_string()) {
            name = nameIt->get<std::string>();
        } else if (parentPath.empty() && !options_.defaultName.empty()) {
            name = options_.defaultName;
            if (nameIt != j.end()) Report(name, "name", "expected a text, got " + nameIt->dump());
        } else {
            name = "?";
            Report(parentPath.empty() ? name : parentPath + "/" + name, "name",
                   nameIt == j.end() ? "a node needs a name" : "expected a text, got " + nameIt->dump());
        }
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        if (name.find('/') != std::string::npos) Report(path, "name", "a node name cannot contain '/' (paths use it)");
        Node* n = scene_.CreateNode(name, parent);

        for (auto& [key, v] : j.items()) {
            std::string e;
            if (key == "name") continue;
            if (key == "active") {
                if (v.is_boolean()) n->SetActive(v.get<bool>());
                else e = "expected true or false, got " + v.dump();
            } else if (key == "layer") {
                if (v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 31)
                    n->layer = v.get<int>();
                else e = "expected an integer from 0 to 31, got " + v.dump();
            } else if (key == "position") {
                FromJson(v, n->localPosition, e);
            } else if (key == "rotation") {
                Vec3 euler;
                if (FromJson(v, euler, e)) n->SetLocalEulerAngles(euler);
            } else if (key == "scale") {
                if (v.is_number()) n->localScale = Vec3(v.get<float>());
                else if (!FromJson(v, n->localScale, e)) e = "expected a number or [x, y, z], got " + v.dump();
            } else if (key == "components") {
                if (v.is_array())
                    for (size_t i = 0; i < v.size(); ++i) AddComponent(n, v[i], path, i);
                else e = "expected a list of components, got " + v.dump();
            } else if (key == "children") {
                if (!v.is_array()) e = "expected a list of nodes, got " + v.dump();
                else
                    for (size_t i = 0; i < v.size(); ++i) {
                        if (v[i].is_object()) Build(v[i], n, path);
                        else
                            Report(path, "children[" + std::to_string(i) + "]",
                                   "expected a node object, got " + v[i].dump());
                    }
            } else if (key == "model") {
                if (!v.is_string()) e = "expected a model name, got " + v.dump();
                else if (!options_.buildModel) e = "models cannot be loaded here";
                else models_.emplace_back(n, v.get<std::string>());
            } else {
                e = "unknown key (a node has name, active, layer, position, rotation, scale, components, children, "
                    "model)";
            }
            if (!e.empty()) Report(path, key, e);
        }
        return n;
    }

    void AddComponent(Node* n, const Json& j, const std::string& path, size_t index) {
        const std::string slot = "components[" + std::to_string(index) + "]";
        if (!j.is_object()) return Report(path, slot, "expected a component object, got " + j.dump());
        auto t = j.find("type");
        if (t == j.end() || !t->is_string()) return Report(path, slot, "a component needs a \"type\" text");
        const std::string type = t->get<std::string>();
        auto c = ComponentRegistry::Create(type);
        if (!c) return Report(path, type, "unknown component type \"" + type + "\"");
        if (auto en = j.find("enabled"); en != j.end()) {
            if (en->is_boolean()) c->SetEnabled(en->get<bool>());
            else Report(path, type + ".enabled", "expected true or false, got " + en->dump());
        }
        ReadFields(*c, j, nullptr,
                   [&](const std::string& f, const std::string& m) { Report(path, type + "." + f, m); });
        for (auto& k : UnknownFieldKeys(*c, j)) Report(path, type + "." + k, "unknown field");
        if (auto* checked = dynamic_cast<CheckedFields*>(c.get()))
            for (auto& m : checked->CheckFields()) Report(path, type, m);
        Component* raw = n->AddComponent(std::move(c));
        pending_.push_back({Ref<Component>(raw), &j, path});
    }

    Object* Resolve(const Json& v, const RefBase& ref, std::string& e) {
        Node* target = nullptr;
        std::string where;
        if (v.is_string()) {
            const std::string p = v.get<std::string>();
            target = (p.empty() || p == ".") ? root_ : root_->Find(p);
            where = "\"" + p + "\"";
            if (!target) {
                e = "no node at path " + where + " under " + root_->name;
                return nullptr;
            }
        } else if (v.is_object() && v.size() == 1 && v.contains("asset") && v["asset"].is_string()) {
            const std::string a = v["asset"].get<std::string>();
            where = "template \"" + a + "\"";
            target = options_.findAsset ? options_.findAsset(a) : nullptr;
            if (!target) {
                e = "no " + where;
                return nullptr;
            }
        } else {
            e = "expected a node path or {\"asset\": name}, got " + v.dump();
            return nullptr;
        }
        if (ref.WantsNode()) return target;
        for (auto* c : target->GetComponents<Component>())
            if (ref.Accepts(c)) return c;
        e = "no component of the field's type on " + where;
        return nullptr;
    }

    Scene& scene_;
    std::string file_;
    std::vector<ContentProblem>& problems_;
    const PrefabLoadOptions& options_;
    Node* root_ = nullptr;
    std::vector<Pending> pending_;
};

std::string FullPath(const Node* n) {
    std::string p;
    for (; n && n->parent(); n = n->parent()) p = p.empty() ? n->name : n->name + "/" + p;
    return p;
}

Json WriteNode(const Node* n, const Node* root, const PrefabWriteOptions& o) {
    Json j = Json::object();
    j["name"] = n->name;
    j["active"] = n->activeSelf();
    j["layer"] = n->layer;
    if (o.pose) {
        j["position"] = ToJson(n->localPosition);
        j["rotation"] = ToJson(n->localEulerAngles());
        j["scale"] = ToJson(n->localScale);
    }
    if (o.components) {
        auto nodeValue = [&](const Node* t) -> Json {
            std::string p = PathFrom(root, t);
            if (!p.empty()) return p;
            if (o.assetNameOf) {
                std::string a = o.assetNameOf(t);
                if (!a.empty()) return Json{{"asset", a}};
            }
            return Json{{"outside", FullPath(t)}};
        };
        RefNamer namer = [&](const Object* target, const RefBase&) -> Json {
            if (auto* node = dynamic_cast<const Node*>(target)) return nodeValue(node);
            if (auto* c = dynamic_cast<const Component*>(target)) return nodeValue(c->node());
            return nullptr;
        };
        Json comps = Json::array();
        for (auto* c : n->GetComponents<Component>()) comps.push_back(WriteFields(*c, namer));
        if (!comps.empty()) j["components"] = comps;
    }
    if (n->childCount() > 0) {
        Json ch = Json::array();
        for (int i = 0; i < n->childCount(); ++i) ch.push_back(WriteNode(n->GetChild(i), root, o));
        j["children"] = ch;
    }
    return j;
}

} // namespace

Node* LoadPrefabJson(Scene& scene, const Json& doc, const std::string& fileLabel, std::vector<ContentProblem>& problems,
                     Node* parent, const PrefabLoadOptions& options) {
    Loader loader(scene, fileLabel, problems, options);
    return loader.Load(doc, parent);
}

Node* LoadPrefabText(Scene& scene, std::string_view text, const std::string& fileLabel,
                     std::vector<ContentProblem>& problems, Node* parent, const PrefabLoadOptions& options) {
    Json doc;
    std::string error;
    if (!ParseJson(text, "", doc, error, /*allowComments=*/true)) {
        ContentProblem p{fileLabel, "", "", error.substr(2)}; // the problem names the file itself
        LogError(p.Text());
        problems.push_back(std::move(p));
        return nullptr;
    }
    return LoadPrefabJson(scene, doc, fileLabel, problems, parent, options);
}

Node* LoadPrefabFile(Scene& scene, const std::filesystem::path& file, std::vector<ContentProblem>& problems,
                     Node* parent, const PrefabLoadOptions& options) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ContentProblem p{file.string(), "", "", "cannot be read"};
        LogError(p.Text());
        problems.push_back(std::move(p));
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadPrefabText(scene, ss.str(), file.string(), problems, parent, options);
}

std::string PathFrom(const Node* root, const Node* n) {
    if (n == root) return ".";
    std::string p;
    const Node* x = n;
    for (; x && x != root; x = x->parent()) p = p.empty() ? x->name : x->name + "/" + p;
    if (x != root || root->Find(p) != n) return "";
    return p;
}

Json WritePrefab(const Node* root, const PrefabWriteOptions& options) { return WriteNode(root, root, options); }

} // namespace qv
