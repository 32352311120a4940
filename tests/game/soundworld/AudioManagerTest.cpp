#include "Manager/AudioManager.h"

#include <memory>
#include <string>
#include <vector>

#include "Manager/ConfigureManager.h"
#include "Manager/DataManager.h"
#include "Manager/SaveManager.h"
#include "audio/AudioFixture.h"
#include "audio/AudioSystem.h"
#include "components/AudioSource.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "prefs/PrefStore.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"

namespace {

using Lines = std::vector<std::string>;

// The manager with the catalogue (its clip list), the profile (its two switches) and the output,
// over clips this fixture writes; the silent backend is what would be heard.
class AudioManagerTest : public audiotest::ClipDir {
protected:
    void SetUp() override {
        ClipDir::SetUp();
        // Clip names as the sound table gives them; lengths chosen for the cases below.
        for (auto [clip, seconds] : std::vector<std::pair<const char*, double>>{{"BGM_LOBBY", 2},
                                                                                {"Tolvane", 2},
                                                                                {"chixulagong", 1},
                                                                                {"shejian", 7},
                                                                                {"anniu", 0.5},
                                                                                {"get_reward_coin", 1},
                                                                                {"qingqingde", 0.5},
                                                                                {"zhongzhongde", 0.5}})
            WriteWav(std::string(clip) + ".wav", seconds, 8000);
        qv::Time::Reset();
        qv::Input::Reset();
        store = std::make_unique<qv::PrefStore>(":memory:");
        qv::Prefs::Use(store.get());
        qv::AudioSystem::Init(true, dir());

        scene = std::make_unique<qv::Scene>();
        qv::Node* data = scene->CreateNode("DataManager");
        data->AddComponent<ConfigureManager>();
        // Only its catalogue is used: it does not run, so it makes no profile of its own.
        auto dm = std::make_unique<DataManager>();
        dm->SetEnabled(false);
        // "xiayu" (the rain music) is left out: a clip the catalogue does not have.
        dm->AudioList = {"BGM_LOBBY", "Tolvane",         "chixulagong", "shejian",
                         "anniu",     "get_reward_coin", "qingqingde",  "zhongzhongde"};
        catalogue = static_cast<DataManager*>(data->AddComponent(std::move(dm)));
        auto sm = std::make_unique<SaveManager>();
        sm->SetEnabled(false);
        save = static_cast<SaveManager*>(scene->CreateNode("Save")->AddComponent(std::move(sm)));
        manager_node = scene->CreateNode("AudioManager");
        manager = manager_node->AddComponent<AudioManager>();
        manager_node->AddComponent<qv::AudioOutput>();
        scene->Begin();
        save->Setting_Music = true;
        save->Setting_Sound = true;
        ASSERT_FALSE(catalogue->GetAudioByEnum("BGM_LOBBY").empty()) << "the catalogue gives no clips";
    }
    void TearDown() override {
        scene.reset();
        qv::AudioSystem::Shutdown();
        qv::Prefs::Use(nullptr);
        store.reset();
        qv::Time::Reset();
        ClipDir::TearDown();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0f / 60);
    }
    // The manager's voices: "name volume" (and "loop"), in child order, leaving out those removed
    // this frame.
    Lines Voices() const {
        Lines out;
        for (int i = 0; i < manager_node->childCount(); ++i) {
            qv::Node* v = manager_node->GetChild(i);
            if (v->IsMarkedForDestroy()) continue;
            auto* src = v->GetComponent<qv::AudioSource>();
            out.push_back(v->name + (src->loop ? " loop " : " ") + std::to_string(src->volume).substr(0, 3));
        }
        return out;
    }
    // What would be heard: "clip volume", oldest first.
    static Lines Heard() {
        Lines out;
        for (const auto& v : qv::AudioSystem::Voices())
            out.push_back(v.clip + " " + std::to_string(v.volume).substr(0, 3));
        return out;
    }
    void ExpectHeard(const Lines& expected, const std::string& when) { EXPECT_EQ(Heard(), expected) << when; }

