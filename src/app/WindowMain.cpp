#include "WindowMain.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>

#include "ADS/AdsMananger.h"
#include "GameHost.h"
#include "UI/UIPVEFightPanel.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Time.h"
#include "prefs/Prefs.h"
#include "render/QualityChoice.h"
#include "render/RenderDevice.h"
#include "render/SceneRenderer.h"
#include "render/ScreenCapture.h"

namespace qv::app {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::vector<InputEvent> ToInputEvents(const std::vector<PlatformEvent>& events) {
    std::vector<InputEvent> out;
    for (const PlatformEvent& e : events) {
        switch (e.kind) {
        case PlatformEvent::PointerDown: out.push_back({InputEvent::PointerDown, {e.x, e.y}, ""}); break;
        case PlatformEvent::PointerMove: out.push_back({InputEvent::PointerMove, {e.x, e.y}, ""}); break;
        case PlatformEvent::PointerUp: out.push_back({InputEvent::PointerUp, {e.x, e.y}, ""}); break;
        case PlatformEvent::Key: out.push_back({InputEvent::Key, {}, e.key}); break;
        case PlatformEvent::KeyUp: out.push_back({InputEvent::KeyUp, {}, e.key}); break;
        case PlatformEvent::Quit:
        case PlatformEvent::Resized:
        case PlatformEvent::FocusLost:
        case PlatformEvent::Minimised:
        case PlatformEvent::Restored: break;
        }
    }
    return out;
}

namespace {
// The window's place and state across runs, as settings in the profile store.
constexpr const char* kX = "WindowX";
constexpr const char* kY = "WindowY";
constexpr const char* kW = "WindowWidth";
constexpr const char* kH = "WindowHeight";
constexpr const char* kFull = "WindowFullscreen";

// The command line wins; then the last run's place; a first run fits the desktop.
void PlaceWindow(Window& window, const Options& o) {
    if (o.sizeGiven || o.fullscreen || window.Offscreen()) return;
    if (Prefs::HasKey(kW)) {
        window.SetPlace(Prefs::GetInt(kX), Prefs::GetInt(kY), Prefs::GetInt(kW), Prefs::GetInt(kH));
        if (Prefs::GetInt(kFull) != 0) window.SetFullscreen(true);
        return;
    }
    int w = 0, h = 0;
    if (Window::DesktopFit(w, h)) window.Resize(w, h);
}

struct Place {
    int x = 0, y = 0, w = 0, h = 0;
};

void KeepPlace(const Window& window, const Place& windowed) {
    if (window.Offscreen() || windowed.w <= 0) return;
    Prefs::SetInt(kX, windowed.x);
    Prefs::SetInt(kY, windowed.y);
    Prefs::SetInt(kW, windowed.w);
    Prefs::SetInt(kH, windowed.h);
    Prefs::SetInt(kFull, window.Fullscreen() ? 1 : 0);
}

// A player who looks away finds the stage paused: the pause panel is up when they come back.
void PauseStage() {
    UIPVEFightPanel* fight = UIPVEFightPanel::_inst;
    if (fight && fight->BtnReturnMenu && fight->BtnReturnMenu->activeInHierarchy() && Time::timeScale() > 0)
        fight->ShowPause(0);
}
} // namespace

int RunWindow(const Options& given, const FrameSource& source, WindowFrameTimes* times) {
    using Clock = std::chrono::steady_clock;
    Options o = given;
    // The window build plays a new game each run unless a seed is asked for.
    if (!o.seedGiven) o.seed = std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count());

