// The popups: the reward icons in UIManager's sprite lists, the currency shop's template (the main
// menu copies it into its content area on first use), the tutorial and supplement dump sections and
// the --tutorial launch. The supplement, out-of-lives and reward popups are loaded into UIManager's
// PopupHost with the other screens, and the tutorial's template beside them, by ui-game.
#include "build/PopupsBuilder.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../SceneBuilders.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "UI/UISupplePanel.h"
#include "UI/UITutorialPanel.h"
#include "core/Log.h"
#include "core/StateDump.h"
#include "ui/LayoutFile.h"

namespace qv::app {

int FillRewardSprites(UIManager& ui, const Assets& assets) {
    const std::pair<const char*, std::vector<std::string>*> kinds[] = {{"coin", &ui.SpriteList_Coin},
                                                                       {"diamond", &ui.SpriteList_Diamond},
                                                                       {"live", &ui.SpriteList_Live},
                                                                       {"arrow", &ui.SpriteList_Arrow},
                                                                       {"time", &ui.SpriteList_Time}};
    int filled = 0;
    for (const auto& [kind, list] : kinds) {
        const std::string prefix = std::string("reward_") + kind + "_";
        std::vector<std::pair<int, std::string>> found;
        for (const std::string& name : assets.SpriteNames()) {
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string level = name.substr(prefix.size());
            if (level.empty() || !std::all_of(level.begin(), level.end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            found.emplace_back(std::stoi(level), name);
        }
        if (found.empty()) continue;
        std::sort(found.begin(), found.end());
        list->clear();
        for (auto& f : found) list->push_back(std::move(f.second));
        ++filled;
    }
    return filled;
}

namespace {

// --tutorial: mission 1 starts as a first-time player's first stage once the catalogues and the
// profile exist. The profile's pass flag is lowered in memory only; passing stores it as usual.
class TutorialLauncher : public Component {
    QV_COMPONENT(TutorialLauncher)
public:
    void Update() override {
        if (!_GameManager::_inst || !SaveManager::_inst || !DataManager::_inst || !DataManager::_inst->HasStarted())
            return;
        SetEnabled(false);
        std::optional<StageData> record = DataManager::_inst->ReadDataPrefab("1");
        if (!record) {
            LogError("--tutorial: the catalogue has no stage 1");
            return;
        }
        SaveManager::_inst->IsPassTutorial = false;
        _GameManager::_inst->NowStageData = *record;
        _GameManager::_inst->GameStart_PVE();
    }
};

} // namespace

Part BuildPopups(Scene& scene, const Options& o, std::string& error) {
    Node* canvas = scene.Root()->Find("UIRoot");
    Node* root = canvas ? canvas->Find("UIManager") : nullptr;
    auto* ui = root ? root->GetComponent<UIManager>() : nullptr;
    if (!ui) {
        error = "the popups: no UIManager under \"UIRoot\" to give the reward icons to";
        return std::nullopt;
    }
    const Assets& assets = *Assets::Current();
    if (FillRewardSprites(*ui, assets) < 5)
        LogWarning(
            "the popups: some reward kinds have no reward_<kind>_<level> sprites; their lists keep the layout's");

    if (!ui->Prefab_UIShopPanel && assets.LayoutPath("UIShopPanel")) {
        if (Node* shop = LoadLayout("UIShopPanel", scene.AssetRoot())) {
            for (const auto& c : shop->components()) BindWidgetFields(*c, shop);
            ui->Prefab_UIShopPanel = shop;
        }
    }

    SetDumpSection("tutorial", [] {
        const UITutorialPanel* t = UITutorialPanel::_inst;
        if (!t) return nlohmann::json();
        return nlohmann::json{{"state", int(t->Get_TutorialState())}, {"Basic_Point", t->BasicPoint()}};
    });
    SetDumpSection("supple", [] {
        const UISupplePanel* p = UISupplePanel::_inst;
        if (!p) return nlohmann::json();
        return nlohmann::json{{"open", p->This_Ga && p->This_Ga->activeInHierarchy()},
                              {"NowShopType", int(p->NowShopType)},
                              {"armed", p->IsArmed()}};
    });

    if (o.tutorial) {
        if (o.stage || o.stageText) {
            error = "--tutorial and --stage or --stage-text: give only one";
            return std::nullopt;
        }
        scene.CreateNode("TutorialLauncher")->AddComponent<TutorialLauncher>();
    }
    return Teardown{};
}

} // namespace qv::app
