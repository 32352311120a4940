#include "audio/AudioSystem.h"

#include <string>
#include <vector>

#include "AudioFixture.h"
#include "audio/SilentAudioBackend.h"
#include "components/AudioSource.h"
#include "core/Log.h"
#include "core/Time.h"
#include "input/Input.h"
#include "scene/Scene.h"

namespace {

// A scene with the output component and sources made by the test; the silent backend hears.
class AudioSystemTest : public audiotest::ClipDir {
protected:
    void SetUp() override {
        ClipDir::SetUp();
        WriteWav("half.wav", 0.5, 8000);
        WriteWav("long.wav", 3.0, 8000);
        qv::Time::Reset();
        qv::Input::Reset();
        qv::AudioSystem::Init(true, dir());
        scene = std::make_unique<qv::Scene>();
        scene->CreateNode("Output")->AddComponent<qv::AudioOutput>();
        scene->Begin();
    }
    void TearDown() override {
        scene.reset();
        qv::AudioSystem::Shutdown();
        qv::Time::Reset();
        ClipDir::TearDown();
    }

    qv::AudioSource* Source(const std::string& name, const std::string& clip, bool loop = false, float volume = 1) {
        auto* s = scene->CreateNode(name)->AddComponent<qv::AudioSource>();
        s->clip = clip;
        s->loop = loop;
        s->volume = volume;
        return s;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Frame(1.0f / 60);
    }
    // "node clip volume" of every voice heard, oldest first.
    static std::vector<std::string> Heard() {
        std::vector<std::string> out;
        for (const auto& v : qv::AudioSystem::Voices())
            out.push_back((v.node ? v.node->name : "?") + " " + v.clip + (v.loop ? " loop " : " ") +
                          std::to_string(v.volume).substr(0, 4));
        return out;
    }

