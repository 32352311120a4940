#include "Autoplay.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "AutoplayJobs.h"
#include "GameHost.h"
#include "Games/Player.h"
#include "Manager/SaveManager.h"
#include "Manager/_GameManager.h"
#include "UI/UIChallengePanel.h"
#include "UI/UIPVEFightPanel.h"
#include "UI/UITutorialPanel.h"
#include "WindowMain.h"
#include "assets/Assets.h"
#include "autoplay/Archer.h"
#include "core/StateDump.h"
#include "core/Time.h"
#include "platform/Platform.h"
#include "prefs/PrefStore.h"
#include "scene/Scene.h"
#include "ui/EventSystem.h"
#include "ui/Widgets.h"

namespace qv::app {
namespace {

using Clock = std::chrono::steady_clock;
// Set while the program's statics are initialised, before main: the nearest this process can
// see of its own launch.
const Clock::time_point kLaunch = Clock::now();

constexpr int kMaxTries = 2;                        // a failed mission is tried once more, as a person would
constexpr long long kStageFrameCap = 60LL * 60 * 5; // five minutes in one stage means it is stuck
constexpr int kPlayTapsBeforeStuck = 5;             // a try takes one press; a retry one more
constexpr int kIdleBeforeDirect = 300;              // frames with no way to the mission before starting it directly

const char* TypeName(int type) {
    switch (type) {
    case 1: return "arrows";
    case 2: return "zombies";
    case 3: return "timed";
    case 4: return "animals";
    case 5: return "hostages";
    default: return "?";
    }
}

bool Open(const Ref<Node>& n) { return n && n->activeInHierarchy(); }

bool WidgetCentre(const std::string& path, Vec2& centre) {
    std::string why;
    return ResolveClick(path, centre, why);
}

// The person at the screen: taps through the title, the map and the mission panel, hands the
// stage to the archer, reads the result and moves on to the next mission.
class Pilot {
public:
    Pilot(const Options& o, int first, int last)
        : last_(last), mission_(first), rng_(o.seed * 0x9E3779B97F4A7C15ull + 1), archer_(o.skill, rng_) {}

    // A new game process (the first, or one started directly at a mission).
    void NewGame() {
        carry_.clear();
        idle_ = 0;
        pause_ = 30;
        inStage_ = false;
        resultFrames_ = 0;
        wantDirect_ = false;
        archer_.NewStage();
    }

