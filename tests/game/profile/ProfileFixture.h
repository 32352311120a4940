#pragma once
// A scene with the tunables (5 lives, 30 minutes per life) over an in-memory preference store and
// a fixed clock; the save store is opened (created, which loads) on demand, as often as needed.
#include "Manager/ConfigureManager.h"
#include "Manager/SaveManager.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class ProfileTest : public ::testing::Test {
protected:
    static qv::DateTime At(const char* text) { return *qv::DateTime::Parse(text); }

    void SetUp() override {
        qv::Time::Reset();
        qv::Input::Reset();
        store = std::make_unique<qv::PrefStore>(":memory:");
        qv::Prefs::Use(store.get());
        qv::platform::SetLocalNow(At("2026-12-23 14:00:00"));
        scene = std::make_unique<qv::Scene>();
        dataNode = scene->CreateNode("DataManager");
        config = dataNode->AddComponent<ConfigureManager>();
        config->Basic_HP = 5;
        config->HP_Recover_Time = 30;
        config->StageCoinList = {{20, 40, 60.9f}, {30, 60, 90}};
        scene->Begin();
    }

    void TearDown() override {
        scene.reset();
        qv::Prefs::Use(nullptr);
        store.reset();
        qv::platform::ResetClock();
        SaveManager::equipmentCatalogue.clear();
        ConfigureManager::debugEnabled = false;
    }

    // A new SaveManager on its own node (the previous one destroyed first), as a new start would.
    SaveManager* Open() {
        if (saveNode) scene->DestroyImmediate(saveNode);
        saveNode = scene->CreateNode("Save");
        return saveNode->AddComponent<SaveManager>();
    }

    // Frames of 0.25 s (exact in binary, so the once-a-second check falls on whole seconds),
    // with the clock moving as the headless runner moves it.
    void Run(double seconds, std::vector<qv::InputEvent> firstFrame = {}) {
        for (int i = 0; i < int(seconds * 4); ++i) {
            qv::Input::BeginFrame(i == 0 ? firstFrame : std::vector<qv::InputEvent>{});
            qv::platform::AdvanceClock(0.25);
            scene->Frame(0.25f);
        }
    }

    // key -> value as text ("i:5" for integers, "t:..." for texts)
    std::map<std::string, std::string> Stored() const {
        std::map<std::string, std::string> out;
        for (const auto& e : store->List())
            out[e.key] = e.type == qv::PrefType::Int ? "i:" + std::to_string(e.intValue) : "t:" + e.text;
        return out;
    }

    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Scene> scene;
    qv::Node* dataNode = nullptr;
    qv::Node* saveNode = nullptr;
    ConfigureManager* config = nullptr;
};
