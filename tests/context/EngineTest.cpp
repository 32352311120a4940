#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>

#include "assets/Assets.h"
#include "audio/AudioSystem.h"
#include "components/SkyMaterial.h"
#include "context/Engine.h"
#include "core/Random.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "render/ScreenCapture.h"
#include "render/SkySettings.h"
#include "scene/Scene.h"
#include "tween/TweenManager.h"

namespace {

using namespace qv;

// What a run leaves in the engine it ran in.
struct Trace {
    long long frames;
    float timeScale;
    int draw;
    float skyTint;
    bool scene;
    bool tweens;
    bool assets;
    bool prefs;
    bool screen;
};

Trace Read() {
    return {Time::frameCount(),           Time::timeScale(),           Random::Range(0, 1 << 30),
            SkySettings::Scene().tint.r,  Scene::Current() != nullptr, TweenManager::Current() != nullptr,
            Assets::Current() != nullptr, Prefs::Current() != nullptr, HasScreen()};
}

TEST(EngineTest, AnEngineKeepsItsRunToItselfAndTheOneBeforeGoesOnUntouched) {
    Engine outer;
    Time::Reset();
    Random::Seed(7);
    const int firstDraw = Random::Range(0, 1 << 30);
    Random::Seed(7);
    {
        Engine inner;
        EXPECT_EQ(&Engine::Current(), &inner);
        // A fresh engine starts from the defaults, whatever the one before holds.
        const Trace fresh = Read();
        EXPECT_EQ(fresh.frames, 0);
        EXPECT_FLOAT_EQ(fresh.timeScale, 1);
        EXPECT_FALSE(fresh.scene || fresh.tweens || fresh.assets || fresh.prefs || fresh.screen);

        // A run in it: frames, a pause, draws, a sky, a scene, a catalogue, a store, a screen.
        Scene scene;
        Assets assets(std::filesystem::temp_directory_path() / "quelvar-engine-no-content");
        const auto prefsFile =
            std::filesystem::temp_directory_path() / ("quelvar-engine-prefs-" + std::to_string(getpid()) + ".sqlite3");
        PrefStore store(prefsFile.string());
        Prefs::Use(&store);
        SetScreenCapturer([](const std::string&) { return true; });
        SkySettings::Scene().tint.r = 0.9f;
        Time::BeginFrame(0.5f);
        Time::SetTimeScale(0);
        Random::Range(0, 10);
        const Trace ran = Read();
        EXPECT_EQ(ran.frames, 1);
        EXPECT_TRUE(ran.scene && ran.tweens && ran.assets && ran.prefs && ran.screen);
        EXPECT_EQ(Scene::Current(), &scene);
        Prefs::Use(nullptr);
        std::filesystem::remove(prefsFile);
    }
    // Back in the outer engine: nothing of the inner run shows, and its generator was not drawn from.
    EXPECT_EQ(&Engine::Current(), &outer);
    const Trace after = Read();
    EXPECT_EQ(after.frames, 0);
    EXPECT_FLOAT_EQ(after.timeScale, 1);
    EXPECT_EQ(after.draw, firstDraw);
    EXPECT_FLOAT_EQ(after.skyTint, SkySettings{}.tint.r);
    EXPECT_FALSE(after.scene || after.tweens || after.assets || after.prefs || after.screen);
}

TEST(EngineTest, EnginesMayEndInAnyOrderAndTheNewestAliveIsCurrent) {
    Engine base;
    auto a = std::make_unique<Engine>();
    auto b = std::make_unique<Engine>();
    EXPECT_EQ(&Engine::Current(), b.get());
    a.reset(); // an older one ends first (a fixture replacing its host)
    EXPECT_EQ(&Engine::Current(), b.get());
    b.reset();
    EXPECT_EQ(&Engine::Current(), &base);
}

TEST(EngineTest, ANewEngineStartsWithThePlatformSettingsOfTheCurrentOne) {
    // The program's --data-dir and --now are set before its host (and the host's engine) exist.
    Engine program;
    platform::SetDataDir("/tmp/quelvar-engine-dir");
    platform::SetLocalNow(*DateTime::Parse("2026-03-01 12:00:00"));
    platform::SetScreenSize(800, 600);
    {
        Engine host;
        EXPECT_EQ(platform::DataDir(), "/tmp/quelvar-engine-dir");
        EXPECT_TRUE(platform::ClockIsFixed());
        EXPECT_EQ(platform::LocalNow().Format(), "2026-03-01 12:00:00");
        EXPECT_EQ(platform::ScreenWidth(), 800);
        // The host's clock moves with its frames; the program's stays where it was set.
        platform::AdvanceClock(61);
        platform::SetScreenSize(540, 960);
        EXPECT_EQ(platform::LocalNow().Format(), "2026-03-01 12:01:01");
    }
    EXPECT_EQ(platform::LocalNow().Format(), "2026-03-01 12:00:00");
    EXPECT_EQ(platform::ScreenWidth(), 800);
}

TEST(EngineTest, AModulesStateEndsWithItsEngine) {
    struct Counted {
        std::shared_ptr<int> alive = std::make_shared<int>(0);
    };
    Engine outer;
    std::weak_ptr<int> watch;
    {
        Engine e;
        watch = e.Slot<Counted>().alive;
        EXPECT_EQ(e.Slot<Counted>().alive.get(), watch.lock().get()) << "one state per engine";
        AudioSystem::Init(true, "");
        EXPECT_NE(AudioSystem::Backend(), nullptr);
    }
    EXPECT_TRUE(watch.expired());
    // The engine the test runs in never had a sound backend: the ended engine took its own along.
    EXPECT_EQ(AudioSystem::Backend(), nullptr);
}

} // namespace
