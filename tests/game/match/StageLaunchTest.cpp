// `quelvar --headless --stage N` and `--stage-text TEXT`: the stage starts at once, and the dump
// shows it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Launches the built program through the shell for a handful of frames and judges it from outside,
// by its exit status, its JSON dump and its error text. The fixture gives a test its own temporary
// directory for the dump, the error output and the saved data, so one test's run cannot colour
// another's.
class StageLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the generated name over the XXXXXX in place, so it needs this mutable
        // string, and dir is taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "quelvar-stage-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the headless game for a few frames; the exit status, with the dump in `dump`.
    int Run(const std::string& args, nlohmann::json& dump) {
        const fs::path file = dir / "dump.json";
        // args goes in unquoted so that one string can carry several options; a value with
        // characters special to the shell needs its own quotes from the caller.
        const std::string cmd = std::string(QUELVAR_BINARY) +
                                " --headless --frames 5 --content '" QUELVAR_SOURCE_DIR "/content' --data-dir '" +
                                (dir / "data").string() + "' --dump '" + file.string() + "' " + args +
                                " >/dev/null 2>'" + (dir / "stderr").string() + "'";
        const int st = std::system(cmd.c_str());
        std::ifstream in(file);
        // With exceptions off, malformed JSON gives a discarded value instead of throwing; if the
        // file can't be opened, dump keeps what the caller passed.
        if (in) dump = nlohmann::json::parse(in, nullptr, false);
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string Stderr() const {
        std::ifstream in(dir / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir;
};

TEST_F(StageLaunch, AMissionNumberStartsThatStage) {
    nlohmann::json d;
    ASSERT_EQ(Run("--stage 2", d), 0) << Stderr();
    EXPECT_EQ(d["stage"]["StageID"], 2);
    EXPECT_EQ(d["stage"]["StageType"], 1);
    EXPECT_TRUE(d["stage"]["TargetContect"].is_string());
    // Stage 2 blows with force 2: a power of 1 to 3 at an angle in one of the two bands.
    const float power = d["player"]["WindPower"], angle = d["player"]["WindJD"];
    EXPECT_GE(power, 1);
    EXPECT_LE(power, 3);
    EXPECT_TRUE((angle >= 30 && angle <= 119) || (angle >= 240 && angle <= 299)) << angle;
    EXPECT_EQ(d["player"]["shift"], nlohmann::json::array({0.0, 0.0}));
    EXPECT_TRUE(d["targets"].is_array());
    EXPECT_TRUE(d["arrows"].is_array());
}

TEST_F(StageLaunch, AStageTextStartsThatStage) {
    nlohmann::json d;
    ASSERT_EQ(Run("--stage-text 'StageID_7,StageType_3,StageMap_2,ArrowNumber_0,Star1_5,Star2_9,Star3_14,"
                  "WindForce_15,WindDirection_0,TimeLimit_40'",
                  d),
              0)
        << Stderr();
    EXPECT_EQ(d["stage"]["StageID"], 7);
    EXPECT_EQ(d["stage"]["StageType"], 3);
    EXPECT_EQ(d["stage"]["TimeLimit"], 40);
    // The text above has no TargetContect entry, and the dump must show that as null rather than
    // as an empty string.
    EXPECT_TRUE(d["stage"]["TargetContect"].is_null());
    const float power = d["player"]["WindPower"];
    EXPECT_GE(power, 45);
    EXPECT_LE(power, 47);
}

TEST_F(StageLaunch, ABadRequestIsRefusedWithAMessageNamingIt) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (const Case c :
         {Case{"--stage 999", "stages/999.txt"}, Case{"--stage-text 'StageID_1,nonsense'", "--stage-text"},
          Case{"--stage 1 --stage-text 'x'", "only one"}}) {
        nlohmann::json d;
        // A crash would also give a non-zero status, so the message check below is what proves a
        // deliberate refusal.
        EXPECT_NE(Run(c.args, d), 0) << c.args;
        EXPECT_NE(Stderr().find(c.says), std::string::npos) << c.args << ": " << Stderr();
    }
}

// Without a request the match waits for the map: no stage record yet.
TEST_F(StageLaunch, WithoutARequestNoStageRuns) {
    nlohmann::json d;
    ASSERT_EQ(Run("", d), 0) << Stderr();
    EXPECT_EQ(d["stage"]["StageID"], 0);
    // An empty array is required here: a missing key would read as null and fail the comparison.
    EXPECT_EQ(d["targets"], nlohmann::json::array());
}

} // namespace