    bool Frame(std::vector<InputEvent>& out, std::string& error) {
        out = std::move(carry_);
        carry_.clear();
        if (pause_ > 0) {
            --pause_;
            return true;
        }
        UIPVEFightPanel* panel = UIPVEFightPanel::_inst;
        _GameManager* gm = _GameManager::_inst;
        const bool panelUp = panel && panel->node()->activeInHierarchy();

        // --- an advert over everything: watch it, then close it once it lets itself be closed ---
        if (const Node* close = AdvertClose()) {
            archer_.LetGo(out);
            idle_ = 0;
            const auto* button = close->GetComponent<Button>();
            if (++watching_ > 60 && (!button || button->interactable)) {
                watching_ = 0;
                Tap(NodePath(close), out);
            }
            return true;
        }
        watching_ = 0;

        // --- popups: no thanks to a paid supplement, a video for a life, OK to a reward ---
        for (const char* button : {"UISupplePanel/This_Ga/ImgBG/BtnClose", "UINoLivePanel/This_Ga/NL_BG/BtnWatchVideo",
                                   "UIInComePanel/This_Ga/ImgBG/BtnOK"}) {
            Vec2 c;
            if (!WidgetCentre(button, c)) continue;
            archer_.LetGo(out);
            idle_ = 0;
            TapSettled(button, out, 40);
            return true;
        }

        // --- a result on the screen: read it, then the button that moves on ---
        if (panelUp && (Open(panel->SuccessPanel) || Open(panel->FailedPanel))) {
            archer_.LetGo(out);
            inStage_ = false;
            idle_ = 0;
            // The panel opens and the coins are counted under a fading veil that takes no taps.
            if (++resultFrames_ < 90) return true;
            if (resultFrames_ == 90) Record(*panel, *gm, Open(panel->SuccessPanel));
            if (resultFrames_ < 240) return true;
            const bool success = Open(panel->SuccessPanel);
            const MissionResult& r = results_.back();
            std::string button;
            if (success) button = mission_ <= last_ ? "BtnSP_Next" : "BtnSP_Menu";
            else button = r.tries < kMaxTries && mission_ == r.mission ? "BtnFP_Retry" : "BtnFP_Menu";
            if (Tap(button, out)) return true;
            if (resultFrames_ > 600) return Fail("the result panel offers no " + button, error);
            return true;
        }
        resultFrames_ = 0;

        // --- the tutorial: draw and shoot as asked, tap through its explanations ---
        UITutorialPanel* tutorial = UITutorialPanel::_inst;
        if (tutorial && tutorial->node()->activeInHierarchy() && gm && gm->OnceGameStart) {
            if (!inStage_) StartStage(*panel, *gm);
            tutorial_ = true;
            idle_ = 0;
            const TutorialState st = tutorial->Get_TutorialState();
            const bool explaining = st == TutorialState::显示风量1 || st == TutorialState::显示风量2;
            if (explaining || st == TutorialState::通过) {
                archer_.LetGo(out);
                if (++reading_ < 60) return true; // a moment to read it
                reading_ = 0;
                TapScreen(out);
                return true;
            }
            reading_ = 0;
            archer_.Step(out);
            return true;
        }
        if (tutorial_) FinishTutorial();

        // --- every mission asked for is done: a last look while the screens settle, then stop ---
        if (mission_ > last_) {
            archer_.LetGo(out);
            return ++lingered_ < 240;
        }

        // --- a mission panel: play it if it is the mission wanted, else close it ---
        const int shown = UIChallengePanel::_inst ? UIChallengePanel::_inst->NowChooseMission : mission_;
        if (TapSettled(shown == mission_ ? "SMD_BtnPlay" : "SMD_BtnClose", out)) {
            inStage_ = false;
            // A mission the game refuses to start (its content is broken) would be asked for forever.
            if (shown == mission_ && settled_.empty() &&
                ++playTaps_ > kPlayTapsBeforeStuck) { // a real press, not a wait
                MissionResult r;
                r.mission = mission_;
                r.stuck = true;
                results_.push_back(r);
                std::cout << FormatMission(r) << std::endl;
                std::cerr << "autoplay: mission " << mission_ << " did not start after " << kPlayTapsBeforeStuck
                          << " presses of Play\n";
                playTaps_ = 0;
                ++mission_;
            }
            return true;
        }

        // --- a stage in play (the tutorial leaves its stage running, with the panel shrunk away) ---
        if (gm && gm->OnceGameStart && panelUp && panel->node()->localScale.x > 0.01f) {
            if (!inStage_) StartStage(*panel, *gm);
            idle_ = 0;
            // Help offered for a failing stage: no thanks (the video is for people in a hurry).
            if (Open(panel->GaWatchVideoForHelp)) {
                archer_.LetGo(out);
                Tap(Open(panel->WV_Btn_Close) ? "WV_Btn_Close" : "WV_Btn_Resume", out);
                return true;
            }
            archer_.Step(out);
            if (++stageFrames_ > kStageFrameCap) {
                // The stage never ended: note it and go on with the next mission from a new start.
                MissionResult& r = results_.back();
                r.score = panel->NowPoint;
                r.stuck = true;
                std::cout << FormatMission(r) << std::endl;
                std::cerr << "autoplay: mission " << r.mission << " did not end within five minutes of play\n";
                mission_ = r.mission + 1;
                wantDirect_ = mission_ <= last_;
                return false;
            }
            return true;
        }
        archer_.LetGo(out);

        // --- the screens between stages ---
        if (Tap("GaGameTitle/ImgBG", out)) return true;
        // A mission that could not be passed leaves the next one locked: start that directly.
        const int passed = SaveManager::_inst ? int(SaveManager::_inst->playerData.ChallengeMissionData.size()) : 0;
        if (SaveManager::_inst && mission_ > passed + 1) {
            wantDirect_ = true;
            return false;
        }
        // The map may still be playing an unlock, which opens the next panel by itself.
        if (TapSettled("BtnMissionParent/" + std::to_string(mission_), out, 150)) return true;
        if (++idle_ > kIdleBeforeDirect) {
            wantDirect_ = true; // no way to the mission on the screens: start it directly
            return false;
        }
        return true;
    }

