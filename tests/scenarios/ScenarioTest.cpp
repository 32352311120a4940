// Whole-game scenarios through the real program: headless scripts and the built-in player with
// fixed seeds, each on its own save, checked through the state dumps.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Result {
    int status = -1;
    std::string output;
};

// Runs quelvar with the arguments (stderr folded into the output).
Result Quelvar(const std::string& args) {
    Result r;
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \"" QUELVAR_BINARY "\" " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Script(const std::string& name) {
    return std::string(QUELVAR_SOURCE_DIR) + "/tests/scenarios/" + name + ".script";
}

// One JSON document per line (--dump-every) or one for the whole file.
std::vector<json> ReadDumps(const fs::path& path) {
    std::vector<json> out;
    std::ifstream in(path);
    std::string line, all;
    while (std::getline(in, line)) {
        all += line + "\n";
        json j = json::parse(line, nullptr, false);
        if (j.is_object()) out.push_back(std::move(j));
    }
    if (out.empty()) {
        json j = json::parse(all, nullptr, false);
        if (!j.is_discarded()) out.push_back(std::move(j));
    }
    return out;
}

bool HasText(const json& dump, const std::string& pathTail, const std::string& text) {
    for (const json& t : dump["ui"]["texts"]) {
        const std::string p = t["path"];
        if (p.size() >= pathTail.size() && p.compare(p.size() - pathTail.size(), pathTail.size(), pathTail) == 0 &&
            t["text"] == text)
            return true;
    }
    return false;
}

bool HasButton(const json& dump, const std::string& pathTail) {
    for (const json& b : dump["ui"]["buttons"]) {
        const std::string p = b;
        if (p.size() >= pathTail.size() && p.compare(p.size() - pathTail.size(), pathTail.size(), pathTail) == 0)
            return true;
    }
    return false;
}

// The first dump at or after the frame (the last when none is).
json At(const std::vector<json>& dumps, int frame) {
    for (const json& d : dumps)
        if (d["frame"] >= frame) return d;
    return dumps.back();
}

// Every run of a scenario starts at the same time of day, so the lives' recovery timer, which
// reads the clock, sees the runs one after the other.
const std::string kNow = "--now \"2025-01-06 09:00:00\"";

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("quelvar-scenario-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The run's own data dir, and the source tree's content so an out-of-tree build finds it.
    std::string Data() const {
        return "--data-dir \"" + (dir_ / "data").string() + "\" --content \"" QUELVAR_SOURCE_DIR "/content\"";
    }
    std::string Dump(const std::string& name) const { return (dir_ / (name + ".json")).string(); }

    void Prefs(const std::string& key, const std::string& value, bool text) {
        const Result r = Quelvar("prefs set " + key + " " + value + (text ? " --text " : " ") + Data());
        ASSERT_EQ(r.status, 0) << r.output;
    }
    // A profile that has been through the tutorial, as the map shows it after mission 1.
    void PastTutorial() {
        Prefs("IsPassTutorial", "true", true);
        Prefs("ChallengeMissionData", "3", true);
    }
    // The headless game with a script; every `every` frames a dump line.
    std::vector<json> Headless(const std::string& script, int frames, int every = 0) {
        const std::string out = Dump(script);
        const Result r = Quelvar("--headless --seed 3 " + kNow + " --frames " + std::to_string(frames) +
                                 " --script \"" + Script(script) + "\" " + Data() + " --dump \"" + out + "\"" +
                                 (every ? " --dump-every " + std::to_string(every) : ""));
        EXPECT_EQ(r.status, 0) << r.output;
        return ReadDumps(out);
    }
    Result Autoplay(const std::string& args, json& last) {
        const std::string out = Dump("autoplay");
        Result r = Quelvar("--autoplay --seed 11 " + kNow + " " + args + " " + Data() + " --dump \"" + out + "\"");
        const auto dumps = ReadDumps(out);
        last = dumps.empty() ? json() : dumps.back();
        return r;
    }

    fs::path dir_;
};

TEST_F(Scenario, ANewProfileIsTakenThroughTheTutorialToMissionTwosPanel) {
    json last;
    const Result r = Autoplay("--missions 1-1", last);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("mission  1  tutorial"), std::string::npos) << r.output;
    ASSERT_TRUE(last.is_object()) << r.output;
    const json& p = last["profile"];
    EXPECT_EQ(p["IsPassTutorial"], true);
    EXPECT_EQ(p["ChallengeMissionData"], json({{"1", 3}}));
    EXPECT_EQ(p["PlayerMoney"], 2000 + 90); // stage 1's three-star coins
    EXPECT_EQ(p["nowHP"], 5);               // the tutorial costs no life
    EXPECT_TRUE(HasText(last, "SMD_TxtTitle", "关卡 2")) << last["ui"].dump();
    EXPECT_TRUE(HasButton(last, "SMD_BtnPlay"));
}