    std::unique_ptr<qv::Scene> scene;
};

using Lines = std::vector<std::string>;

TEST_F(AudioSystemTest, PlayStartsAVoiceThatFollowsVolumeAndStops) {
    auto* music = Source("Music", "long", true, 0.5f);
    auto* idle = Source("Idle", "half");
    Frames(1);
    EXPECT_EQ(Heard(), Lines{}) << "nothing plays before Play()";
    music->Play();
    Frames(1);
    EXPECT_EQ(Heard(), Lines{"Music long loop 0.50"});
    music->volume = 0;
    Frames(1);
    EXPECT_EQ(Heard(), Lines{"Music long loop 0.00"}) << "a volume change is heard the frame it is made";
    idle->Play();
    music->volume = 1;
    Frames(1);
    EXPECT_EQ(Heard(), (Lines{"Music long loop 1.00", "Idle half 1.00"}));
    music->Stop();
    Frames(1);
    EXPECT_EQ(Heard(), Lines{"Idle half 1.00"});
    // A loop outlives its clip; after Stop it does not come back.
    Frames(300);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_FALSE(music->isPlaying);
}

TEST_F(AudioSystemTest, OneShotClearsIsPlayingWhenItsClipEnds) {
    auto* shot = Source("Shot", "half");
    shot->Play();
    Frames(1);
    ASSERT_TRUE(qv::AudioSystem::VoiceOf(shot));
    Frames(29); // 0.483 s of the 0.5 s clip have played
    EXPECT_TRUE(shot->isPlaying);
    EXPECT_NEAR(qv::AudioSystem::VoiceOf(shot)->elapsed, 29.0 / 60, 1e-4);
    Frames(2);
    EXPECT_FALSE(shot->isPlaying);
    EXPECT_FALSE(qv::AudioSystem::VoiceOf(shot));
    shot->Play(); // plays again from the start
    Frames(1);
    ASSERT_TRUE(qv::AudioSystem::VoiceOf(shot));
    EXPECT_EQ(qv::AudioSystem::VoiceOf(shot)->elapsed, 0.0);
}

// Every way a source leaves the scene or is switched off silences it in the frame it happens.
TEST_F(AudioSystemTest, DestroyedDeactivatedOrDisabledSourcesFallSilentThatFrame) {
    struct Case {
        const char* what;
        void (*act)(qv::AudioSource&);
    };
    const Case cases[] = {
        {"destroyed (end of frame)", [](qv::AudioSource& s) { qv::Destroy(s.node()); }},
        {"destroyed at once", [](qv::AudioSource& s) { qv::DestroyImmediate(s.node()); }},
        {"node deactivated", [](qv::AudioSource& s) { s.node()->SetActive(false); }},
        {"parent deactivated", [](qv::AudioSource& s) { s.node()->parent()->SetActive(false); }},
        {"source disabled", [](qv::AudioSource& s) { s.SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        qv::Node* parent = scene->CreateNode(std::string("Parent ") + c.what);
        auto* src = Source("Voice", "long", true);
        src->node()->SetParent(parent);
        src->Play();
        Frames(1);
        ASSERT_EQ(Heard(), Lines{"Voice long loop 1.00"}) << c.what;
        c.act(*src);
        scene->UpdatePhase();
        scene->TweenPhase();
        scene->LatePhase();
        EXPECT_EQ(Heard(), Lines{}) << c.what;
        qv::DestroyImmediate(parent);
        Frames(1);
    }
    // A source removed on its own is gone from the next frame.
    auto* src = Source("Voice", "long", true);
    src->Play();
    Frames(1);
    qv::Destroy(src);
    Frames(2);
    EXPECT_EQ(Heard(), Lines{});
}

TEST_F(AudioSystemTest, ClipOrLoopChangeRestartsTheVoice) {
    auto* src = Source("Voice", "long", true);
    src->Play();
    Frames(30);
    src->clip = "half";
    Frames(1);
    ASSERT_EQ(Heard(), Lines{"Voice half loop 1.00"});
    EXPECT_EQ(qv::AudioSystem::VoiceOf(src)->elapsed, 0.0);
    src->loop = false;
    Frames(1);
    EXPECT_EQ(Heard(), Lines{"Voice half 1.00"});
}

// An empty or missing clip is silence: a loop stays "playing" (and is not retried every frame,
// so the missing clip is logged once); a one-shot is over at once.
TEST_F(AudioSystemTest, MissingOrEmptyClipsPlaySilence) {
    qv::LogCapture log;
    auto* loop = Source("Loop", "nowhere", true);
    auto* once = Source("Once", "nowhere");
    auto* empty = Source("Empty", "");
    for (auto* s : {loop, once, empty}) s->Play();
    Frames(10);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_TRUE(loop->isPlaying);
    EXPECT_FALSE(once->isPlaying);
    EXPECT_FALSE(empty->isPlaying);
    int missing = 0;
    for (const auto& m : log.messages) missing += m.find("\"nowhere\"") != std::string::npos;
    EXPECT_EQ(missing, 1);
    for (const auto& m : log.messages) EXPECT_EQ(m.find("\"\""), std::string::npos) << m;
}

// The voices belong to the backend, not the scene: tearing the scene down (or shutting the
// system down) must not leave anything playing.
TEST_F(AudioSystemTest, ANewSceneOrShutdownLeavesNothingPlaying) {
    Source("Voice", "long", true)->Play();
    Frames(1);
    ASSERT_EQ(Heard().size(), 1u);
    scene = std::make_unique<qv::Scene>();
    scene->CreateNode("Output")->AddComponent<qv::AudioOutput>();
    Frames(1);
    EXPECT_EQ(Heard(), Lines{});
    EXPECT_TRUE(qv::AudioSystem::Silent()->Playing().empty());

    Source("Again", "long", true)->Play();
    Frames(1);
    ASSERT_EQ(Heard().size(), 1u);
    qv::AudioSystem::Shutdown();
    EXPECT_EQ(qv::AudioSystem::Backend(), nullptr);
    EXPECT_EQ(Heard(), Lines{});
    Frames(1); // a sync without a backend does nothing
}

} // namespace