    std::unique_ptr<qv::PrefStore> store;
    std::unique_ptr<qv::Scene> scene;
    DataManager* catalogue = nullptr;
    SaveManager* save = nullptr;
    qv::Node* manager_node = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, MusicReplacesMusicAtOnceAndEffectsLeaveItAlone) {
    manager->CreateAudio(AudioEnum::背景音乐);
    Frames(1);
    EXPECT_EQ(Voices(), Lines{"背景音乐 loop 1.0"});
    ExpectHeard({"BGM_LOBBY 1.0"}, "menu music");

    manager->CreateAudio(AudioEnum::场景音乐1);
    EXPECT_EQ(Voices(), Lines{"场景音乐1 loop 1.0"}) << "the old music is gone with the call";
    Frames(1);
    ExpectHeard({"Tolvane 1.0"}, "the first music stops the frame the second starts");
    EXPECT_EQ(manager->BGM.get(), manager_node->Find("场景音乐1"));

    manager->CreateAudio(AudioEnum::按钮音效1);
    Frames(1);
    EXPECT_EQ(Voices(), (Lines{"场景音乐1 loop 1.0", "按钮音效1 1.0"}));
    EXPECT_EQ(manager->BGM.get(), manager_node->Find("场景音乐1"));
    Frames(300); // a looping music outlives its 2 s clip; the effect is gone after 5 s
    EXPECT_EQ(Voices(), Lines{"场景音乐1 loop 1.0"});
    ExpectHeard({"Tolvane 1.0"}, "after 5 s");
}

TEST_F(AudioManagerTest, MusicSwitchMutesFromTheFirstFrameAndIsFollowedEveryFrame) {
    save->Setting_Music = false;
    manager->CreateAudio(AudioEnum::背景音乐);
    manager->CreateAudio(AudioEnum::按钮音效1); // effects follow the other switch
    Frames(1);
    ExpectHeard({"BGM_LOBBY 0.0", "anniu 1.0"}, "music off from its first frame");
    save->Setting_Music = true;
    Frames(1);
    ExpectHeard({"BGM_LOBBY 1.0", "anniu 1.0"}, "music switched on");
    save->Setting_Music = false;
    Frames(1);
    ExpectHeard({"BGM_LOBBY 0.0", "anniu 1.0"}, "music switched off again silences it within a frame");
    EXPECT_EQ(Voices(), (Lines{"背景音乐 loop 0.0", "按钮音效1 1.0"}));
}

TEST_F(AudioManagerTest, SoundSwitchAppliesToEffectsStartedAfterIt) {
    save->Setting_Sound = false;
    manager->CreateAudio(AudioEnum::射箭音效1);
    manager->CreateAudio(AudioEnum::拉弓音效3);
    manager->CreateAudio(AudioEnum::背景音乐); // music follows the music switch only
    Frames(1);
    save->Setting_Sound = true;
    Frames(30);
    EXPECT_EQ(Voices(), (Lines{"射箭音效1 0.0", "拉弓音效3 loop 0.0", "背景音乐 loop 1.0"}));
    ExpectHeard({"shejian 0.0", "chixulagong 0.0", "BGM_LOBBY 1.0"}, "started while the sound was off");
    manager->CreateAudio(AudioEnum::射箭音效1);
    Frames(1);
    EXPECT_EQ(Voices().back(), "射箭音效1 1.0");
}

// An effect's voice lives 5 s from its request whatever its clip's length.
TEST_F(AudioManagerTest, EffectsAreRemovedFiveSecondsAfterTheyStart) {
    manager->CreateAudio(AudioEnum::射箭音效1); // a 7 s clip
    manager->CreateAudio(AudioEnum::按钮音效1); // a 0.5 s clip
    Frames(60);
    EXPECT_EQ(Voices(), (Lines{"射箭音效1 1.0", "按钮音效1 1.0"})) << "a finished clip keeps its voice";
    ExpectHeard({"shejian 1.0"}, "after 1 s");
    Frames(239); // 4.98 s
    ExpectHeard({"shejian 1.0"}, "just before 5 s");
    EXPECT_EQ(Voices().size(), 2u);
    Frames(1); // 5 s
    ExpectHeard({}, "cut at 5 s");
    Frames(1);
    EXPECT_EQ(manager_node->childCount(), 0);
}

