// The tutorial through the program: `--tutorial` starts it over the real match, and a real first
// shot (the screenshot script's) that scores moves it on to the wind explanation.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

class TutorialLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "quelvar-tutorial-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    int Run(const std::string& args) {
        const std::string cmd = std::string(QUELVAR_BINARY) + " " + args +
                                " --content '" QUELVAR_SOURCE_DIR "/content' --data-dir '" + (dir / "data").string() +
                                "' >/dev/null 2>'" + (dir / "stderr").string() + "'";
        const int st = std::system(cmd.c_str());
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The tutorial's state after each second of a headless run.
    std::vector<int> States(const std::string& extra, int frames) {
        const std::string dump = (dir / "dump.json").string();
        EXPECT_EQ(Run("--headless --tutorial --frames " + std::to_string(frames) + " --dump-every 60 --dump '" + dump +
                      "' " + extra),
                  0)
            << Stderr();
        std::vector<int> out;
        std::ifstream in(dump);
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json j = nlohmann::json::parse(line);
            out.push_back(j["tutorial"].is_null() ? 0 : j["tutorial"]["state"].get<int>());
        }
        return out;
    }
    fs::path dir;
};

TEST_F(TutorialLaunch, WaitsForGoPromptsToDrawAndExplainsTheWindAfterAScoringShot) {
    const std::string script = std::string(QUELVAR_SOURCE_DIR) + "/tools/ui/screenshots/tutorial_wind.txt";
    const std::vector<int> states = States("--script '" + script + "'", 660);
    ASSERT_EQ(states.size(), 11u);
    EXPECT_EQ(states[2], 1) << "ready/go still running at 3 s";
    EXPECT_EQ(states[3], 2) << "the draw prompt at 4 s";
    EXPECT_EQ(states[5], 3) << "aiming";
    EXPECT_EQ(states.back(), 4) << "the wind explained after the scoring shot";

    // Without a shot it waits at the prompt.
    EXPECT_EQ(States("", 600).back(), 2);
}

// A new player who taps the title in its first second: the title leaves once, by the tap, and
// the tutorial starts once (not again when the title's own timer runs out).
TEST_F(TutorialLaunch, ATapOnTheTitleInItsFirstSecondStartsTheTutorialOnce) {
    const fs::path script = dir / "tap.script";
    std::ofstream(script) << "20 click GaGameTitle/ImgBG\n";
    ASSERT_EQ(Run("--headless --frames 200 --script '" + script.string() + "'"), 0) << Stderr();
    // The stage start's trace is in the log file, not on the console.
    std::ifstream logFile(dir / "data" / "quelvar.log");
    const std::string err((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Stderr().find("PVEStart()"), std::string::npos) << Stderr();
    int starts = 0;
    for (size_t at = err.find("PVEStart()"); at != std::string::npos; at = err.find("PVEStart()", at + 1)) ++starts;
    EXPECT_EQ(starts, 1) << err;
}

TEST_F(TutorialLaunch, TakesNoStageBesideIt) {
    EXPECT_NE(Run("--headless --tutorial --stage 3 --frames 10"), 0);
    EXPECT_NE(Stderr().find("--tutorial and --stage or --stage-text: give only one"), std::string::npos) << Stderr();
}

} // namespace
