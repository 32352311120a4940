#pragma once
// Screen layouts: content/ui/<Name>.json, prefab files whose nodes carry a RectTransform and
// widget components with their fields (see assets/Prefab.h for the file format). No layout
// lives in panel code: a panel loads its layout and finds its widgets by path.
//
// Conventions for layout authors and the panels that use them:
// - The file's root node is named after the layout (the file stem when it gives no name).
// - A widget that a component field refers to is named after that field: the panel field
//   `Txt_Target` is the node "Txt_Target", so `BindWidgetFields` can fill the panel's references
//   and the content check can tell a renamed widget from a missing one. Names are unique within
//   a layout where a field refers to them; other nodes ("Text" inside a button) may repeat.
// - Positions are anchored positions ("anchoredPosition" on the RectTransform), so a widget stays
//   glued to its anchors on every window shape; "position" in the file sets only z for them.
//   Sizes are "sizeDelta"; stretch with "anchorMin"/"anchorMax", both offsets zero fills the parent.
// - Enum fields may be given by name: Image "imageType" ("Simple", "Sliced", "Filled"; the key
//   "type" names the component), "fillMethod"
//   ("Horizontal", "Vertical", "Radial360"); Text "alignment" ("UpperLeft" … "LowerRight").
// - Panels declare the paths they look up, at static initialisation:
//     static const bool required = qv::RequireWidgetPaths("UIPVEFightPanel", {"Ga_MissionData/Txt_Target"},
//     "UIPVEFightPanel");
//   and `quelvar check-content` reports every declared path that the layout lacks.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "assets/JsonFields.h"
#include "scene/Node.h"

namespace qv {

class Assets;
class Component;
class Node;
class Scene;

// Loads content/ui/<name>.json under parent (the current scene's root when null) through the
// current asset catalogue. Problems are logged as errors naming the file; nullptr when there is
// no such layout or its file holds no tree.
Node* LoadLayout(const std::string& name, Node* parent = nullptr);

// root->Find(path), with an error line naming the layout and the path when there is none.
Node* FindWidget(Node* root, const std::string& path, const std::string& layoutName);
// The component of type T on the widget at path; an error line naming the layout, the path and
// the type when the node or the component is missing.
template <class T>
T* FindWidget(Node* root, const std::string& path, const std::string& layoutName);

// For every null node or component reference field of c: the node below root (depth first,
// inactive ones too) named after the field, or the first component of the field's type on it.
// Returns the names of the fields left unbound (no such node, or no such component there).
std::vector<std::string> BindWidgetFields(Component& c, Node* root);

// --- declared widget paths, checked by check-content ---
struct RequiredWidget {
    std::string path;
    std::string type;                     // component type the node must carry; empty: any node
    std::function<bool(const Node&)> has; // the type test (null when type is empty)
    std::string requester;                // who asked (a panel's class name)
};
bool RequireWidgetPaths(const std::string& layoutName, std::initializer_list<std::string> paths,
                        const std::string& requester = "");
template <class T>
bool RequireWidget(const std::string& layoutName, const std::string& path, const std::string& requester = "");
bool AddRequiredWidget(const std::string& layoutName, RequiredWidget w);
// Layout name -> what was declared for it.
const std::vector<std::pair<std::string, std::vector<RequiredWidget>>>& RequiredWidgets();
void ClearRequiredWidgets(); // for tests

// Loads every layout of the catalogue into a scratch scene and reports: load problems, declared
// paths (and types) that are missing, declared layouts with no file, graphics without a rectangle,
// and images whose sprite the catalogue does not have.
std::vector<ContentProblem> CheckLayouts(Assets& assets);

// --- template definitions ---
void LogMissingWidget(const std::string& layoutName, const std::string& path, const char* type);

template <class T>
T* FindWidget(Node* root, const std::string& path, const std::string& layoutName) {
    Node* n = FindWidget(root, path, layoutName);
    if (!n) return nullptr;
    T* c = n->template GetComponent<T>();
    if (!c) LogMissingWidget(layoutName, path, T::StaticTypeName());
    return c;
}

template <class T>
bool RequireWidget(const std::string& layoutName, const std::string& path, const std::string& requester) {
    return AddRequiredWidget(
        layoutName,
        {path, T::StaticTypeName(), [](const Node& n) { return n.template GetComponent<T>() != nullptr; }, requester});
}

} // namespace qv
