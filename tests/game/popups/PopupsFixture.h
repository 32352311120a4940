#pragma once
// The match interface of HudTest with the popups loaded into UIManager's PopupHost from their
// shipped layouts, the reward icons filled as the scene builder fills them, the ad service without
// a network (a video's reward is paid by calling its reward handler, as the network would), an
// event system for taps, and a bare player the tutorial and the help can switch on and off.
#include <filesystem>
#include <fstream>
#include <optional>

#include "ADS/AdsMananger.h"
#include "Games/Player.h"
#include "Tools/EventTriggerListener.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIInComePanel.h"
#include "UI/UINoLivePanel.h"
#include "UI/UIShopPanel.h"
#include "UI/UISupplePanel.h"
#include "UI/UITutorialPanel.h"
#include "build/PopupsBuilder.h"
#include "game/hud/HudFixture.h"

class PopupsTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        qv::Input::SetScreenWidth(540);
        ads = scene->CreateNode("ADS")->AddComponent<AdsMananger>();
        qv::app::FillRewardSprites(*ui, *assets);
        qv::Node* host = uiRoot->Find("PopupHost");
        for (const char* name : {"UINoLivePanel", "UISupplePanel", "UIInComePanel"}) {
            qv::Node* p = qv::LoadLayout(name, host);
            ASSERT_TRUE(p) << name;
            for (const auto& c : p->components()) qv::BindWidgetFields(*c, p);
        }
        qv::Node* shop = qv::LoadLayout("UIShopPanel", scene->AssetRoot());
        ASSERT_TRUE(shop);
        ui->Prefab_UIShopPanel = shop;
        qv::Node* tutorial = qv::LoadLayout("UITutorialPanel", scene->AssetRoot());
        ASSERT_TRUE(tutorial);
        qv::BindWidgetFields(*tutorial->GetComponent<UITutorialPanel>(), tutorial);
        ui->Prefab_UITutorialPanel = tutorial;

        // The equipment in use is in the catalogue, so the player's per-frame zoom finds its scope.
        if (DataManager* dm = DataManager::_inst) {
            const PlayerData& d = save->playerData;
            for (auto [id, type] : {std::pair{d.NowChooseBow, EquipmentType::弓},
                                    {d.NowChooseArrow, EquipmentType::箭},
                                    {d.NowChooseAim, EquipmentType::瞄准镜}}) {
                EquipmentDataPrefab e;
                e.equipmentType = type;
                e.equipmentID = id;
                dm->Dic_EquipmentData[id] = e;
            }
        }
        qv::Node* rig = scene->CreateNode("Player");
        player = rig->AddComponent<Player>();
        qv::Node* bow = scene->CreateNode("Ga_Bow", rig);
        player->Ga_Bow = bow;
        gm->player = player;
        rig->SetActive(false); // hidden outside stages, as the match keeps it
        supple = UISupplePanel::_inst;
        noLive = UINoLivePanel::_inst;
        income = UIInComePanel::_inst;
        ASSERT_TRUE(supple && noLive && income);
        Frames(1); // the popups' first runs attach their handlers
    }

    void TearDown() override {
        qv::Time::SetTimeScale(1);
        HudTest::TearDown();
    }

    // Width and height from a PNG's header; zero when there is no such file.
    static qv::Vec2 PngSize(const std::optional<std::filesystem::path>& file) {
        if (!file) return {0, 0};
        std::ifstream in(*file, std::ios::binary);
        unsigned char h[24] = {};
        if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
        auto be = [&](int at) { return float((h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]); };
        return {be(16), be(20)};
    }

    // What the network does when a video has been watched to the end.
    void PayVideo() { ads->HandleRewardedAdReward(); }

    // A press low on the screen, away from every button, then its release a frame later.
    void PressAnywhere() {
        Frames(1, {{qv::InputEvent::PointerDown, {270, 120}, ""}});
        Frames(1, {{qv::InputEvent::PointerUp, {270, 120}, ""}});
    }

    // A stage started as HudTest starts it, with the player shown.
    UIPVEFightPanel* Start(int type, int arrows, int s1, int s2, int s3, int timeLimit = 0, int id = 1) {
        player->gameObject()->SetActive(true);
        return HudTest::Start(type, arrows, s1, s2, s3, timeLimit, id);
    }
    // The title screen lies over everything until it leaves: a second, then 1.25 s of flash.
    void LeaveTitle() { Seconds(2.5f); }

    // The tutorial as the match makes it for a first stage 1.
    UITutorialPanel* StartTutorial(int arrows = 5) {
        Start(1, arrows, 10, 20, 30, 0, 1);
        ui->Ga_UIPVEFightPanel->localScale = {0, 0, 0};
        qv::Node* t = qv::Instantiate(ui->Prefab_UITutorialPanel.get(), uiRoot);
        t->SetSiblingIndex(3);
        ui->Ga_UITutorialPanel = t;
        return t->GetComponent<UITutorialPanel>();
    }

    static bool Open(const qv::Ref<qv::Node>& popupRoot) { return popupRoot && popupRoot->activeInHierarchy(); }

    AdsMananger* ads = nullptr;
    Player* player = nullptr;
    UISupplePanel* supple = nullptr;
    UINoLivePanel* noLive = nullptr;
    UIInComePanel* income = nullptr;
};