    ScriptParse script;
    std::string error;
    if (!PrepareRun(o, script, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    WindowOptions wo;
    wo.width = o.width;
    wo.height = o.height;
    wo.fullscreen = o.fullscreen;
    std::unique_ptr<Window> window = Window::Create(wo, &error);
    std::unique_ptr<RenderDevice> device = window ? RenderDevice::Create(&error) : nullptr;
    if (!device) {
        std::cerr << "quelvar: cannot open the game window: " << error << "\n(quelvar --headless plays without one)\n";
        return kNoWindowExit;
    }
    // The game sees the drawable size (pixels), which differs from the window's points on high-DPI screens.
    o.width = window->DrawableWidth();
    o.height = window->DrawableHeight();
    GameHost host(o);
    if (!host.Start(error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 1;
    }
    AttachRenderQuality(device.get()); // the profile is open now: the player's quality replaces the default
    PlaceWindow(*window, o);
    Place windowed;
    if (!window->Fullscreen()) window->Place(windowed.x, windowed.y, windowed.w, windowed.h);
    SceneRenderer scene(*device, o.font);
    SetScreenCapturer([&](const std::string& path) {
        scene.Render(host.scene(), window->DrawableWidth(), window->DrawableHeight());
        return device->Screenshot(path);
    });

    ScriptPlayer player(script.events, o.script);
    std::vector<PlatformEvent> platformEvents;
    std::vector<InputEvent> scripted;
    const auto maxDelta = std::chrono::duration<double>(1.0 / 15.0);
    auto last = Clock::now();
    bool running = true;
    for (long long frame = 0; running; ++frame) {
        // --- input: the OS events since the last frame (and a script's, when one is given) ---
        const double input0 = ThreadCpuMs();
        platformEvents.clear();
        window->PollEvents(platformEvents);
        for (const PlatformEvent& e : platformEvents) {
            if (e.kind == PlatformEvent::Quit) running = false;
            if (e.kind == PlatformEvent::Resized) {
                SetScreenSize(int(e.x), int(e.y));
                if (!window->Fullscreen()) window->Place(windowed.x, windowed.y, windowed.w, windowed.h);
            }
            if (e.kind == PlatformEvent::FocusLost || e.kind == PlatformEvent::Minimised) PauseStage();
            if (e.kind == PlatformEvent::Minimised) AudioSystem::SetMuted(true);
            if (e.kind == PlatformEvent::Restored) AudioSystem::SetMuted(false);
        }
        if (!running) break;
        std::vector<InputEvent> events = ToInputEvents(platformEvents);
        const double input1 = ThreadCpuMs();
        scripted.clear();
        if (source ? !source(frame, scripted, error) : !player.EventsFor(frame, scripted, error)) {
            if (!error.empty()) std::cerr << "quelvar: " << error << "\n";
            running = false;
            break;
        }
        events.insert(events.end(), scripted.begin(), scripted.end());

        // --- the game's frame, with the real time clamped so a stall never jumps play ahead ---
        const auto now = Clock::now();
        const double dt = std::min(std::chrono::duration<double>(now - last), maxDelta).count();
        last = now;
        const double logic0 = ThreadCpuMs();
        host.Frame(events, float(dt));
        const double logic1 = ThreadCpuMs();

        // --- draw and present ---
        const auto draw0 = Clock::now();
        const int w = window->DrawableWidth(), h = window->DrawableHeight();
        scene.Update(host.scene(), Time::deltaTime());
        scene.Render(host.scene(), w, h);
        window->Swap();
        const auto ahead0 = Clock::now();
        // A frame that drew no world (the title, menus, the map) has time to spare: the renderer
        // builds one more of the things a stage draws with, so no frame of play waits for one. The
        // first frame is left alone, to show the window at once.
        if (frame > 0 && device->Stats().cameraPasses == 0) device->CompileAhead();
        if (times) {
            times->inputMs.push_back(input1 - input0); // the script's own time (the autoplay's pilot) left out
            times->logicMs.push_back(logic1 - logic0);
            times->drawMs.push_back(std::chrono::duration<double, std::milli>(ahead0 - draw0).count());
            times->aheadMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - ahead0).count());
        }

        // Vsync paces the loop; where the driver has none, sleep to the game's frame rate.
        if (Time::targetFrameRate() > 0) {
            const auto next = now + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(1.0 / Time::targetFrameRate()));
            if (Clock::now() < next) std::this_thread::sleep_until(next);
        }
    }
    if (!window->Fullscreen()) window->Place(windowed.x, windowed.y, windowed.w, windowed.h);
    KeepPlace(*window, windowed);
    SetScreenCapturer(nullptr);
    AttachRenderQuality(nullptr);
    LogInfo("window closed");
    return 0;
}

} // namespace qv::app
