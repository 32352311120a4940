// The game's interface: the UIManager layout (content/ui/UIManager.json) under the root canvas,
// the screens written by other panels loaded into its hosts when their layouts exist, the panel
// templates the match makes on first use (the in-stage panel and the tutorial), the coin-rain
// template, and the dump's "hud" and "result" sections.
//
// Child order under the UIManager is the screens' stacking order: the three screen hosts (main
// menu, challenge map, equipment) come first, so the in-stage panel, which the match puts at
// sibling index 3, lies above them and below the popups, the title, the debug panel and the flash.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../SceneBuilders.h"
#include "Manager/UIManager.h"
#include "UI/UIPVEFightPanel.h"
#include "assets/Assets.h"
#include "assets/Prefab.h"
#include "core/Log.h"
#include "core/StateDump.h"
#include "scene/Node.h"
#include "ui/LayoutFile.h"

namespace qv::app {
namespace {

// The paths the panels find their widgets by, for check-content.
const bool requiredHud = RequireWidgetPaths("UIPVEFightPanel",
                                            {"Ga_MissionData",
                                             "Ga_MissionData/Txt_Target",
                                             "Ga_MissionData/Txt_Point",
                                             "Ga_MissionData/Txt_ArrowTitle",
                                             "Ga_MissionData/Txt_ArrowNumber",
                                             "Ga_MissionData/Img_TimeLine",
                                             "Ga_MissionData/ProgressBox/BarFrame/PointProfess",
                                             "Ga_MissionData/ProgressBox/ImgStar1",
                                             "Ga_MissionData/ProgressBox/ImgStar2",
                                             "Ga_MissionData/ProgressBox/ImgStar3",
                                             "WindBox/GaWindJD",
                                             "WindBox/Txt_WindForce",
                                             "BtnReturnMenu",
                                             "RedPanel",
                                             "Img_GetScoreBG1",
                                             "Txt_GetScore1",
                                             "GaWatchVideoForHelp",
                                             "ResultPanel",
                                             "ResultPanel/SuccessPanel",
                                             "ResultPanel/SuccessPanel/SP_BG/ImgSP_Star",
                                             "ResultPanel/FailedPanel",
                                             "ResultPanel/FailedPanel/FP_BG/FP_GaStar1",
                                             "ResultPanel/FailedPanel/FP_BG/FP_GaStar2",
                                             "ResultPanel/FailedPanel/FP_BG/FP_GaStar3"},
                                            "UIPVEFightPanel");
const bool requiredRoot = RequireWidgetPaths("UIManager",
                                             {"MainMenuHost", "ChallengeHost", "EquipmentHost", "PopupHost",
                                              "GaGameTitle/ImgBG", "GaGameTitle/GGT_Logo", "GaGameTitle/GGT_Txt",
                                              "ImgFlash", "GaWaitingPanel", "BtnGM", "GMPanel"},
                                             "UIManager");

// Screens of other panels and the host each goes into, bottom to top.
const std::vector<std::pair<const char*, const char*>> kScreens = {
    {"UIMainMenuPanel", "MainMenuHost"}, {"UIChallengePanel", "ChallengeHost"}, {"UIEquipmentPanel", "EquipmentHost"},
    {"UISettingPanel", "PopupHost"},     {"UINoLivePanel", "PopupHost"},        {"UISupplePanel", "PopupHost"},
    {"UIInComePanel", "PopupHost"},
};

bool HasLayout(const std::string& name) { return Assets::Current() && Assets::Current()->LayoutPath(name); }

// Every component on the layout's root gets its widget fields bound from the layout.
void BindAll(Node* root) {
    for (const auto& c : root->components())
        for (const std::string& field : BindWidgetFields(*c, root))
            LogDebug(std::string("layout ") + root->name + ": " + c->TypeName() + "." + field + " has no widget");
}

// A panel layout loaded as a template, outside the scene, for the match to copy on first use.
Node* LoadTemplate(Scene& scene, const std::string& name) {
    if (!HasLayout(name)) return nullptr;
    Node* t = LoadLayout(name, scene.AssetRoot());
    if (t) BindAll(t);
    return t;
}

void AddDumpSections() {
    SetDumpSection("hud", [] {
        const UIPVEFightPanel* p = UIPVEFightPanel::_inst;
        if (!p) return nlohmann::json();
        return nlohmann::json{{"NowPoint", p->NowPoint},     {"NowArrows", p->NowArrows},
                              {"MaxArrows", p->MaxArrows},   {"ResultStar", p->ResultStar},
                              {"GameTime", p->GameTime},     {"TimePause", p->TimePause},
                              {"TimeUp", p->TimeUp},         {"HelpFormVideo", p->HelpOffersLeft()},
                              {"Star1_Need", p->Star1_Need}, {"Star2_Need", p->Star2_Need},
                              {"Star3_Need", p->Star3_Need}};
    });
    SetDumpSection("result", [] {
        const UIPVEFightPanel* p = UIPVEFightPanel::_inst;
        if (!p) return nlohmann::json();
        auto open = [](const Ref<Node>& n) { return n && n->activeInHierarchy(); };
        const char* panel = open(p->SuccessPanel) ? "success" : open(p->FailedPanel) ? "failed" : "none";
        return nlohmann::json{{"open", panel}, {"NewGetCoin", p->NewGetCoin}};
    });
}

} // namespace

void ReadLayoutsAhead(const Assets& assets) {
    std::vector<std::string> order{"UIManager"};
    for (const auto& screen : kScreens) order.emplace_back(screen.first);
    order.insert(order.end(), {"UIPVEFightPanel", "UITutorialPanel"});
    for (const std::string& name : assets.LayoutNames())
        if (std::find(order.begin(), order.end(), name) == order.end()) order.push_back(name); // the popups'
    std::vector<std::filesystem::path> files;
    for (const std::string& name : order)
        if (auto path = assets.LayoutPath(name)) files.push_back(*path);
    ReadPrefabsAhead(files);
}

Part BuildUiGame(Scene& scene, const Options&, std::string& error) {
    Node* canvas = scene.Root()->Find("UIRoot");
    if (!canvas) {
        error = "the interface: no root canvas \"UIRoot\" to put the UIManager under";
        return std::nullopt;
    }
    Node* root = LoadLayout("UIManager", canvas);
    auto* ui = root ? root->GetComponent<UIManager>() : nullptr;
    if (!ui) {
        error = "the interface: content/ui/UIManager.json is missing or has no UIManager on its root (see the log)";
        return std::nullopt;
    }
    BindAll(root);

    for (const auto& [layout, host] : kScreens) {
        if (!HasLayout(layout)) continue;
        Node* at = root->Find(host);
        if (!at) {
            LogError(std::string("the interface: no host \"") + host + "\" in UIManager.json for " + layout);
            continue;
        }
        if (Node* screen = LoadLayout(layout, at)) BindAll(screen);
    }

    ui->Prefab_UIPVEFightPanel = LoadTemplate(scene, "UIPVEFightPanel");
    if (!ui->Prefab_UIPVEFightPanel) {
        error = "the interface: content/ui/UIPVEFightPanel.json is missing (see the log)";
        return std::nullopt;
    }
    ui->Prefab_UITutorialPanel = LoadTemplate(scene, "UITutorialPanel");
    if (!ui->Coineff) ui->Coineff = Assets::Current()->Template("CoinRain", &scene);
    AddDumpSections();
    return Teardown{};
}

} // namespace qv::app
