/*
 * Gives a test its own data directory, an in-memory preference store and a freshly reset clock,
 * input and frame queue, then clears the shared settings again in TearDown. SetUp makes no scene:
 * a test first stores any preferences it wants read at start, then calls Build, and after that
 * moves time with Frame, Run or Tap. Until Build has run, ads and adapter are null, and the
 * helpers that use them or the scene must not be called.
 */
#pragma once
// A tiny scene with the ad service, the network adapter and an event system, run frame by frame
// as the headless runner does: settle the network, drain the frame queue, then the scene's frame.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ADS/AdNetworkManager.h"
#include "ADS/AdsMananger.h"
#include "UI/AdOverlayView.h"
#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "core/Time.h"
#include "input/Input.h"
#include "platform/Platform.h"
#include "prefs/Prefs.h"
#include "scene/Scene.h"
#include "ui/Canvas.h"
#include "ui/EventSystem.h"
#include "ui/RectTransform.h"

class AdsFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        namespace fs = std::filesystem;
        std::string tmpl = (fs::temp_directory_path() / "quelvar-ads-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so tmpl must be writable and holds
        // the real path afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        qv::platform::SetDataDir(dir);
        store = std::make_unique<qv::PrefStore>(":memory:");
        qv::Prefs::Use(store.get());
        qv::Time::Reset();
        qv::Input::Reset();
        qv::Canvas::SetScreenSize(540, 960);
        qv::Input::SetScreenWidth(540);
        qv::MainThreadQueue::Frame().BindToCurrentThread();
        qv::MainThreadQueue::Frame().Drain();
    }

    void TearDown() override {
        // The scene goes first, while the preferences its components may use still exist.
        scene.reset();
        qv::MainThreadQueue::Frame().Drain(); // whatever is left finds no adapter
        qv::Prefs::Use(nullptr);
        store.reset();
        AdNetworkManager::settingsOverrides.clear();
        qv::platform::ForgetDeviceUniqueIdentifier();
        qv::platform::SetDataDir("");
        std::filesystem::remove_all(dir);
    }

    // Instant-ish network on the frame clock: initialised after 0.5 s, loads take 1 s.
    void Build(const std::vector<std::string>& overrides = {}) {
        AdNetworkManager::settingsOverrides = {
            "clock=manual",     "init_latency=0.5",     "load_latency=1",          "rewarded_countdown=5",
            "media_id=5012345", "rewarded_space_id=11", "interstitial_space_id=12"};
        // Appended after the defaults, so a test's value for a key replaces the default one, as
        // init_latency=4 does for 0.5.
        for (auto& kv : overrides) AdNetworkManager::settingsOverrides.push_back(kv);
        scene = std::make_unique<qv::Scene>();
        scene->CreateNode("EventSystem")->AddComponent<qv::EventSystem>();
        qv::Node* n = scene->CreateNode("ADS");
        ads = n->AddComponent<AdsMananger>();
        adapter = n->AddComponent<AdNetworkManager>();
        scene->Begin();
    }

    void Frame(const std::vector<qv::InputEvent>& events = {}) {
        qv::Input::BeginFrame(events);
        AdNetworkManager::SettleCallbacks();
        qv::MainThreadQueue::Frame().Drain();
        scene->Frame(kDt);
    }
    void Run(double seconds) {
        // Rounded because 1/60 as a float is slightly too large: 5.2 s comes to just under 312
        // frames, which a plain cast would cut to 311.
        for (int i = 0, n = int(std::lround(seconds / kDt)); i < n; ++i) Frame();
    }

    qv::adnet::AdOverlay Overlay() const { return adapter->network()->Overlay(); }
    AdOverlayView* View() const { return adapter->overlayView(); }

    // Presses and releases on a widget, one frame each, as a player's tap.
    void Tap(qv::Node* widget) {
        const qv::Vec2 at = qv::Canvas::CanvasToScreen(qv::GetRect(widget)->CanvasRect().center());
        Frame({{qv::InputEvent::PointerDown, at, ""}});
        Frame({{qv::InputEvent::PointerUp, at, ""}});
    }

    // Counts log lines, not occurrences, from the start of the test, so a check on one step has to
    // compare the count before and after it.
    int Count(const std::string& fragment) const {
        int n = 0;
        for (auto& m : log.messages) n += m.find(fragment) != std::string::npos;
        return n;
    }

    std::string dir;
    std::unique_ptr<qv::PrefStore> store;
    qv::LogCapture log;
    std::unique_ptr<qv::Scene> scene;
    // Both are owned by the scene and dangle once it is reset.
    AdsMananger* ads = nullptr;
    AdNetworkManager* adapter = nullptr;
};
