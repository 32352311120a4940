// The real binary, driven by the pointer alone (tests/scenarios/shot.script): two shots at the ring
// of mission 1, each drawn, aimed by a drag, loosed, scored on the HUD and handed back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ShotScenario : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelvar-shot-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // One dump line every `every` frames.
    int Run(int frames, int every, std::vector<nlohmann::json>& dumps) {
        const fs::path file = dir / "dump.jsonl";
        const std::string cmd = std::string(QUELVAR_BINARY) + " --headless --stage 1 --frames " +
                                std::to_string(frames) + " --dump-every " + std::to_string(every) +
                                " --content '" QUELVAR_SOURCE_DIR "/content' --script '" QUELVAR_SOURCE_DIR
                                "/tests/scenarios/shot.script' --data-dir '" +
                                (dir / "data").string() + "' --dump '" + file.string() + "' >/dev/null 2>'" +
                                (dir / "stderr").string() + "'";
        const int st = std::system(cmd.c_str());
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) dumps.push_back(nlohmann::json::parse(line, nullptr, false));
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

int Points(const nlohmann::json& d) { return d["hud"]["NowPoint"]; }
int ArrowsLeft(const nlohmann::json& d) { return d["hud"]["NowArrows"]; }
std::string State(const nlohmann::json& d) { return d["player"]["playerState"]; }

TEST_F(ShotScenario, TwoShotsDrawnByThePointerHitTheRingAndScore) {
    std::vector<nlohmann::json> dumps;
    ASSERT_EQ(Run(900, 10, dumps), 0) << Stderr();
    ASSERT_EQ(dumps.size(), 90u);
    for (const nlohmann::json& d : dumps) ASSERT_FALSE(d.is_discarded());

    // Walk the run: every shot goes Stay -> DrawBow -> Aim -> WaitForEnd -> Stay, and each
    // hand-back follows a rise of the points and one arrow fewer.
    std::vector<std::string> states;
    std::vector<int> scored; // the points each shot added
    int points = 0;
    for (const nlohmann::json& d : dumps) {
        if (states.empty() || states.back() != State(d)) states.push_back(State(d));
        if (Points(d) != points) {
            scored.push_back(Points(d) - points);
            points = Points(d);
        }
    }
    const std::vector<std::string> shot = {"DrawBow", "Aim", "WaitForEnd", "Stay"};
    std::vector<std::string> expected = {"Stay"};
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), shot.begin(), shot.end());
    EXPECT_EQ(states, expected);
    ASSERT_EQ(scored.size(), 2u) << "each shot scores once";
    for (int s : scored) {
        EXPECT_GE(s, 1) << "a ring band";
        EXPECT_LE(s, 10);
    }

    const nlohmann::json& end = dumps.back();
    EXPECT_EQ(ArrowsLeft(end), 3);
    EXPECT_EQ(end["result"]["open"], "none") << "five arrows, two shot: the stage goes on";
    // Both loosed arrows finished in the ring, at its face (20 units out), not beyond the backstop.
    int stuck = 0;
    for (const nlohmann::json& a : end["arrows"]) {
        if (a["state"] != "Finish") continue;
        ++stuck;
        EXPECT_GE(a["AllScore"].get<int>(), 1);
        EXPECT_NEAR(a["position"][2].get<float>(), 20, 4);
    }
    EXPECT_EQ(stuck, 2);
    // The HUD shows the points.
    bool shown = false;
    for (const nlohmann::json& t : end["ui"]["texts"])
        if (t["path"].get<std::string>().ends_with("Txt_Point"))
            shown = t["text"].get<std::string>().find(">" + std::to_string(points) + "<") != std::string::npos;
    EXPECT_TRUE(shown) << end["ui"]["texts"].dump();
}

} // namespace
