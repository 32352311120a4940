// The screens outside a stage, once the interface builder has loaded their layouts into the
// UIManager's hosts: the challenge map moves into the main menu's map host (so hiding the main
// menu when a stage starts hides the map with it, and the bars draw above the map), the
// equipment shop becomes the template the main menu copies into its content area on first use,
// and the main menu learns its settings popup. The dump gets a "menus" section.
#include <string>

#include <nlohmann/json.hpp>

#include "../SceneBuilders.h"
#include "Manager/UIManager.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIEquipmentPanel.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UISettingPanel.h"
#include "core/Log.h"
#include "core/StateDump.h"
#include "scene/Node.h"

namespace qv::app {
namespace {

Node* Screen(Node* ui, const char* host, const char* layout) {
    Node* h = ui->Find(host);
    return h ? h->Find(layout) : nullptr;
}

nlohmann::json DumpMenus() {
    nlohmann::json out;
    if (const UIChallengePanel* map = UIChallengePanel::_inst) {
        nlohmann::json hard = nlohmann::json::array();
        for (int k : map->Dic_HardMission) hard.push_back(k);
        out["map"] = {{"buttons", map->Dic_BtnMission.size()},
                      {"hard", hard},
                      {"NowChooseMission", map->NowChooseMission},
                      {"NowBtnPosY", map->NowBtnPosY},
                      {"infoOpen", map->ShowMissionDataPanel && map->ShowMissionDataPanel->activeInHierarchy()}};
    }
    if (const UIEquipmentPanel* shop = UIEquipmentPanel::_inst)
        out["shop"] = {{"type", int(shop->ShopEquipmentType)},
                       {"cost", int(shop->CostTab())},
                       {"looking", shop->NowLook(shop->ShopEquipmentType)},
                       {"open", shop->gameObject()->activeInHierarchy()}};
    return out;
}

} // namespace

Part BuildMenus(Scene& scene, const Options&, std::string&) {
    Node* canvas = scene.Root()->Find("UIRoot");
    Node* ui = canvas ? canvas->Find("UIManager") : nullptr;
    if (!ui) return Teardown{}; // no interface root: the interface builder has said why
    Node* menuRoot = Screen(ui, "MainMenuHost", "UIMainMenuPanel");
    Node* menuNode = menuRoot ? menuRoot->Find("MainMenu") : nullptr;
    UIMainMenuPanel* menu = menuNode ? menuNode->GetComponent<UIMainMenuPanel>() : nullptr;
    if (!menu) {
        LogWarning("menus: no main menu (content/ui/UIMainMenuPanel.json) under the UIManager's MainMenuHost");
        return Teardown{};
    }

    if (Node* map = Screen(ui, "ChallengeHost", "UIChallengePanel")) {
        if (Node* host = menuNode->Find("MapHost")) map->SetParent(host, false);
        menu->_UIChallengePanel = map;
    } else {
        LogWarning("menus: no challenge map (content/ui/UIChallengePanel.json) under the UIManager's ChallengeHost");
    }

    if (Node* shop = Screen(ui, "EquipmentHost", "UIEquipmentPanel")) {
        auto* root = ui->GetComponent<UIManager>();
        if (root && !root->Prefab_UIEquipmentPanel) {
            shop->SetParent(scene.AssetRoot(), false);
            root->Prefab_UIEquipmentPanel = shop;
        }
    }

    if (Node* settings = Screen(ui, "PopupHost", "UISettingPanel"))
        if (auto* panel = settings->GetComponent<UISettingPanel>()) menu->SettingPanel = panel->This_Ga;

    SetDumpSection("menus", DumpMenus);
    return Teardown{};
}

} // namespace qv::app
