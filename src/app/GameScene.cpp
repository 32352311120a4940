// The composition root: the one place that assembles the game's scene, part by part, from the
// builders in src/app/build/.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameHost.h"
#include "SceneBuilders.h"
#include "assets/Assets.h"
#include "assets/Dump.h"
#include "assets/Prefab.h"
#include "core/StateDump.h"
#include "core/Time.h"

namespace qv::app {
namespace {
std::unique_ptr<Assets> g_assets;
std::vector<Teardown> g_teardowns; // of the parts built so far, in build order

nlohmann::json NodeTree(const Node* n) {
    nlohmann::json j{{"name", n->name}, {"active", n->activeSelf()}};
    if (n->childCount() > 0) {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < n->childCount(); ++i) kids.push_back(NodeTree(n->GetChild(i)));
        j["children"] = std::move(kids);
    }
    return j;
}
} // namespace

bool BuildGameScene(Scene& scene, const Options& o, std::string& error) {
    auto dir = Assets::FindContentDir(o.contentDir);
    if (dir.empty()) {
        error = "no content folder found" + (o.contentDir.empty() ? std::string() : " at " + o.contentDir);
        return false;
    }
    g_assets = std::make_unique<Assets>(dir);
    // The screens load every layout; their parses (most of the start's work) run beside the
    // parts built before them.
    ReadLayoutsAhead(*g_assets);
    SetDumpSection("frame", [] { return nlohmann::json(Time::frameCount()); });
    SetDumpSection("nodes", [&scene] {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < scene.Root()->childCount(); ++i) kids.push_back(NodeTree(scene.Root()->GetChild(i)));
        return kids;
    });
    return ComposeScene(scene, o, error);
}

bool ComposeScene(Scene& scene, const Options& o, std::string& error) {
    // The order is the contract between the parts: each line says what it needs from those above.
    // Nodes and components are created in this order, and the frame updates components in the
    // order they were created, so it also fixes who runs first each frame (recorded runs hold it).
    using Builder = Part (*)(Scene&, const Options&, std::string&);
    const std::pair<const char*, Builder> parts[] = {
        {"store", BuildStore},           // the preference store and the debug switch, before anything reads them
        {"language", BuildLanguage},     // the string tables: after the store (a stored choice), before any screen
        {"physics", BuildPhysics},       // before any collider or body is created
        {"ui", BuildUi},                 // the canvas and event system every screen uses
        {"data", BuildData},             // tunables, stages, equipment and the asset lists the managers read
        {"soundworld", BuildSoundWorld}, // voices and world maps, which the match rig points at
        {"match", BuildMatch},           // the rig; finds WorldParent and TargetParent made above
        {"ui-game", BuildUiGame},        // the screens under UIRoot; they wire to the match and data
        {"popups", BuildPopups},         // popups under the screens' UIManager
        {"menus", BuildMenus},           // links the main menu to the screens and popups made above
        {"ads", BuildAds},               // the advert service and analytics, which the parts above call
    };
    for (const auto& [name, build] : parts) {
        Part part = build(scene, o, error);
        if (!part) {
            if (error.empty()) error = std::string("building the scene failed at ") + name;
            return false;
        }
        if (*part) g_teardowns.push_back(std::move(*part));
    }
    return true;
}

void TearDownGameScene() {
    // Parts are undone in the reverse of the order they were built.
    for (auto t = g_teardowns.rbegin(); t != g_teardowns.rend(); ++t) (*t)();
    g_teardowns.clear();
    DropPrefabsReadAhead();
    ClearDumpSections();
    g_assets.reset();
}

} // namespace qv::app
