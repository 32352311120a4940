#pragma once
// The whole game over the shipped content (as `quelvar --headless` runs it), with a profile
// written into a fresh data directory before the start, a fixed clock and 1/60 s frames. The
// title leaves by itself after a second, which opens the main menu and builds the map.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "GameHost.h"
#include "Manager/AudioManager.h"
#include "Manager/SaveManager.h"
#include "Manager/_GameManager.h"
#include "Options.h"
#include "UI/RawImageFor3DBow.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIEquipmentPanel.h"
#include "UI/UIMainMenuPanel.h"
#include "UI/UISettingPanel.h"
#include "platform/DateTime.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "scene/Node.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

class MenusTest : public ::testing::Test {
public:
    // A profile: text values are stored as texts, the rest as integers.
    struct Profile {
        std::map<std::string, int> ints;
        std::map<std::string, std::string> texts;
    };

protected:
    // Passed tutorial and `stars` as the best stars of missions 1, 2, ...
    static Profile Played(const std::vector<int>& stars) {
        Profile p;
        p.texts["IsPassTutorial"] = "true";
        std::string missions;
        for (int s : stars) missions += (missions.empty() ? "" : "_") + std::to_string(s);
        p.texts["ChallengeMissionData"] = missions;
        p.ints["SaveID"] = 1;
        return p;
    }

    void TearDown() override {
        host.reset();
        qv::platform::ResetClock();
        qv::Canvas::SetScreenSize(540, 960);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    // Starts the game and lets the title leave (the map is built after this).
    void Start(const Profile& profile = {}, int width = 540, int height = 960) {
        std::filesystem::create_directories(data);
        {
            qv::PrefStore store((data / "prefs.sqlite3").string());
            for (const auto& [k, v] : profile.ints) ASSERT_TRUE(store.SetInt(k, v));
            for (const auto& [k, v] : profile.texts) ASSERT_TRUE(store.SetString(k, v));
        }
        qv::platform::SetLocalNow(*qv::DateTime::Parse("2026-03-01 12:00:00"));
        qv::app::Options o;
        o.mode = qv::app::Options::Mode::Headless;
        o.contentDir = std::string(QUELVAR_SOURCE_DIR) + "/content";
        o.dataDir = data.string();
        o.lang = lang;
        o.width = width;
        o.height = height;
        host = std::make_unique<qv::app::GameHost>(o);
        std::string error;
        ASSERT_TRUE(host->Start(error)) << error;
        Seconds(1.2f);
        map = UIChallengePanel::_inst;
        menu = UIMainMenuPanel::_inst;
        save = SaveManager::_inst;
        gm = _GameManager::_inst;
        ASSERT_TRUE(map && menu && save && gm);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            host->Frame({}, qv::app::kHeadlessFrame);
            RecordVoices();
        }
    }
    void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }

    void RecordVoices() {
        if (!AudioManager::_inst) return;
        qv::Node* a = AudioManager::_inst->gameObject();
        for (int i = 0; i < a->childCount(); ++i) {
            qv::Node* v = a->GetChild(i);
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

    qv::Node* Button(int mission) const { return map->Dic_BtnMission.at(mission).get(); }
    qv::Image* Look(int mission) const { return Button(mission)->GetComponent<qv::Image>(); }
    std::string Number(int mission) const {
        return Button(mission)->Find("Txt_Number")->GetComponent<qv::Text>()->text;
    }
    qv::Node* Stars(int mission) const { return Button(mission)->Find("ImgStar"); }
    void Press(int mission) { Button(mission)->GetComponent<qv::Button>()->OnPointerClick({0, 0}); }
    bool InfoOpen() const { return map->ShowMissionDataPanel->activeInHierarchy(); }
    qv::RectTransform* Content() const { return map->MapContent(); }

    static bool Active(const qv::Node* n) { return n && n->activeInHierarchy(); }

    std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("quelvar-menus-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::string lang = "zh"; // the --lang option; empty: the stored choice, then the locale
    std::unique_ptr<qv::app::GameHost> host;
    UIChallengePanel* map = nullptr;
    UIMainMenuPanel* menu = nullptr;
    SaveManager* save = nullptr;
    _GameManager* gm = nullptr;
    std::vector<qv::Ref<qv::Node>> seen;
    std::vector<std::string> voices;
};