    bool wantsDirectStart() const { return wantDirect_; }
    int mission() const { return mission_; }
    const std::vector<MissionResult>& results() const { return results_; }

private:
    bool Fail(const std::string& why, std::string& error) {
        error = "autoplay: " + why;
        return false;
    }

    // A tap at the widget's centre: down this frame, up the next, then a moment to look.
    bool Tap(const std::string& path, std::vector<InputEvent>& out) {
        Vec2 c;
        if (!WidgetCentre(path, c)) return false;
        out.push_back({InputEvent::PointerDown, c, ""});
        carry_.push_back({InputEvent::PointerUp, c, ""});
        pause_ = 20;
        idle_ = 0;
        settled_.clear();
        return true;
    }

    static const Node* AdvertClose() {
        const Scene* scene = Scene::Current();
        const Node* close = scene ? scene->Root()->Find("AdsMananger/AdOverlay/Panel/BtnClose") : nullptr;
        return close && close->activeInHierarchy() ? close : nullptr;
    }

    // A tap on no widget in particular, as a person taps to go on.
    void TapScreen(std::vector<InputEvent>& out) {
        const Vec2 c(float(platform::ScreenWidth()) * 0.5f, float(platform::ScreenHeight()) * 0.3f);
        out.push_back({InputEvent::PointerDown, c, ""});
        carry_.push_back({InputEvent::PointerUp, c, ""});
        pause_ = 20;
    }

    // The tutorial ends without a result panel: the profile says how it went.
    void FinishTutorial() {
        tutorial_ = false;
        inStage_ = false;
        if (results_.empty() || results_.back().mission != 1) return;
        MissionResult& r = results_.back();
        const SaveManager* save = SaveManager::_inst;
        if (save) {
            auto it = save->playerData.ChallengeMissionData.find(1);
            r.stars = it != save->playerData.ChallengeMissionData.end() ? it->second : 0;
            r.coins = save->playerData.PlayerMoney - moneyAtStart_;
        }
        r.passed = r.stars > 0;
        r.tutorial = true;
        r.arrowsUsed = archer_.shots();
        std::cout << FormatMission(r) << std::endl;
        if (r.passed) mission_ = 2;
    }

    // The same, once the widget has been on the screen long enough to read (panels animate in).
    bool TapSettled(const std::string& path, std::vector<InputEvent>& out, int frames = 45) {
        Vec2 c;
        if (!WidgetCentre(path, c)) return false;
        idle_ = 0;
        if (++settled_[path] < frames) return true;
        return Tap(path, out);
    }

    void StartStage(const UIPVEFightPanel&, const _GameManager& gm) {
        inStage_ = true;
        stageFrames_ = 0;
        playTaps_ = 0;
        archer_.NewStage();
        const int id = gm.NowStageData.StageID;
        if (id != mission_) mission_ = id; // the game decides what is played (a tutorial, a retry)
        auto it =
            std::find_if(results_.begin(), results_.end(), [id](const MissionResult& r) { return r.mission == id; });
        if (it == results_.end()) {
            results_.push_back({});
            it = results_.end() - 1;
        }
        moneyAtStart_ = SaveManager::_inst ? SaveManager::_inst->playerData.PlayerMoney : 0;
        it->mission = id;
        it->stageType = gm.NowStageData.StageType;
        ++it->tries;
        // Keep the mission being played last, so the result reads it.
        std::rotate(it, it + 1, results_.end());
    }

