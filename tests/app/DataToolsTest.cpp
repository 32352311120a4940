// parse-stage, parse-layout and the catalogue's content checks, through the program.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// What one run of the program left behind. A status of -1 means it did not exit normally, for
// example because a signal ended it.
struct Result {
    int status = -1;
    std::string out, err;
};

// Runs the built program as a child process. Each test has its own directory, which takes the
// captured error output and any altered copy of the content.
class DataTools : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and the
        // final name is read back from that same string.
        std::string tmpl = (fs::temp_directory_path() / "quelvar-data-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Inside single quotes the shell treats nothing as special but the quote itself, which is
    // closed, escaped and reopened: it's becomes 'it'\''s'. Stage texts need this for their
    // brackets and spaces.
    static std::string Quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    // popen captures standard output only, so errors go to a file that the shell empties at each
    // run. The arguments are pasted in unquoted: callers pass paths and stage texts through Quote.
    Result Run(const std::string& args) {
        const std::string cmd = std::string(QUELVAR_BINARY) + " " + args + " 2>" + Quote((dir / "err").string());
        Result r;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
        // The output is read to its end first, since a child blocked on a full pipe would never
        // exit. pclose then waits for the child and returns a wait status, from which the exit
        // code must be extracted. Only after that is the error file complete.
        const int st = pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::ifstream in(dir / "err");
        r.err.assign(std::istreambuf_iterator<char>(in), {});
        return r;
    }
    static std::string Content() { return (fs::path(QUELVAR_SOURCE_DIR) / "content").string(); }
    fs::path dir;
};

TEST_F(DataTools, ParseStagePrintsTheRecordOrTheErrorLine) {
    const std::string text =
        "StageID_3,StageType_1,StageMap_2,ArrowNumber_5,Star1_20,Star2_35,Star3_45,WindForce_2.5,"
        "WindDirection_1,TimeLimit_30,TargetContect_Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],"
        "Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]";
    Result ok = Run("parse-stage " + Quote(text) + " --content " + Quote(Content()));
    ASSERT_EQ(ok.status, 0) << ok.err;
    const auto j = nlohmann::json::parse(ok.out);
    EXPECT_EQ(j["StageID"], 3);
    EXPECT_EQ(j["WindForce"], 2.5);
    // The stage text has no Star1Coin field; the value is looked up in the content directory,
    // hence --content.
    EXPECT_EQ(j["Star1Coin"], 30) << "row 2 of the shipped coin table";
    // The value itself holds a comma, so the two targets must stay together as one field instead
    // of being split like the fields before them.
    EXPECT_EQ(j["TargetContect"],
              "Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]");

    Result bad = Run("parse-stage " + Quote("StageID_1,StageType_1") + " --content " + Quote(Content()));
    EXPECT_EQ(bad.status, 1);
    // A rejected text prints nothing on standard output, so a reader of it never gets half a
    // record.
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("position"), std::string::npos) << bad.err;
    // A missing argument gives 2, which keeps wrong usage apart from rejected data, which gives 1.
    EXPECT_EQ(Run("parse-stage").status, 2);
}

TEST_F(DataTools, ParseLayoutPrintsTheBuiltTargetsOrStopsAtTheBadEntry) {
    Result ok = Run("parse-layout " +
                    Quote("Target_50_0_0_34_1_1_1_2_0_[AnimationNumber:1] [AnimationListMove0:6] "
                          "[AnimationListRotate0:3] [IsLoop:True] [BabyOutsideScale:1.2] [BabyOutsideScore:7],"
                          "Target_23_-5_0_28.5_1_1_1_0_4_[AnimationNumber:0]") +
                    " --content " + Quote(Content()));
    ASSERT_EQ(ok.status, 0) << ok.err;
    const auto j = nlohmann::json::parse(ok.out);
    ASSERT_EQ(j["targets"].size(), 2u);
    const auto& nest = j["targets"][0];
    EXPECT_EQ(nest["name"], "Target_50");
    // The 1.2 of BabyOutsideScale lands on all three axes, and the 7 of BabyOutsideScore becomes
    // the prefab's Score.
    EXPECT_EQ(nest["localScale"], nlohmann::json::array({1.2, 1.2, 1.2}));
    EXPECT_EQ(nest["TargetPrefab"]["Score"], 7);
    EXPECT_EQ(nest["TargetPrefab"]["SetBaby"], true);
    EXPECT_EQ(nest["TargetAnimation"]["AnimationList_Rotate"], nlohmann::json::array({3}));
    EXPECT_EQ(nest["TargetAnimation"]["IsLoop"], true);
    // The 4 is the last plain field of the second entry, not the 0 in its brackets.
    EXPECT_EQ(j["targets"][1]["TargetPrefab"]["AnimationNumber"], 4);
    // One range is reported for the whole layout: the entries hold 34 and 28.5, and 34 is
    // expected.
    EXPECT_EQ(j["TargetRange"], 34);

    Result bad =
        Run("parse-layout " +
            Quote("Target_44_0_0_20_1_1_1_0_0_[AnimationNumber:0],Target_98_0_0_20_1_1_1_0_0_[AnimationNumber:0]") +
            " --content " + Quote(Content()));
    // The first entry is valid, so the message must point at the second one and not just at the
    // layout.
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("未找到对应目标：Target_98"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("Layout entry 2 of 2"), std::string::npos) << bad.err;
}

