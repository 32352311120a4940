#pragma once
// A begun scene with the catalogue node as the game builds it ("DataManager" with a
// ConfigureManager and a DataManager whose lists come from the shipped content), the
// "TargetParent" node and a _GameManager for TargetRange, over an in-memory preference store.
// Frames are run only by tests that want DataManager's start-up (which attaches the SaveManager).
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "Manager/_GameManager.h"
#include "assets/Assets.h"
#include "build/DataBuilder.h"
#include "core/Time.h"
#include "input/Input.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

class DataFixture : public ::testing::Test {
protected:
    static std::filesystem::path Content() { return std::filesystem::path(QUELVAR_SOURCE_DIR) / "content"; }

    void SetUp() override {
        qv::Time::Reset();
        qv::Input::Reset();
        store = std::make_unique<qv::PrefStore>(":memory:");
        qv::Prefs::Use(store.get());
        assets = std::make_unique<qv::Assets>(Content());
        scene = std::make_unique<qv::Scene>();
        dataNode = scene->CreateNode("DataManager");
        config = dataNode->AddComponent<ConfigureManager>();
        config->StageCoinList = {{20, 40, 60}, {10.9f, 20.5f, 30}, {30, 60, 90}};
        dm = dataNode->AddComponent<DataManager>();
        qv::app::FillAssetLists(*dm, *assets, *scene);
        targetParent = scene->CreateNode("TargetParent");
        dm->TargetParent = targetParent;
        gm = scene->CreateNode("GameManager")->AddComponent<_GameManager>();
    }

    void TearDown() override {
        scene.reset();
        assets.reset();
        qv::Prefs::Use(nullptr);
        store.reset();
        SaveManager::equipmentCatalogue.clear();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0f / 60.0f);
    }

    std::vector<qv::Node*> Targets() const {
        std::vector<qv::Node*> out;
        for (int i = 0; i < targetParent->childCount(); ++i) out.push_back(targetParent->GetChild(i));
        return out;
    }

    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Assets> assets;
    std::unique_ptr<qv::Scene> scene;
    qv::Node* dataNode = nullptr;
    qv::Node* targetParent = nullptr;
    ConfigureManager* config = nullptr;
    DataManager* dm = nullptr;
    _GameManager* gm = nullptr;
};
