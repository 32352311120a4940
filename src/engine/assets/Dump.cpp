/*
 * Turns a node tree into JSON by recursion, each call writing one node and then its children in
 * order. DumpNode and DumpScene differ only in the node they start from, which is also the base
 * for the paths that references are written as.
 */
#include "assets/Dump.h"

#include "assets/Assets.h"
#include "assets/Prefab.h"
#include "scene/Scene.h"

namespace qv {

namespace {
Json DumpUnder(const Node* n, const Node* top, const DumpOptions& o) {
    Json j = Json::object();
    j["name"] = n->name;
    j["active"] = n->activeSelf();
    if (o.layers) j["layer"] = n->layer;
    if (o.pose) {
        j["position"] = ToJson(n->localPosition);
        j["rotation"] = ToJson(n->localEulerAngles());
        j["scale"] = ToJson(n->localScale);
    }
    if (o.components) {
        RefNamer namer = [top](const Object* target, const RefBase&) -> Json {
            const Node* t = dynamic_cast<const Node*>(target);
            // A component is named by the node it sits on; any other kind of object is written as
            // null.
            if (!t)
                if (auto* c = dynamic_cast<const Component*>(target)) t = c->node();
            if (!t) return nullptr;
            std::string p = PathFrom(top, t);
            // An empty path moves on to the next form: a loaded template's root by its catalogue
            // name, anything else by node name as outside.
            if (!p.empty()) return p;
            if (Assets* a = Assets::Current())
                if (std::string name = a->TemplateNameOf(t); !name.empty()) return Json{{"asset", name}};
            return Json{{"outside", t->name}};
        };
        Json comps = Json::array();
        for (auto* c : n->GetComponents<Component>()) comps.push_back(WriteFields(*c, namer));
        if (!comps.empty()) j["components"] = comps;
    }
    if (n->childCount() > 0) {
        Json ch = Json::array();
        // top is passed down unchanged, so paths at every depth start from the same node.
        for (int i = 0; i < n->childCount(); ++i) ch.push_back(DumpUnder(n->GetChild(i), top, o));
        j["children"] = ch;
    }
    return j;
}
} // namespace

Json DumpNode(const Node* node, const DumpOptions& options) { return DumpUnder(node, node, options); }

Json DumpScene(const Scene& scene, const DumpOptions& options) {
    return DumpUnder(scene.Root(), scene.Root(), options);
}

std::string DumpSceneText(const Scene& scene, const DumpOptions& options) { return DumpScene(scene, options).dump(2); }

} // namespace qv
