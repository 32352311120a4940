/*
 * Loads screen layouts from prefab files, fills a component's reference fields from the nodes of a
 * loaded tree, and checks the whole catalogue against the widgets that code has declared it needs.
 * Declarations gather in one static list, possibly before main runs, and CheckLayouts later
 * compares that list with freshly loaded trees. Loading and lookup at run time log their problems,
 * while the check returns them to its caller.
 */
#include "ui/LayoutFile.h"

#include <algorithm>
#include <map>

#include "assets/Assets.h"
#include "assets/Prefab.h"
#include "core/Log.h"
#include "scene/Scene.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Widgets.h"

namespace qv {

namespace {
// The lookup callback holds references to assets and scene, so the options must not outlive
// either. Templates named inside a layout are looked up for the same scene that the layout is
// loaded into.
PrefabLoadOptions LayoutOptions(Assets& assets, Scene& scene, const std::string& name) {
    PrefabLoadOptions o;
    o.findAsset = [&assets, &scene](const std::string& n) { return assets.Template(n, &scene); };
    o.defaultName = name;
    return o;
}

// Depth first, with n itself tested before its children, so among nodes of the same name the first
// in tree order wins. Inactive nodes are searched too.
Node* FindNamed(Node* n, const std::string& name) {
    if (n->name == name) return n;
    for (int i = 0; i < n->childCount(); ++i)
        if (Node* f = FindNamed(n->GetChild(i), name)) return f;
    return nullptr;
}
} // namespace

Node* LoadLayout(const std::string& name, Node* parent) {
    Assets* assets = Assets::Current();
    Scene* scene = parent ? parent->scene() : Scene::Current();
    if (!assets || !scene) {
        LogError("LoadLayout " + name + ": no asset catalogue or scene");
        return nullptr;
    }
    auto path = assets->LayoutPath(name);
    if (!path) {
        LogError("LoadLayout: no layout " + name + " (ui/" + name + ".json in " + assets->ContentDir().string() + ")");
        return nullptr;
    }
    std::vector<ContentProblem> problems;
    Node* root =
        LoadPrefabFile(*scene, *path, problems, parent ? parent : scene->Root(), LayoutOptions(*assets, *scene, name));
    // Problems are logged whether or not a tree came back; the result depends on root alone.
    for (auto& p : problems) LogError(p.Text());
    return root;
}

void LogMissingWidget(const std::string& layoutName, const std::string& path, const char* type) {
    LogError("layout " + layoutName + ": the widget \"" + path + "\" has no " + type);
}

Node* FindWidget(Node* root, const std::string& path, const std::string& layoutName) {
    Node* n = root ? root->Find(path) : nullptr;
    if (!n) LogError("layout " + layoutName + ": no widget \"" + path + "\"");
    return n;
}

namespace {
class BindVisitor final : public FieldVisitor {
public:
    explicit BindVisitor(Node* root) : root_(root) {}
    std::vector<std::string> unbound;
    void Visit(const char* name, FieldRef field) override {
        auto* ref = std::get_if<RefBase*>(&field);
        // Fields that are not references are passed over, and a reference that is already set is
        // kept, so binding a second time fills only what is still empty.
        if (!ref || (*ref)->GetObject()) return;
        Node* n = FindNamed(root_, name);
        if (n && (*ref)->WantsNode()) {
            (*ref)->SetObject(n);
            return;
        }
        // For a component field the first component on the node that the reference accepts is
        // taken, in component order. A missing node skips both branches and ends in the unbound
        // list, as does a node without a fitting component.
        if (n)
            for (auto& c : n->components())
                if ((*ref)->Accepts(c.get())) {
                    (*ref)->SetObject(c.get());
                    return;
                }
        unbound.push_back(name);
    }

private:
    Node* root_;
};
} // namespace

std::vector<std::string> BindWidgetFields(Component& c, Node* root) {
    if (!root) return {};
    BindVisitor v(root);
    c.Fields(v);
    return v.unbound;
}

// --- declared paths ---

namespace {
// A function-local static is built on first use, so declarations made by static initialisers in
// other source files find it ready whatever order those run in. Layouts stay in the order they
// were first declared.
std::vector<std::pair<std::string, std::vector<RequiredWidget>>>& Declared() {
    static std::vector<std::pair<std::string, std::vector<RequiredWidget>>> d;
    return d;
}
} // namespace

bool AddRequiredWidget(const std::string& layoutName, RequiredWidget w) {
    auto& d = Declared();
    auto it = std::find_if(d.begin(), d.end(), [&](auto& e) { return e.first == layoutName; });
    if (it == d.end()) it = d.insert(d.end(), {layoutName, {}});
    it->second.push_back(std::move(w));
    // The constant result lets a declaration initialise a static bool, which is how it gets to run
    // at start-up.
    return true;
}

bool RequireWidgetPaths(const std::string& layoutName, std::initializer_list<std::string> paths,
                        const std::string& requester) {
    // An empty type and a null test mean that the node's existence is all that gets checked.
    for (auto& p : paths) AddRequiredWidget(layoutName, {p, "", nullptr, requester});
    return true;
}

const std::vector<std::pair<std::string, std::vector<RequiredWidget>>>& RequiredWidgets() { return Declared(); }
void ClearRequiredWidgets() { Declared().clear(); }

// --- the content check ---

namespace {
std::string Asker(const RequiredWidget& w) { return w.requester.empty() ? "" : " (asked by " + w.requester + ")"; }

void CheckTree(Assets& assets, const std::string& file, Node* root, Node* n, std::vector<ContentProblem>& out) {
    // Paths start at the file's root, as the loader's problems do.
    const std::string at = n == root ? root->name : root->name + "/" + PathFrom(root, n);
    auto* g = n->GetComponent<Graphic>();
    if (g && !GetRect(n)) out.push_back({file, at, g->TypeName(), "a widget needs a RectTransform on its node"});
    if (auto* img = n->GetComponent<Image>())
        if (!img->sprite.empty() && !assets.SpritePath(img->sprite))
            out.push_back({file, at, "Image.sprite", "no sprite \"" + img->sprite + "\" in sprites/"});
    if (auto* sr = n->GetComponent<ScrollRect>())
        if (!sr->content) out.push_back({file, at, "ScrollRect.content", "a scroll view needs its content rectangle"});
    for (int i = 0; i < n->childCount(); ++i) CheckTree(assets, file, root, n->GetChild(i), out);
}
} // namespace

std::vector<ContentProblem> CheckLayouts(Assets& assets) {
    std::vector<ContentProblem> out;
    // The trees are loaded into a scene local to this call, so they do not mix with the nodes of a
    // running one.
    Scene scratch;
    const auto names = assets.LayoutNames();
    for (const std::string& name : names) {
        const std::string file = assets.LayoutPath(name)->string();
        Node* root =
            LoadPrefabFile(scratch, *assets.LayoutPath(name), out, nullptr, LayoutOptions(assets, scratch, name));
        if (!root) continue;
        CheckTree(assets, file, root, root, out);
        for (auto& [layout, widgets] : Declared()) {
            if (layout != name) continue;
            for (const RequiredWidget& w : widgets) {
                // The path is looked up from the layout's root, so it leaves out the root's name;
                // the name is put in front just for the report.
                Node* n = root->Find(w.path);
                const std::string at = root->name + "/" + w.path;
                // The type test needs a node to look at, so a declaration yields one problem at
                // most: the missing widget or the missing component.
                if (!n) out.push_back({file, at, "", "missing widget" + Asker(w)});
                else if (w.has && !w.has(*n))
                    out.push_back({file, at, w.type, "the widget has no " + w.type + Asker(w)});
            }
        }
    }
    // The loop above visits layouts that the catalogue lists, so declarations for a name it lacks
    // would go unnoticed without this pass. Such a layout is reported once, with the first
    // declaration's requester, however many paths were declared for it.
    for (auto& [layout, widgets] : Declared())
        if (std::find(names.begin(), names.end(), layout) == names.end())
            out.push_back({(assets.ContentDir() / "ui" / (layout + ".json")).string(), "", "",
                           "no such layout" + (widgets.empty() ? std::string() : Asker(widgets.front()))});
    return out;
}

} // namespace qv