TEST_F(AudioManagerTest, EachRequestMakesAVoiceAndEachStopRemovesOne) {
    manager->CreateAudio(AudioEnum::拉弓音效3);
    manager->CreateAudio(AudioEnum::拉弓音效3);
    Frames(1);
    ExpectHeard({"chixulagong 1.0", "chixulagong 1.0"}, "held twice");
    manager->CreateAudio(AudioEnum::拉弓音效3, true);
    Frames(1);
    EXPECT_EQ(Voices(), Lines{"拉弓音效3 loop 1.0"});
    ExpectHeard({"chixulagong 1.0"}, "stopped once");
    Frames(120); // a loop outlives its 1 s clip and the effects' 5 s
    ExpectHeard({"chixulagong 1.0"}, "still held");
    // Two stops in one frame remove two voices, not the first one twice; a stop with no voice
    // left does nothing.
    manager->CreateAudio(AudioEnum::拉弓音效3);
    manager->CreateAudio(AudioEnum::拉弓音效3, true);
    manager->CreateAudio(AudioEnum::拉弓音效3, true);
    manager->CreateAudio(AudioEnum::拉弓音效3, true);
    manager->CreateAudio(AudioEnum::背景音乐, true);
    Frames(1);
    EXPECT_EQ(Voices(), Lines{});
    ExpectHeard({}, "all stopped");
}

TEST_F(AudioManagerTest, DelayedRequestsRunAfterTheirWait) {
    manager->CreateAudio(AudioEnum::金币雨的特效, false, 0.3f);
    Frames(17); // 0.283 s
    EXPECT_EQ(Voices(), Lines{});
    Frames(1); // 0.3 s
    EXPECT_EQ(Voices(), Lines{"金币雨的特效 1.0"});
    ExpectHeard({"get_reward_coin 1.0"}, "the coin shower 0.3 s later");

    // A delayed stop stops (it does not play the sound a second time).
    manager->CreateAudio(AudioEnum::拉弓音效3);
    manager->CreateAudio(AudioEnum::拉弓音效3, true, 0.5f);
    Frames(29);
    EXPECT_EQ(Voices(), (Lines{"金币雨的特效 1.0", "拉弓音效3 loop 1.0"}));
    Frames(1);
    EXPECT_EQ(Voices(), Lines{"金币雨的特效 1.0"});

    // The wait stands still with the clock, and dies with the manager.
    manager->CreateAudio(AudioEnum::按钮音效1, false, 0.1f);
    qv::Time::SetTimeScale(0);
    Frames(30);
    EXPECT_EQ(Voices().size(), 1u);
    qv::Time::SetTimeScale(1);
    manager->CreateAudio(AudioEnum::按钮音效2, false, 0.1f);
    qv::DestroyImmediate(manager_node);
    Frames(30); // nothing left to run: no crash under the sanitizers
}

TEST_F(AudioManagerTest, MissingClipsStillMakeVoicesAndMusicStillReplacesMusic) {
    qv::LogCapture log;
    manager->CreateAudio(AudioEnum::背景音乐);
    manager->CreateAudio(AudioEnum::下雨场景音乐); // its clip "xiayu" is not in the catalogue
    manager->CreateAudio(AudioEnum::人声_set1);    // no clip at all
    Frames(1);
    EXPECT_EQ(Voices(), (Lines{"下雨场景音乐 loop 1.0", "人声_set1 1.0"}));
    EXPECT_EQ(manager->BGM.get(), manager_node->Find("下雨场景音乐"));
    ExpectHeard({}, "silence replaces the menu music");
    Frames(300);
    EXPECT_EQ(Voices(), Lines{"下雨场景音乐 loop 1.0"});
    // Every value of the table plays or stops without complaint beyond the catalogue's.
    for (const AudioInfo& info : AllAudio()) manager->CreateAudio(info.id);
    for (const AudioInfo& info : AllAudio()) manager->CreateAudio(info.id, true);
    Frames(1);
    EXPECT_EQ(Voices(), Lines{}) << "one stop each removed the new voices, the last music too";
    EXPECT_EQ(manager->BGM.get(), nullptr);
    for (const auto& line : log.lines) EXPECT_NE(line.rfind("E AudioManager", 0), 0u) << line;
}

TEST_F(AudioManagerTest, TargetHitsOneToFiveShareTheirClip) {
    for (int v = int(AudioEnum::中靶音效1); v <= int(AudioEnum::中靶音效5); ++v) manager->CreateAudio(AudioEnum(v));
    manager->CreateAudio(AudioEnum::中靶音效6);
    Frames(1);
    ExpectHeard(
        {"qingqingde 1.0", "qingqingde 1.0", "qingqingde 1.0", "qingqingde 1.0", "qingqingde 1.0", "zhongzhongde 1.0"},
        "hits 1 to 6");
}

} // namespace