TEST_F(Scenario, ALostMissionCostsALifeAndAWonOneRecordsStarsAndCoins) {
    PastTutorial();
    const auto lost = Headless("lose_mission2", 2300, 100);
    ASSERT_FALSE(lost.empty());
    const json& end = lost.back();
    EXPECT_EQ(end["result"]["open"], "failed");
    EXPECT_EQ(end["hud"]["NowArrows"], 0);
    EXPECT_EQ(end["hud"]["NowPoint"], 0);
    EXPECT_EQ(end["profile"]["nowHP"], 4); // spent on the start, not given back
    EXPECT_EQ(end["profile"]["PlayerMoney"], 2000);
    EXPECT_EQ(end["profile"]["ChallengeMissionData"], json({{"1", 3}}));

    json won;
    const Result r = Autoplay("--missions 2-2 --skill 1", won);
    ASSERT_EQ(r.status, 0) << r.output;
    ASSERT_TRUE(won.is_object()) << r.output;
    const json& p = won["profile"];
    ASSERT_TRUE(p["ChallengeMissionData"].contains("2")) << r.output;
    const int stars = p["ChallengeMissionData"]["2"];
    EXPECT_GE(stars, 1);
    const int coins[] = {0, 30, 60, 90}; // mission 2's row of StageCoinList
    EXPECT_EQ(p["PlayerMoney"], 2000 + coins[stars]);
    EXPECT_EQ(p["nowHP"], 4); // spent on the start, given back by the win
}

TEST_F(Scenario, LeavingFromThePauseShowsTheFailedPanelAndKeepsTheLifeSpent) {
    PastTutorial();
    const auto dumps = Headless("pause_leave", 960, 10);
    ASSERT_FALSE(dumps.empty());
    bool pausedFrozen = false;
    for (const json& d : dumps)
        if (d["frame"] > 645 && d["frame"] < 700)
            pausedFrozen = pausedFrozen || (HasButton(d, "WV_Btn_Leave") && HasButton(d, "WV_Btn_Resume"));
    EXPECT_TRUE(pausedFrozen) << "the pause panel is not up after the pause button";
    const json& end = dumps.back();
    EXPECT_EQ(end["result"]["open"], "failed");
    EXPECT_EQ(end["hud"]["ResultStar"], 0);
    EXPECT_EQ(end["profile"]["nowHP"], 4);
    EXPECT_EQ(end["profile"]["ChallengeMissionData"], json({{"1", 3}}));
}

TEST_F(Scenario, TheKeyboardAndAControllerPlayAMissionPauseAndResume) {
    PastTutorial();
    const auto dumps = Headless("keyboard", 1620, 10);
    ASSERT_FALSE(dumps.empty());
    auto at = [&](int frame) { return At(dumps, frame); };
    EXPECT_TRUE(HasButton(at(400), "UIPVEFightPanel/BtnReturnMenu")) << "Enter did not start mission 2";
    EXPECT_EQ(at(400)["hud"]["NowArrows"], 5);
    EXPECT_EQ(at(700)["hud"]["NowArrows"], 4) << "releasing Space shot no arrow";
    EXPECT_TRUE(HasButton(at(930), "WV_Btn_Resume")) << "Escape did not pause the stage";
    EXPECT_FALSE(HasButton(at(1050), "WV_Btn_Resume")) << "Escape did not close the pause panel";
    EXPECT_TRUE(HasButton(at(1050), "UIPVEFightPanel/BtnReturnMenu"));
    // And by controller.
    EXPECT_EQ(at(1300)["hud"]["NowArrows"], 3) << "the trigger shot no arrow";
    EXPECT_TRUE(HasButton(at(1530), "WV_Btn_Resume")) << "Start did not pause the stage";
    EXPECT_FALSE(HasButton(dumps.back(), "WV_Btn_Resume")) << "B did not close the pause panel";
}

// The dump's framed button, "" when no frame is up.
std::string Focus(const json& dump) {
    const json& ui = dump.at("ui");
    if (!ui.contains("focus") || !ui["focus"].value("framed", false)) return "";
    return ui["focus"].at("path");
}

