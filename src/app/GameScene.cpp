// The composition root: the one place that assembles the game's scene. The parts are added by
// the builders registered in SceneBuilders.h, each in its own file under src/app/build/.
#include <memory>

#include <nlohmann/json.hpp>

#include "GameHost.h"
#include "SceneBuilders.h"
#include "assets/Assets.h"
#include "assets/Dump.h"
#include "core/StateDump.h"
#include "core/Time.h"

namespace qv::app {
namespace {
std::unique_ptr<Assets> g_assets;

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
    SetDumpSection("frame", [] { return nlohmann::json(Time::frameCount); });
    SetDumpSection("nodes", [&scene] {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < scene.Root()->childCount(); ++i) kids.push_back(NodeTree(scene.Root()->GetChild(i)));
        return kids;
    });
    return RunSceneBuilders(scene, o, error);
}

void TearDownGameScene() {
    RunSceneTeardowns();
    ClearDumpSections();
    g_assets.reset();
}

} // namespace qv::app
