#pragma once
// The match interface over the shipped layouts and effects: the UIManager layout under a root
// canvas, the in-stage panel copied from its template as the match copies it, the tunables, the
// profile over an in-memory store, the sound manager (whose voices show what would be heard), a
// main menu with its fade image, and a stage record in _GameManager. Frames are 1/60 s.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Manager/AudioManager.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UIPVEFightPanel.h"
#include "assets/Assets.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/LayoutFile.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        qv::Time::Reset();
        qv::Input::Reset();
        qv::Canvas::SetScreenSize(540, 960);
        store = std::make_unique<qv::PrefStore>(":memory:");
        qv::Prefs::Use(store.get());
        assets = std::make_unique<qv::Assets>(std::string(QUELVAR_SOURCE_DIR) + "/content");
        scene = std::make_unique<qv::Scene>();

        qv::Node* data = scene->CreateNode("DataManager");
        config = data->AddComponent<ConfigureManager>();
        config->Basic_HP = 5;
        config->HP_Recover_Time = 30;
        config->RedPanelTimeMax = 1;
        config->RedPanelTimeMin = 0.3f;
        config->RedPanelTimeCut = 0.1f;
        config->RedPanelOutScale = 1;
        config->StageCoinList = {{10, 20, 30}, {12, 24, 36}, {15, 30, 45}, {20.9f, 45.7f, 70.2f}};
        // Only its effect list is used: it does not run.
        auto dm = std::make_unique<DataManager>();
        dm->SetEnabled(false);
        for (const char* e : {"ready_go", "finish", "time_up", "youareDead", "JS_par", "JS_Gold"})
            dm->EffectList.push_back(assets->Template(e, scene.get()));
        data->AddComponent(std::move(dm));

        gm = scene->CreateNode("GameManager")->AddComponent<_GameManager>();
        audioNode = scene->CreateNode("AudioManager");
        audioNode->AddComponent<AudioManager>();

        scene->CreateNode("EventSystem")->AddComponent<qv::EventSystem>();
        qv::Node* canvas = scene->CreateNode("UIRoot");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        uiRoot = qv::LoadLayout("UIManager", canvas);
        ui = uiRoot->GetComponent<UIManager>();
        qv::BindWidgetFields(*ui, uiRoot);

        qv::Node* menu = scene->CreateNode("MainMenu", uiRoot->Find("MainMenuHost"));
        menu->AddComponent<qv::RectTransform>();
        auto* main = menu->AddComponent<UIMainMenuPanel>();
        qv::Node* white = scene->CreateNode("WhitePanel", menu);
        white->AddComponent<qv::RectTransform>();
        main->WhitePanel = white->AddComponent<qv::Image>();
        white->SetActive(false);

        qv::Node* tmpl = qv::LoadLayout("UIPVEFightPanel", scene->AssetRoot());
        qv::BindWidgetFields(*tmpl->GetComponent<UIPVEFightPanel>(), tmpl);
        ui->Prefab_UIPVEFightPanel = tmpl;
        scene->Begin();

        save = scene->CreateNode("Save")->AddComponent<SaveManager>();
        Frames(1); // first runs: the title's timer, the panels' handlers
    }

    void TearDown() override {
        scene.reset();
        assets.reset();
        qv::Prefs::Use(nullptr);
        store.reset();
        SaveManager::equipmentCatalogue.clear();
        ConfigureManager::debugEnabled = false;
        qv::Time::Reset();
    }

    // The in-stage panel for a stage of that type, started as the match starts it.
    UIPVEFightPanel* Start(int type, int arrows, int s1, int s2, int s3, int timeLimit = 0, int id = 1) {
        StageData& s = gm->NowStageData;
        s.StageID = id;
        s.StageType = type;
        s.ArrowNumber = arrows;
        s.Star1 = s1;
        s.Star2 = s2;
        s.Star3 = s3;
        s.TimeLimit = timeLimit;
        const int row = std::clamp(id - 1, 0, int(config->StageCoinList.size()) - 1);
        s.Star1Coin = int(config->StageCoinList[size_t(row)].x);
        s.Star2Coin = int(config->StageCoinList[size_t(row)].y);
        s.Star3Coin = int(config->StageCoinList[size_t(row)].z);
        gm->OnceGameStart = true;
        if (!ui->Ga_UIPVEFightPanel) {
            qv::Node* p = qv::Instantiate(ui->Prefab_UIPVEFightPanel.get(), uiRoot);
            p->SetSiblingIndex(3);
            ui->Ga_UIPVEFightPanel = p;
        }
        ui->Ga_UIPVEFightPanel->SetActive(true);
        panel = UIPVEFightPanel::_inst;
        panel->PVEStart();
        return panel;
    }

    // A press and a release at the widget's centre, a frame apart, through the event system.
    void Click(qv::Node* widget) {
        ASSERT_TRUE(widget && widget->activeInHierarchy());
        const qv::Vec2 at = qv::Canvas::CanvasToScreen(qv::GetRect(widget)->CanvasRect().center());
        Frames(1, {{qv::InputEvent::PointerDown, at, ""}});
        Frames(1, {{qv::InputEvent::PointerUp, at, ""}});
    }

    void Frames(int n, std::vector<qv::InputEvent> first = {}) {
        for (int i = 0; i < n; ++i) {
            RecordVoices();
            qv::Input::BeginFrame(i == 0 ? first : std::vector<qv::InputEvent>{});
            scene->Frame(1.0f / 60);
            RecordVoices();
        }
    }
    void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }

    // Every voice the sound manager started, in order, by its sound's name.
    void RecordVoices() {
        for (int i = 0; i < audioNode->childCount(); ++i) {
            qv::Node* v = audioNode->GetChild(i);
            if (std::any_of(seen.begin(), seen.end(), [v](const qv::Ref<qv::Node>& r) { return r.get() == v; }))
                continue;
            seen.emplace_back(v);
            voices.push_back(v->name);
        }
    }
    std::vector<std::string> TakeVoices() {
        RecordVoices();
        auto out = voices;
        voices.clear();
        return out;
    }

    static bool Active(const qv::Node* n) { return n && n->activeInHierarchy(); }
    template <class T>
    static bool Active(const qv::Ref<T>& c) {
        return c && c->gameObject()->activeInHierarchy();
    }

    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Assets> assets;
    std::unique_ptr<qv::Scene> scene;
    ConfigureManager* config = nullptr;
    _GameManager* gm = nullptr;
    qv::Node* audioNode = nullptr;
    qv::Node* uiRoot = nullptr;
    UIManager* ui = nullptr;
    SaveManager* save = nullptr;
    UIPVEFightPanel* panel = nullptr;
    std::vector<qv::Ref<qv::Node>> seen;
    std::vector<std::string> voices;
};
