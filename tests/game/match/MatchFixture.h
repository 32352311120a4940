/*
 * Gives each match test a freshly built game and the means to drive it. SetUp resets the engine's
 * static state, opens the store, creates the managers and the panel, then instantiates the rig and
 * runs the first frames. Tests step time with Frame, Frames or FramesUntil, feeding pointer or key
 * events, and reach components through raw pointers. Those pointers lead into the scene and are
 * valid only until TearDown destroys it.
 */
#pragma once
// The authored match rig (content/prefabs/rig/MatchRig.json) in a small scene: the tunables, the
// catalogue manager, the profile over an in-memory store, the interface root and the in-stage
// panel, run in 1/60 s frames with scripted pointer input.
#include "Data/EquipmentDataPrefab.h"
#include "Games/Arrow.h"
#include "Games/Player.h"
#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/UIManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIPVEFightPanel.h"
#include "assets/Assets.h"
#include "components/CameraMapping.h"
#include "core/Log.h"
#include "core/Random.h"
#include "core/Time.h"
#include "input/Input.h"
#include "physics/PhysicsSystem.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MatchTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        // Time, input, screen size and random state are global, so without these resets one test
        // would start from what the previous one left.
        qv::Time::Reset();
        qv::Input::Reset();
        qv::Input::SetScreenWidth(540);
        qv::platform::SetScreenSize(540, 960);
        qv::Random::Seed(7);
        store = std::make_unique<qv::PrefStore>(":memory:");
        // Prefs is handed a plain pointer while the fixture keeps ownership, so the store has to
        // outlive its use.
        qv::Prefs::Use(store.get());
        assets = std::make_unique<qv::Assets>(QUELVAR_SOURCE_DIR "/content");
        scene = std::make_unique<qv::Scene>();

        qv::Node* data = scene->CreateNode("DataManager");
        config = data->AddComponent<ConfigureManager>();
        // The tests compute their expected values from these settings: the draw times rest on
        // HandBowTime and OpenBowTime, the zombie watch on the distances 35 and 20. A change here
        // moves those results.
        config->HandBowTime = 1.5f;
        config->OpenBowTime = 0.5f;
        config->BowMoveSpeed = 0.05f;
        config->ArrowCameraPos_Begin = {0.6f, 7.2f, -1.2f};
        config->ArrowCameraRot_Begin = {5, 0, 0};
        config->ArrowCameraPos_Fly = {0.4f, 0.35f, -1.6f};
        config->ArrowCameraPos_End = {1.2f, 0.6f, -3};
        config->GameZombieDistance_Danger = 35;
        config->GameZombieDistance_Dead = 20;
        config->WindInfluence = 1;
        config->Basic_HP = 5;
        config->HP_Recover_Time = 20;
        config->StageCoinList = {{20, 40, 60}, {30, 60, 90}};
        dm = data->AddComponent<DataManager>();

        ui = scene->CreateNode("UIManager")->AddComponent<UIManager>();
        panel = scene->CreateNode("UIPVEFightPanel")->AddComponent<UIPVEFightPanel>();

        qv::PhysicsSystem::Install(*scene);
        scene->CreateNode("TargetParent");
        qv::Node* rig = assets->Instantiate("MatchRig", nullptr, scene.get());
        gm = rig->GetComponent<_GameManager>();
        player = rig->Find("Player")->GetComponent<Player>();
        // Begin and the first frame come after the rig and managers exist, so components can find
        // each other when they first run.
        scene->Begin();
        Frame();
        // The catalogue manager makes the profile store in its first run where it can.
        if (!SaveManager::_inst) scene->CreateNode("Save")->AddComponent<SaveManager>();
        // Gives a SaveManager that was only just added its first run before the test body uses the
        // profile.
        Frame();
    }

    // Runs in reverse order of dependence: the scene goes while assets and store still exist, and
    // Prefs lets go of the store before it is freed. The last two lines clear statics that would
    // otherwise leak into the next test.
    void TearDown() override {
        scene.reset();
        assets.reset();
        qv::Prefs::Use(nullptr);
        store.reset();
        ConfigureManager::debugEnabled = false;
        SaveManager::equipmentCatalogue.clear();
    }

    // Advances exactly one step of kDt. The events are handed to the input first, so components
    // see them in this same frame; without events, a finger already down stays down.
    void Frame(std::vector<qv::InputEvent> events = {}) {
        qv::Input::BeginFrame(events);
        scene->Frame(kDt);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Runs frames until pred holds (checked after each frame); the frame count, or -1.
    int FramesUntil(const std::function<bool()>& pred, int limit = 600) {
        // Counting starts at 1 because a frame runs before each check: a condition that already
        // holds still returns 1. The default limit of 600 frames is 10 s of game time.
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (pred()) return i;
        }
        return -1;
    }
    // The default position is the centre of the 540 x 960 screen.
    static qv::InputEvent Down(float x = 270, float y = 480) { return {qv::InputEvent::PointerDown, {x, y}, ""}; }
    static qv::InputEvent Move(float x, float y) { return {qv::InputEvent::PointerMove, {x, y}, ""}; }
    static qv::InputEvent Up() { return {qv::InputEvent::PointerUp, {-1, -1}, ""}; }

    // Chooses catalogue entries for the bow, arrow and scope with the given ratings.
    void Equip(int openBowSpeed, int poundage, int windCost, float aimDistance) {
        auto entry = [](int id, EquipmentType type) {
            EquipmentDataPrefab e;
            e.equipmentID = id;
            e.equipmentType = type;
            e.equipmentMeshName = "none";
            return e;
        };
        EquipmentDataPrefab bow = entry(90, EquipmentType::弓), arrow = entry(91, EquipmentType::箭),
                            scope = entry(92, EquipmentType::瞄准镜);
        bow.openBowSpeed = openBowSpeed;
        bow.poundage = poundage;
        arrow.WindCost = windCost;
        scope.AimDistance = aimDistance;
        // The keys must match the ids given to the entries above and the choices stored below,
        // since those numbers are what link a choice to its ratings.
        dm->Dic_EquipmentData[90] = bow;
        dm->Dic_EquipmentData[91] = arrow;
        dm->Dic_EquipmentData[92] = scope;
        SaveManager::_inst->playerData.NowChooseBow = 90;
        SaveManager::_inst->playerData.NowChooseArrow = 91;
        SaveManager::_inst->playerData.NowChooseAim = 92;
    }

    // The game's own mapping, over the whole screen (540 x 960).
    static qv::Vec3 ScreenToWorld(const qv::Camera& c, const qv::Vec3& screen) {
        return qv::ScreenToWorldPoint(c, screen);
    }

    qv::Node* Bow() const { return player->Ga_Bow; }
    qv::Camera* World() const { return player->WorldCamera; }
    qv::Camera* Scope() const { return player->AimCamera; }

    // Declared so that the scene, being last of the three, is also destroyed first if TearDown has
    // not already released them.
    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Assets> assets;
    std::unique_ptr<qv::Scene> scene;
    ConfigureManager* config = nullptr;
    DataManager* dm = nullptr;
    UIManager* ui = nullptr;
    UIPVEFightPanel* panel = nullptr;
    _GameManager* gm = nullptr;
    Player* player = nullptr;
};