// A copy of the shipped content with one fault of each kind the catalogue checks.
TEST_F(DataTools, CheckContentNamesEachFaultWithItsFile) {
    const fs::path c = dir / "content";
    fs::copy(Content(), c, fs::copy_options::recursive);
    // Replaces the first match only. The assertion makes the test fail when the shipped content no
    // longer holds the text, since an edit that changed nothing would plant no fault. It leaves
    // the lambda only, so the test goes on.
    auto edit = [&](const fs::path& f, const std::string& from, const std::string& to) {
        std::ifstream in(f);
        std::string s(std::istreambuf_iterator<char>(in), {});
        const size_t at = s.find(from);
        ASSERT_NE(at, std::string::npos) << f << ": " << from;
        s.replace(at, from.size(), to);
        std::ofstream(f) << s;
    };
    edit(c / "stages/2.txt", "ArrowNumber_5", "ArrowNumber_five");
    edit(c / "stages/4.txt", "Target_23_", "Target_98_");
    edit(c / "stages/5.txt", "StageMap_1", "StageMap_9");
    edit(c / "stages/6.txt", "StageType_5", "StageType_7");
    edit(c / "prefabs/targets/Target_44.json", "\"name\": \"10\"", "\"name\": \"ten\"");
    edit(c / "prefabs/targets/Target_34.json", "\"name\": \"Mass\"", "\"name\": \"Core\"");
    // Some removals show up where the thing is used: the missing ChipsFor1 is reported for stage
    // 3, and Scope_6 for the equipment that names it.
    fs::remove(c / "prefabs/chips/ChipsFor1.json");
    fs::remove(c / "prefabs/effects/Boom.json");
    fs::remove(c / "prefabs/equipment/Scope_6.json");
    // One removal causes two findings: 300 coin rows against 299 texts, and mission 20 without its
    // text.
    fs::remove(c / "stages/20.txt");
    // A board with the eagle's link number before the eagle's track: the eagle would ride the board.
    edit(c / "stages/9.txt", "TargetContect_Target_51_",
         "TargetContect_Target_7_-9_0_30_1_1_1_5_1_[AnimationNumber:0],Target_51_");

    Result r = Run("check-content --content " + Quote(c.string()));
    EXPECT_EQ(r.status, 1);
    // The inserted Target_7 becomes entry 1 and moves the others down by one, so the follower
    // Target_26 is reported as entry 3.
    const std::string unlinkedTrack = "stages/9.txt: layout entry 3 (Target_26): follows a track, but the first other "
                                      "target with link number 1 (entry 1, Target_7) carries none";
    // Positions count a stage text's fields from 1: StageID, StageType, StageMap, ArrowNumber. The
    // broken ArrowNumber is therefore at position 4.
    const std::string expected[] = {
        "stages/2.txt: Stage text rejected at position 4",
        "stages/4.txt: 未找到对应目标：Target_98",
        "stages/5.txt: position 3: StageMap 9 has no world map WorldMap_9",
        "stages/6.txt: position 2: StageType 7 has no sky SkyBox_7",
        "targets/Target_44.json: node \"Target_44/Face/ten\": a ring's collision shape must be named by its score",
        "stages/17.txt: layout entry 2 (Target_34): sways, but has no child \"Mass\"",
        "stages/3.txt: layout entry 1 (Target_1): breaks when hit, but there is no shatter set \"ChipsFor1\"",
        "prefabs/effects: no effect \"Boom\"",
        "equipment 2006 (\"Hawk Eye\"): no model \"Scope_6\"",
        unlinkedTrack,
        "StageCoinList has 300 rows for 299 stage texts",
        "mission 20 has no stage text 20.txt",
    };
    // One run has to report all of these, so the check may not stop at its first fault. Further
    // findings would not fail this loop.
    for (const std::string& e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;

    // The unaltered content must pass, which shows that the check does not fail on sound data.
    Result clean = Run("check-content --content " + Quote(Content()));
    EXPECT_EQ(clean.status, 0) << clean.out;
}

// What the game would refuse or lose at run time, each broken in one copy of the content: bad
// tunables, no player rig, an image and a clip that do not decode, a stage's map and sky gone.
TEST_F(DataTools, CheckContentReportsWhatTheGameWouldRefuseAtRunTime) {
    const fs::path c = dir / "content";
    fs::copy(Content(), c, fs::copy_options::recursive);
    // Binary mode keeps image and sound bytes unchanged. The whole file is in memory and closed
    // before the second stream truncates it.
    auto rewrite = [&](const fs::path& f, const std::function<std::string(std::string)>& change) {
        std::ifstream in(f, std::ios::binary);
        const std::string s(std::istreambuf_iterator<char>(in), {});
        in.close();
        std::ofstream(f, std::ios::binary | std::ios::trunc) << change(s);
    };
    // The returned function holds its own copies of both strings because it runs after this call
    // has ended. EXPECT is used since ASSERT returns without a value and this lambda must return a
    // string.
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string s) {
            const size_t at = s.find(from);
            EXPECT_NE(at, std::string::npos) << from;
            if (at != std::string::npos) s.replace(at, from.size(), to);
            return s;
        };
    };
    rewrite(c / "tunables.json", replace("\"Basic_HP\": 5", "\"Basic_HP\": \"five\""));
    // 3000000000 is a valid JSON number but above 2147483647, the largest 32-bit signed integer.
    // This second rewrite keeps the first edit, so both faults are in the file together.
    rewrite(c / "tunables.json", replace("\"HP_Recover_Time\": 20", "\"HP_Recover_Time\": 3000000000"));
    // Both media files keep a proper beginning and lose their end, so looking at the header alone
    // would not find the fault.
    rewrite(c / "sprites/btn_blue.png", [](std::string s) { return s.substr(0, 100); });
    rewrite(c / "audio/shejian.ogg", [](std::string s) { return s.substr(0, s.size() - 300); });
    fs::remove(c / "prefabs/rig/MatchRig.json");
    fs::remove(c / "prefabs/worlds/WorldMap_2.json");
    fs::remove(c / "prefabs/sky/SkyBox_3.json");

    Result r = Run("check-content --content " + Quote(c.string()));
    EXPECT_EQ(r.status, 1);
    const std::string expected[] = {
        "tunables.json: key \"Basic_HP\" must be a 32-bit integer, not \"five\"",
        "tunables.json: key \"HP_Recover_Time\" must be a 32-bit integer, not 3000000000",
        "sprites/btn_blue.png",
        "prefabs: no MatchRig",
        "audio/shejian.ogg: unreadable (truncated",
        "stages/8.txt: position 3: StageMap 2 has no world map WorldMap_2",
        "stages/3.txt: position 2: StageType 3 has no sky SkyBox_3",
    };
    for (const std::string& e : expected) EXPECT_NE(r.out.find(e), std::string::npos) << e << "\n" << r.out;

    // A rig that is there but holds no player.
    fs::copy_file(fs::path(Content()) / "prefabs/rig/MatchRig.json", c / "prefabs/rig/MatchRig.json");
    // The rig was removed above, so the copy meets no existing file. Changing the component type
    // leaves valid JSON with the node in place but without its Player.
    rewrite(c / "prefabs/rig/MatchRig.json", replace("\"type\": \"Player\"", "\"type\": \"Transform\""));
    Result noPlayer = Run("check-content --content " + Quote(c.string()));
    // Only the message is checked: the other faults are still in this copy, so the exit status
    // would prove nothing about the rig.
    EXPECT_NE(noPlayer.out.find("MatchRig.json: no node with a Player component"), std::string::npos) << noPlayer.out;
}

} // namespace
