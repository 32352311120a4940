// The composition root: the one place that assembles the game's scene.
#include <nlohmann/json.hpp>

#include "GameHost.h"
#include "core/StateDump.h"
#include "core/Time.h"

namespace qv::app {
namespace {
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

bool BuildGameScene(Scene& scene, const Options&, std::string&) {
    scene.CreateNode("GameManager");
    scene.CreateNode("UIRoot");
    SetDumpSection("frame", [] { return nlohmann::json(Time::frameCount); });
    SetDumpSection("nodes", [&scene] {
        nlohmann::json kids = nlohmann::json::array();
        for (int i = 0; i < scene.Root()->childCount(); ++i) kids.push_back(NodeTree(scene.Root()->GetChild(i)));
        return kids;
    });
    return true;
}

void TearDownGameScene() { ClearDumpSections(); }

} // namespace qv::app
