#include "GameHost.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "ADS/AdNetworkManager.h"
#include "Script.h"
#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "core/Random.h"
#include "core/StateDump.h"
#include "core/Time.h"
#include "platform/Platform.h"

namespace qv::app {

std::function<bool(const std::string&, Vec2&, std::string&)> GameHost::resolveClick;

GameHost::GameHost(const Options& options) : options_(options) {}

GameHost::~GameHost() {
    scene_.reset();
    TearDownGameScene();
}

bool GameHost::Start(std::string& error) {
    Time::Reset();
    Input::Reset();
    Random::Seed(options_.seed);
    MainThreadQueue::Frame().BindToCurrentThread();
    scene_ = std::make_unique<Scene>();
    if (!BuildGameScene(*scene_, options_, error)) return false;
    scene_->Begin();
    return true;
}

void GameHost::Frame(const std::vector<InputEvent>& events, float realDelta) {
    Input::BeginFrame(events);
    platform::AdvanceClock(realDelta); // a clock fixed by --now or a test moves with the frames
    // Work other threads handed over (advert callbacks) runs before the scene's frame; on the
    // manual clock the network first delivers everything due, so every run sees the same.
    AdNetworkManager::SettleCallbacks();
    MainThreadQueue::Frame().Drain();
    scene_->Frame(realDelta);
}

namespace {
std::string ReadFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
} // namespace

int RunHeadless(const Options& o) {
    if (!o.now.empty()) {
        std::optional<DateTime> now = DateTime::Parse(o.now);
        if (!now) {
            std::cerr << "quelvar: --now: '" << o.now << "' is not a date-time \"YYYY-MM-DD HH:MM:SS\"\n";
            return 2;
        }
        platform::SetLocalNow(*now);
    }
    ScriptParse script;
    if (!o.script.empty()) {
        bool ok = false;
        std::string text = ReadFile(o.script, ok);
        if (!ok) {
            std::cerr << "quelvar: cannot read script " << o.script << "\n";
            return 2;
        }
        script = ParseScript(text);
        if (!script.error.empty()) {
            std::cerr << "quelvar: " << o.script << ": " << script.error << "\n";
            return 2;
        }
    }
    GameHost host(o);
    std::string error;
    if (!host.Start(error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 1;
    }
    std::ofstream dump;
    if (!o.dump.empty()) {
        dump.open(o.dump);
        if (!dump) {
            std::cerr << "quelvar: cannot write dump " << o.dump << "\n";
            return 2;
        }
    }
    const float dt = 1.0f / 60.0f;
    size_t next = 0;
    // A click is a press this frame and a release the next, at the widget's centre.
    std::vector<InputEvent> carry;
    for (long long frame = 0; frame < o.frames; ++frame) {
        std::vector<InputEvent> events = std::move(carry);
        carry.clear();
        for (; next < script.events.size() && script.events[next].frame <= frame; ++next) {
            const ScriptEvent& e = script.events[next];
            switch (e.kind) {
            case ScriptEvent::Down: events.push_back({InputEvent::PointerDown, {e.x, e.y}, ""}); break;
            case ScriptEvent::Move: events.push_back({InputEvent::PointerMove, {e.x, e.y}, ""}); break;
            case ScriptEvent::Up: events.push_back({InputEvent::PointerUp, Input::mousePosition(), ""}); break;
            case ScriptEvent::Key:
                events.push_back({InputEvent::Key, {}, e.text});
                carry.push_back({InputEvent::KeyUp, {}, e.text});
                break;
            case ScriptEvent::Click: {
                Vec2 centre;
                std::string why = "clicks need the widget system";
                if (!GameHost::resolveClick || !GameHost::resolveClick(e.text, centre, why)) {
                    std::cerr << "quelvar: " << o.script << ": line " << e.line << ": click " << e.text << ": " << why
                              << "\n";
                    return 2;
                }
                events.push_back({InputEvent::PointerDown, centre, ""});
                carry.push_back({InputEvent::PointerUp, centre, ""});
                break;
            }
            }
        }
        host.Frame(events, dt);
        if (dump && o.dumpEvery > 0 && (frame + 1) % o.dumpEvery == 0) dump << DumpState().dump() << "\n";
    }
    if (dump && o.dumpEvery <= 0) dump << DumpState().dump(2) << "\n";
    std::cout << "quelvar: ran " << o.frames << " headless frames (seed " << o.seed << ")"
              << (o.script.empty() ? "" : ", script " + o.script) << "\n";
    return 0;
}

} // namespace qv::app