    void Record(const UIPVEFightPanel& p, const _GameManager& gm, bool success) {
        if (results_.empty() || results_.back().mission != gm.NowStageData.StageID) StartStage(p, gm);
        MissionResult& r = results_.back();
        r.score = p.NowPoint;
        r.stars = success ? p.ResultStar : 0;
        r.coins = success ? p.NewGetCoin : 0;
        r.passed = success;
        const StageData& s = gm.NowStageData;
        if (s.StageType == 3 || s.StageType == 5) r.secondsUsed = float(s.TimeLimit) - std::max(p.GameTime, 0.0f);
        else if (s.StageType == 2) r.arrowsUsed = archer_.shots();
        else r.arrowsUsed = p.MaxArrows - p.NowArrows;
        std::cout << FormatMission(r) << std::endl;
        if (success || r.tries >= kMaxTries) mission_ = r.mission + 1;
    }

    int last_, mission_;
    std::mt19937_64 rng_;
    autoplay::Archer archer_;
    std::vector<InputEvent> carry_;
    std::vector<MissionResult> results_;
    std::map<std::string, int> settled_;
    int idle_ = 0, pause_ = 30, resultFrames_ = 0;
    int playTaps_ = 0; // presses of Play since the last stage started
    long long stageFrames_ = 0;
    bool inStage_ = false, wantDirect_ = false, tutorial_ = false;
    int reading_ = 0, moneyAtStart_ = 0, watching_ = 0, lingered_ = 0;
};

int MissionCount(const Options& o) {
    const std::string dir = Assets::FindContentDir(o.contentDir);
    if (dir.empty()) return 0;
    std::ifstream in(std::filesystem::path(dir) / "tunables.json");
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("StageCoinList") || !j["StageCoinList"].is_array()) return 0;
    return int(j["StageCoinList"].size());
}

// A save in which every mission before `first` is passed, so the map can open it; missions
// passed already keep their stars.
bool PrepareSave(const std::string& dataDir, int first, std::string& error) {
    if (first <= 1) return true;
    platform::SetDataDir(dataDir);
    if (!platform::EnsureDataDir()) {
        error = "cannot make the data folder " + dataDir;
        return false;
    }
    PrefStore store(platform::DataFile("prefs.sqlite3"));
    std::vector<std::string> stars;
    std::stringstream old(store.GetString("ChallengeMissionData", ""));
    for (std::string s; std::getline(old, s, '_');)
        if (!s.empty()) stars.push_back(s);
    while (int(stars.size()) < first - 1) stars.push_back("1");
    std::string text;
    for (const std::string& s : stars) text += (text.empty() ? "" : "_") + s;
    if (!store.SetString("ChallengeMissionData", text) || !store.SetString("IsPassTutorial", "true")) {
        error = "cannot write the save in " + dataDir;
        return false;
    }
    return true;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

bool ParseMissionRange(const std::string& text, int last, int& first, int& lastOut, std::string& error) {
    int a = 0, b = 0;
    char dash = 0, extra = 0;
    const int n = std::sscanf(text.c_str(), "%d%c%d%c", &a, &dash, &b, &extra);
    if (n == 1) b = a;
    else if (n != 3 || dash != '-') {
        error = "--missions: '" + text + "' is not a mission or a range A-B";
        return false;
    }
    if (a < 1 || b < a || b > last) {
        error = "--missions: '" + text + "' is outside missions 1-" + std::to_string(last);
        return false;
    }
    first = a;
    lastOut = b;
    return true;
}

std::string FormatMission(const MissionResult& r) {
    char buf[200];
    const std::string used = r.stageType == 3 || r.stageType == 5
                                 ? "time " + std::to_string(int(r.secondsUsed + 0.5f)) + " s"
                                 : "arrows " + std::to_string(r.arrowsUsed);
    std::snprintf(buf, sizeof buf, "mission %2d  %-8s  score %4d  stars %d  coins %4d  %-10s  tries %d%s", r.mission,
                  r.tutorial ? "tutorial" : TypeName(r.stageType), r.score, r.stars, r.coins, used.c_str(), r.tries,
                  r.stuck    ? "  STUCK"
                  : r.passed ? ""
                             : "  FAILED");
    return buf;
}

int RunAutoplay(const Options& given) {
    const int count = MissionCount(given);
    if (count == 0) {
        std::cerr << "quelvar: --autoplay: no missions (content/tunables.json has no StageCoinList)\n";
        return 2;
    }
    if (given.jobs > 1) return RunAutoplayJobs(given, count);
    int first = 1, last = count;
    std::string error;
    if (!ParseMissionRange(given.missions, count, first, last, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    // A scratch save unless one is named: an autoplay never touches the player's own.
    Options o = given;
    o.seedGiven = true;
    // Headless, the clock starts at a fixed time and moves with the frames (lives and advert
    // cool-downs read it), so a seed and skill give the same table however busy the machine is.
    if (!o.window && o.now.empty()) o.now = "2025-01-06 09:00:00";
    ScriptParse none;
    if (!PrepareRun(o, none, error)) {
        std::cerr << "quelvar: " << error << "\n";
        return 2;
    }
    std::filesystem::path scratch;
    if (o.dataDir.empty()) {
        std::string templ = (std::filesystem::temp_directory_path() / "quelvar-autoplay-XXXXXX").string();
        if (!mkdtemp(templ.data())) {
            std::cerr << "quelvar: --autoplay: cannot make a scratch data folder\n";
            return 1;
        }
        scratch = templ;
        o.dataDir = templ;
    }
    auto cleanup = [&] {
        std::error_code ec;
        if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
    };
    if (!PrepareSave(o.dataDir, first, error)) {
        std::cerr << "quelvar: --autoplay: " << error << "\n";
        cleanup();
        return 1;
    }

    std::cout << "autoplay: missions " << first << "-" << last << ", skill " << o.skill << ", seed " << o.seed
              << (o.window ? ", in a window" : ", headless") << std::endl;
    Pilot pilot(o, first, last);
    // --dump-every K writes the state every K frames counted over the whole run, so a recorded
    // run can be compared frame by frame.
    std::ofstream every;
    if (!o.dump.empty() && o.dumpEvery > 0) {
        every.open(o.dump);
        if (!every) {
            std::cerr << "quelvar: cannot write dump " << o.dump << "\n";
            cleanup();
            return 2;
        }
    }
    long long framesRun = 0;
    std::vector<double> frameMs;
    WindowFrameTimes windowTimes;
    double firstFrameMs = -1;
    long long framesLeft = o.framesGiven ? o.frames : (1LL << 62);
    Clock::time_point frameStart;
    double frameCpuStart = 0;
    bool failed = false;
    for (std::optional<int> direct; framesLeft > 0;) {
        Options run = o;
        run.stage = direct;
        run.stageText.reset();
        pilot.NewGame();
        const FrameSource source = [&](long long, std::vector<InputEvent>& events, std::string& why) {
            if (framesLeft-- <= 0) return false;
            if (!pilot.Frame(events, why)) return false;
            frameStart = Clock::now();
            frameCpuStart = ThreadCpuMs();
            return true;
        };
        auto afterFrame = [&](long long) {
            const auto now = Clock::now();
            // Headless, the game's own CPU time: on a shared machine the wall clock also counts
            // the time other programs had the core.
            frameMs.push_back(o.window ? std::chrono::duration<double, std::milli>(now - frameStart).count()
                                       : ThreadCpuMs() - frameCpuStart);
            if (firstFrameMs < 0) firstFrameMs = std::chrono::duration<double, std::milli>(now - kLaunch).count();
            if (every.is_open() && ++framesRun % o.dumpEvery == 0) every << DumpState().dump() << "\n";
        };
        bool ok = true;
        if (o.window) {
            const int rc = RunWindow(
                run,
                [&](long long f, std::vector<InputEvent>& events, std::string& why) {
                    if (frameStart != Clock::time_point()) afterFrame(f);
                    return source(f, events, why);
                },
                &windowTimes);
            ok = rc == 0;
            if (!ok) {
                cleanup();
                return rc;
            }
        } else {
            GameHost host(run);
            if (!host.Start(error)) {
                std::cerr << "quelvar: " << error << "\n";
                cleanup();
                return 1;
            }
            error.clear();
            ok = PlayFrames(host, source, 1LL << 62, afterFrame, error);
            if (!o.dump.empty() && o.dumpEvery <= 0) {
                std::ofstream dump(o.dump);
                dump << DumpState().dump(2) << "\n";
                if (!dump) std::cerr << "quelvar: cannot write dump " << o.dump << "\n";
            }
        }
        if (!ok || !error.empty()) {
            std::cerr << "quelvar: " << error << "\n";
            failed = true;
            break;
        }
        if (!pilot.wantsDirectStart()) break;
        direct = pilot.mission();
        // Started directly, the mission still needs the ones before it passed in the save.
        if (!PrepareSave(o.dataDir, *direct, error)) {
            std::cerr << "quelvar: --autoplay: " << error << "\n";
            failed = true;
            break;
        }
    }

    // --- summary ---
    const auto& results = pilot.results();
    int passed = 0, stars = 0, coins = 0;
    for (const MissionResult& r : results) {
        passed += r.passed;
        stars += r.stars;
        coins += r.coins;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto longest = std::max_element(frameMs.begin(), frameMs.end());
    const long long over2 = std::count_if(frameMs.begin(), frameMs.end(), [](double ms) { return ms > 2.0; });
    char buf[500];
    std::snprintf(buf, sizeof buf,
                  "autoplay: %d of %d missions passed, %d stars of %d, %d coins\n"
                  "autoplay: %s median %.3f ms, 99th percentile %.3f ms, longest %.3f ms (frame %td) over %zu "
                  "frames, %lld over 2 ms; first frame %.0f ms after launch; peak memory %ld MB",
                  passed, int(results.size()), stars, 3 * int(results.size()), coins,
                  o.window ? "frame (game, drawing and the wait for the display)" : "GameHost::Frame CPU",
                  Percentile(frameMs, 0.5), Percentile(frameMs, 0.99), Percentile(frameMs, 1.0),
                  longest - frameMs.begin(), frameMs.size(), over2, firstFrameMs, usage.ru_maxrss / 1024);
    std::cout << buf << std::endl;
    // A window's frames all hold the wait for the display, so only a headless run names them.
    if (over2 > 0 && !o.window) {
        // Which frames, so that a slow one can be profiled on its own (the first twenty).
        std::string slow = "autoplay: frames over 2 ms:";
        int listed = 0;
        for (size_t i = 0; i < frameMs.size() && listed < 20; ++i)
            if (frameMs[i] > 2.0) {
                char one[48];
                std::snprintf(one, sizeof one, "%s %zu (%.1f ms)", listed++ ? "," : "", i, frameMs[i]);
                slow += one;
            }
        std::cout << slow << std::endl;
    }
    if (o.window && !windowTimes.logicMs.empty()) {
        auto line = [](const char* what, const std::vector<double>& ms) {
            std::printf("autoplay: in the window, %s median %.3f ms, 99th percentile %.3f ms, longest %.3f ms (frame "
                        "%td)\n",
                        what, Percentile(ms, 0.5), Percentile(ms, 0.99), Percentile(ms, 1.0),
                        std::max_element(ms.begin(), ms.end()) - ms.begin());
        };
        line("game logic and physics (GameHost::Frame CPU)", windowTimes.logicMs);
        line("input (the window's events, CPU)", windowTimes.inputMs);
        line("drawing and presenting (wall)", windowTimes.drawMs);
        line("building shaders ahead, in frames without the world (wall)", windowTimes.aheadMs);
        std::fflush(stdout);
    }
    // Missions passed in a profile that was never stored are not passed.
    const bool unsaved = SaveManager::saveFailed;
    if (unsaved)
        std::cerr << "autoplay: the profile could not be saved in " << platform::DataDir()
                  << "; no result of this run is kept\n";
    cleanup();
    return failed || unsaved ? 1 : 0;
}

} // namespace qv::app
