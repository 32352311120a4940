/*
 * Sets up the process-wide state the game reads, builds the scene on top of it and advances both
 * one frame at a time. A run goes through PrepareRun, then a host's Start, then PlayFrames, which
 * asks a source for each frame's input and hands it to the host. For a script that source is a
 * ScriptPlayer, which looks clicks up in the live scene, so its events have to be made frame by
 * frame. A press made from a key or a script click is split over two frames, its release waiting
 * in a carry list.
 */
#include "GameHost.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "ADS/AdNetworkManager.h"
#include "KeyNavigation.h"
#include "Manager/SaveManager.h"
#include "Script.h"
#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "core/Random.h"
#include "core/StateDump.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "render/SkySettings.h"
#include "ui/Canvas.h"

namespace qv::app {

GameHost::GameHost(const Options& options) : options_(options) {}

GameHost::~GameHost() {
    // The nodes go before the parts are undone and the assets freed; engine_, declared first, is
    // destroyed after both.
    scene_.reset();
    TearDownGameScene();
}

bool GameHost::Start(std::string& error) {
    // Clock, input, random numbers and sky are shared by the whole process, so they are reset
    // before any part is built and can read what an earlier host left.
    Time::Reset();
    Input::Reset();
    Random::Seed(options_.seed);
    MainThreadQueue::Frame().BindToCurrentThread();
    SkySettings::Reset();
    SetScreenSize(options_.width, options_.height);
    scene_ = std::make_unique<Scene>();
    // On failure the half-built scene stays in scene_, and the destructor undoes the parts that
    // did get built.
    if (!BuildGameScene(*scene_, options_, error)) return false;
    scene_->Begin();
    return true;
}

void GameHost::Frame(const std::vector<InputEvent>& events, float realDelta) {
    // Last frame's releases go in ahead of the new events. An Escape in frame 10 adds its pointer
    // down to frame 10, and the matching up is the first event of frame 11. The clear makes the
    // moved-from list surely empty before AddKeyNavigation refills it.
    std::vector<InputEvent> all = std::move(keyCarry_);
    keyCarry_.clear();
    all.insert(all.end(), events.begin(), events.end());
    // Escape and Enter press their button and the arrows walk the focus; not while the pointer is
    // held (a drawn bow would loose, and the arrows aim).
    if (!Input::GetMouseButton(0)) AddKeyNavigation(all, keyCarry_);
    Input::BeginFrame(all);
    platform::AdvanceClock(realDelta); // a clock fixed by --now or a test moves with the frames
    // Work other threads handed over (advert callbacks) runs before the scene's frame; on the
    // manual clock the network first delivers everything due, so every run sees the same.
    AdNetworkManager::SettleCallbacks();
    MainThreadQueue::Frame().Drain();
    scene_->Frame(realDelta);
    // Runs after the scene's frame, so the focus settles on what that frame left reachable, such
    // as a popup it has just opened.
    ShowFocusFrame(*scene_);
}

void SetScreenSize(int width, int height) {
    platform::SetScreenSize(width, height);
    Canvas::SetScreenSize(float(width), float(height)); // and the input's canvas-unit width
}

namespace {
// An empty file still counts as read: ok tells whether the file opened, not whether it held
// anything.
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

bool PrepareRun(const Options& o, ScriptParse& script, std::string& error) {
    if (!o.now.empty()) {
        std::optional<DateTime> now = DateTime::Parse(o.now);
        if (!now) {
            error = "--now: '" + o.now + "' is not a date-time \"YYYY-MM-DD HH:MM:SS\"";
            return false;
        }
        platform::SetLocalNow(*now);
    }
    // Drops whatever the caller's script held, so a run without --script succeeds with no events.
    script = ScriptParse{};
    if (o.script.empty()) return true;
    bool ok = false;
    std::string text = ReadFile(o.script, ok);
    if (!ok) {
        error = "cannot read script " + o.script;
        return false;
    }
    script = ParseScript(text);
    if (!script.error.empty()) {
        error = o.script + ": " + script.error;
        return false;
    }
    return true;
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events, std::string scriptName)
    : events_(std::move(events)), name_(std::move(scriptName)) {}

bool ScriptPlayer::EventsFor(long long frame, std::vector<InputEvent>& events, std::string& error) {
    events = std::move(carry_);
    carry_.clear();
    // next_ only moves forward, so the events must be sorted by frame: one with a later frame
    // holds back all those behind it. Using <= rather than == still delivers an event whose frame
    // was passed over.
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const ScriptEvent& e = events_[next_];
        switch (e.kind) {
        case ScriptEvent::Down: events.push_back({InputEvent::PointerDown, {e.x, e.y}, ""}); break;
        case ScriptEvent::Move: events.push_back({InputEvent::PointerMove, {e.x, e.y}, ""}); break;
        // An up takes the position Input holds now, before this frame's events reach BeginFrame.
        case ScriptEvent::Up: events.push_back({InputEvent::PointerUp, Input::mousePosition(), ""}); break;
        case ScriptEvent::Key:
            events.push_back({InputEvent::Key, {}, e.text});
            carry_.push_back({InputEvent::KeyUp, {}, e.text});
            break;
        case ScriptEvent::KeyDown: events.push_back({InputEvent::Key, {}, e.text}); break;
        case ScriptEvent::KeyUp: events.push_back({InputEvent::KeyUp, {}, e.text}); break;
        case ScriptEvent::Pad:
            pad_.Button(e.text, true, events);
            pad_.Button(e.text, false, carry_);
            break;
        case ScriptEvent::PadDown: pad_.Button(e.text, true, events); break;
        case ScriptEvent::PadUp: pad_.Button(e.text, false, events); break;
        case ScriptEvent::Axis: pad_.Axis(e.text, e.x, events); break;
        case ScriptEvent::Click: {
            // A click is a press this frame and a release the next, at the widget's centre.
            Vec2 centre;
            std::string why;
            // The path is resolved when its frame comes, against the scene as the previous frame
            // left it, so a script can click a widget that an earlier click brought up.
            if (!ResolveClick(e.text, centre, why)) {
                error = name_ + ": line " + std::to_string(e.line) + ": click " + e.text + ": " + why;
                return false;
            }
            events.push_back({InputEvent::PointerDown, centre, ""});
            carry_.push_back({InputEvent::PointerUp, centre, ""});
            break;
        }
        }
    }
    return true;
}

bool PlayFrames(GameHost& host, const FrameSource& source, long long frames,
                const std::function<void(long long frame)>& afterFrame, std::string& error) {
    std::vector<InputEvent> events;
    for (long long frame = 0; frame < frames; ++frame) {
        events.clear();
        // An empty error means the source ran out, which counts as success. The caller must
        // therefore pass error in empty, or old text would turn a normal end into a failure.
        if (!source(frame, events, error)) return error.empty();
        host.Frame(events, kHeadlessFrame);
        if (afterFrame) afterFrame(frame);
    }
    return true;
}

bool PlayFrames(GameHost& host, const ScriptParse& script, const std::string& scriptName, long long frames,
                const std::function<void(long long frame)>& afterFrame, std::string& error) {
    ScriptPlayer player(script.events, scriptName);
    // Capturing the player by reference is fine because the inner call finishes before it goes out
    // of scope. EventsFor returns false only with a message, so the frames go on to the full count
    // after the last script event.
    return PlayFrames(
        host,
        [&player](long long frame, std::vector<InputEvent>& events, std::string& why) {
            return player.EventsFor(frame, events, why);
        },
        frames, afterFrame, error);
}

int RunHeadless(const Options& o) {
    ScriptParse script;
    std::string error;
    if (!PrepareRun(o, script, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    GameHost host(o);
    if (!host.Start(error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 1;
    }
    std::ofstream dump;
    // Opened before the first frame, so an unwritable path ends the run at once instead of after
    // all its frames.
    if (!o.dump.empty()) {
        dump.open(o.dump);
        if (!dump) {
            std::cerr << "quelvar: cannot write dump " << o.dump << "\n";
            return 2;
        }
    }
    const bool ran = PlayFrames(
        host, script, o.script, o.frames,
        [&](long long frame) {
            // Counts finished frames: with --dump-every 60 the first dump follows frame index 59,
            // and a run of 100 frames writes just that one. Each dump is a single line, and the
            // test for > 0 also keeps the remainder from dividing by zero.
            if (dump.is_open() && o.dumpEvery > 0 && (frame + 1) % o.dumpEvery == 0) dump << DumpState().dump() << "\n";
        },
        error);
    if (!ran) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    if (dump.is_open() && o.dumpEvery <= 0) dump << DumpState().dump(2) << "\n";
    // A failed save turns a run that played to its end into exit code 1, though a dump already
    // written stays.
    if (SaveManager::saveFailed) {
        std::cerr << "quelvar: the profile could not be saved in " << platform::DataDir()
                  << "; nothing of this run is kept\n";
        return 1;
    }
    std::cout << "quelvar: ran " << o.frames << " headless frames (seed " << o.seed << ")"
              << (o.script.empty() ? "" : ", script " + o.script) << "\n";
    return 0;
}

} // namespace qv::app