TEST_F(Scenario, TheDpadAndArrowsWalkTheMenusWithAFrameThatFollowsThePopups) {
    PastTutorial();
    const auto dumps = Headless("focus_walk", 1360, 10);
    ASSERT_FALSE(dumps.empty());
    auto at = [&](int frame) { return At(dumps, frame); };
    const struct {
        int frame;
        const char* focus; // the end of the framed button's path; "" for no frame
        const char* what;
    } steps[] = {
        {110, "", "no frame before a walk key"},
        {130, "BtnMissionParent/2", "the first press frames the current mission"},
        {150, "BtnMissionParent/1", "down goes to the mission below"},
        {170, "BtnMissionParent/2", "up comes back"},
        {250, "SMD_BtnPlay", "the opened panel takes the focus to its Play button"},
        {320, "BtnMissionParent/2", "the closed panel gives it back to the map"},
        {400, "ImgBottom/BtnEquipment", "the arrows walk down to the bottom bar and along it"},
        {490, "BowGrid/2", "the equipment shop's grid is reachable"},
        {530, "UIEquipmentPanel/BtnOwned", "right goes along the row of shop buttons"},
        {620, "", "a mouse press takes the frame away"},
        {670, "SettingPanel/MusicButton", "the settings start on their first row"},
        {730, "Sensitivity/SensSlider", "the rows are walked down to the slider"},
        {790, "SettingPanel/QualityButton", "left and right moved the slider; down leaves it"},
        {850, "UIEquipmentPanel/BtnDiamond", "the closed settings give the focus to the screen below"},
        {1200, "", "the stage's HUD is not walked"},
        {1250, "", "the d-pad aims in a stage and frames nothing"},
        {1350, "WV_Btn_Resume", "the pause panel is walked, starting on Resume"},
    };
    for (const auto& s : steps) {
        const std::string focus = Focus(at(s.frame));
        const std::string tail = s.focus;
        if (tail.empty()) EXPECT_EQ(focus, "") << s.what << " (frame " << s.frame << ")";
        else
            EXPECT_TRUE(focus.size() >= tail.size() &&
                        focus.compare(focus.size() - tail.size(), tail.size(), tail) == 0)
                << s.what << " (frame " << s.frame << "): " << focus;
    }
    // Enter and A pressed what was framed; the slider moved by two steps; the quality row stepped.
    EXPECT_TRUE(HasText(at(250), "SMD_TxtTitle", "关卡 2"));
    EXPECT_TRUE(HasText(at(820), "Sensitivity/Txt_Sensitivity", "110%"));
    EXPECT_TRUE(HasText(at(820), "QualityButton/Value", "高"));
    for (const auto& [key, value] : {std::pair{"AimSensitivity", "110"}, std::pair{"RenderQuality", "high"}}) {
        const Result stored = Quelvar(std::string("prefs get ") + key + " " + Data());
        EXPECT_EQ(stored.output, std::string(value) + "\n") << key;
    }
    EXPECT_TRUE(HasButton(at(1200), "UIPVEFightPanel/BtnReturnMenu")) << "the mission did not start";
    // The frame's sides are drawn just outside the framed button, on every side.
    for (int frame : {130, 400, 730}) {
        const json focus = at(frame)["ui"]["focus"];
        ASSERT_TRUE(focus.contains("frame")) << frame;
        const json &r = focus["rect"], &f = focus["frame"];
        for (int i : {0, 1}) {
            const double below = r[i].get<double>() - f[i].get<double>();
            const double above =
                (f[i].get<double>() + f[i + 2].get<double>()) - (r[i].get<double>() + r[i + 2].get<double>());
            EXPECT_TRUE(below > 0 && below < 20 && above > 0 && above < 20) << frame << ": " << focus.dump();
        }
    }
}

TEST_F(Scenario, OutOfLivesTheVideoGivesTheLifeThatStartsTheMission) {
    PastTutorial();
    Prefs("NowHP", "0", false);
    const auto dumps = Headless("to_mission2", 400);
    ASSERT_FALSE(dumps.empty());
    const json& d = dumps.back();
    EXPECT_TRUE(HasButton(d, "UINoLivePanel/This_Ga/NL_BG/BtnWatchVideo")) << d["ui"].dump();
    EXPECT_EQ(d["profile"]["nowHP"], 0);
    EXPECT_FALSE(HasButton(d, "UIPVEFightPanel/BtnReturnMenu")) << "the stage must not start without a life";

    // The built-in player watches the video for a life, and the mission starts and is won.
    json last;
    const Result r = Autoplay("--missions 2-2 --skill 1", last);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("mission  2  arrows"), std::string::npos) << r.output;
    ASSERT_TRUE(last.is_object());
    EXPECT_TRUE(last["profile"]["ChallengeMissionData"].contains("2")) << r.output;
    EXPECT_EQ(last["profile"]["nowHP"], 1); // the video's life spent on the start, the win's given back
}

TEST_F(Scenario, ABowBoughtInTheShopSpeedsTheNextShot) {
    PastTutorial();
    const auto dumps = Headless("buy_bow", 1090, 5);
    ASSERT_FALSE(dumps.empty());
    const json& p = dumps.back()["profile"];
    EXPECT_EQ(p["PlayerMoney"], 2000 - 800);
    EXPECT_EQ(p["NowChooseBow"], 2);
    EXPECT_NE(std::find(p["UnlockEquipmentList"].begin(), p["UnlockEquipmentList"].end(), 2),
              p["UnlockEquipmentList"].end());
    // Two dumps of the arrow in flight, five frames apart: the Ash Recurve's 100 poundage makes
    // 1.1 × 100 units a second.
    std::vector<double> z;
    for (const json& d : dumps)
        if (d["arrows"].is_array())
            for (const json& a : d["arrows"])
                if (a["state"] == "Shoot") z.push_back(a["position"][2]);
    ASSERT_GE(z.size(), 2u) << "no arrow seen in flight";
    EXPECT_NEAR((z[1] - z[0]) * 12, 110.0, 0.5);
}

} // namespace
