#pragma once
// The engine's state, in one place: the frame clock, the random generator, the platform's
// paths, screen and wall clock, the sky, the asset catalogue, the preference store, the event
// system, the sound system and the live scenes with their tween managers.
//
// The game host owns one (GameHost::engine()) and installs it for its lifetime; a test builds its
// own the same way, so nothing of one run leaks into the next:
//
//   qv::Engine engine;               // current from here on
//   ...                              // Time, Random, platform::, Assets::Current() ... reach it
//                                    // the previous engine is current again at scope end
//
// Code that runs with no engine installed (a tool command, a unit test of one class) reaches the
// process's default engine, which is never destroyed before exit.
//
// The module accessors (Time::deltaTime(), Random::Range, platform::DataDir ...) keep their
// signatures and read the current engine; a module whose state is private to it keeps that state
// in the engine as a slot (Slot<T>), made on first use and destroyed with the engine.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/Math.h"
#include "platform/DateTime.h"

namespace qv {

class Assets;
class EventSystem;
class PrefStore;
class Scene;
class TweenManager;

// Frame time: the frame loop sets it, everything that moves reads the scaled value (Time).
struct FrameClock {
    float deltaTime = 0;         // scaled: real frame time x timeScale
    float unscaledDeltaTime = 0; // real frame time
    float timeScale = 1;         // 0 freezes play (the pause panel)
    double time = 0;             // scaled seconds since the scene began
    double unscaledTime = 0;
    long long frameCount = 0;
    int targetFrameRate = 60;
};

// The platform's settings and caches (platform/Platform.h). A new engine starts with those of the
// engine current when it is made, the way a program's options (--data-dir, --now) set before its
// host exists reach the host.
struct PlatformState {
    std::string dataDirOverride;
    int screenWidth = 540;
    int screenHeight = 960;
    // A fixed clock is its starting instant plus the frame time added since, kept as a double
    // so that 1/60 s frames do not lose the fraction of a millisecond each time.
    bool clockFixed = false;
    DateTime clockBase;
    double clockAdvanced = 0.0;
    std::string deviceId;
    std::string deviceIdDir; // the data directory deviceId belongs to
};

class Engine {
public:
    Engine();  // installs itself as the current engine, with the current one's platform settings
    ~Engine(); // the newest other engine still alive (or the default) is current again
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest engine still alive, else the process's default one.
    static Engine& Current();

    FrameClock time;
    std::mt19937_64 random{0};
    PlatformState platform;

    // Registered by the objects themselves while they live (not owned here).
    Assets* assets = nullptr;                 // the newest catalogue (Assets::Current)
    PrefStore* prefs = nullptr;               // the preference slot (Prefs::Use)
    EventSystem* eventSystem = nullptr;       // the scene's pointer dispatcher
    std::vector<Scene*> scenes;               // live, in creation order: the newest is current
    std::vector<TweenManager*> tweenManagers; // likewise

    // The screen capture the window build provides; empty in headless runs (no screen).
    std::function<bool(const std::string& pngPath)> captureScreen;

    // A module's private state, made on first use and destroyed with the engine (newest first).
    template <class T>
    T& Slot() {
        static const char key = 0;
        for (auto& s : slots_)
            if (s.key == &key) return *static_cast<T*>(s.state.get());
        slots_.push_back({&key, std::shared_ptr<void>(std::make_shared<T>())});
        return *static_cast<T*>(slots_.back().state.get());
    }

private:
    struct SlotEntry {
        const void* key;
        std::shared_ptr<void> state;
    };
    std::vector<SlotEntry> slots_;
    struct Default {};
    explicit Engine(Default);
    bool installed_ = true;
};

} // namespace qv
