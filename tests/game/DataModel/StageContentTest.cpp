// The authored stage texts: each reads, writes back to itself and keeps the rules the match
// relies on (zombie hunts hold only zombies, riders find their track, loops can yield).
#include "Data/ConfigureValues.h"
#include "DataModel/StageText.h"
#include "DataModel/TargetLayoutText.h"
#include "Games/TargetAnimationText.h"
#include "core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

// One target of a stage: its layout entry, and the motion parsed from that entry's MotionText.
struct Target {
    TargetLayoutEntry entry;
    TargetAnimationData motion;
};

// A stage file at its three levels: the raw text, the record read from it, and the targets read
// from the record's layout.
struct Stage {
    std::string text;
    StageData data;
    std::vector<Target> targets;
};

// Loads the coin rows and the stage file names once for the whole suite, and gives the tests a
// checked reader for a single stage.
class StageContent : public ::testing::Test {
protected:
    // GoogleTest runs this once before the first test of the suite, so its results live in static
    // members. Every entry of the stage folder is listed, whatever its name, which lets the count
    // test notice stray files.
    static void SetUpTestSuite() {
        const auto tunables = ConfigureValuesFile::LoadFile(QUELVAR_SOURCE_DIR "/content/tunables.json");
        coins_ = tunables.values.StageCoinList;
        const std::filesystem::path dir = QUELVAR_SOURCE_DIR "/content/stages";
        for (const auto& file : std::filesystem::directory_iterator(dir))
            files_.insert(file.path().filename().string());
    }
    static std::vector<glm::vec3> coins_;
    static std::set<std::string> files_;

    // Reads stage n with every check of the round trip; a failure is reported, not thrown.
    static std::optional<Stage> Read(int n) {
        std::ifstream in(std::string(QUELVAR_SOURCE_DIR "/content/stages/") + std::to_string(n) + ".txt");
        // ADD_FAILURE is used because the ASSERT macros return void and cannot stand in a function
        // that returns a value.
        if (!in) {
            ADD_FAILURE() << "stage " << n << ": no file";
            return std::nullopt;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        Stage s;
        // Line breaks at the end of the file are dropped here, since the writer's output is
        // compared with this text character by character.
        s.text = ss.str();
        while (!s.text.empty() && (s.text.back() == '\n' || s.text.back() == '\r')) s.text.pop_back();
        // The capture has to exist before the first parse: its first line explains a failed read,
        // and the check at the end demands that a good stage logged nothing.
        qv::LogCapture log;
        auto data = StageText::StrToStageData(s.text, coins_);
        if (!data || !data->TargetContect) {
            ADD_FAILURE() << "stage " << n << ": " << (log.lines.empty() ? "no layout" : log.lines[0]);
            return std::nullopt;
        }
        s.data = *data;
        EXPECT_EQ(s.data.StageID, n);
        // The text must be exactly what the writer produces, so a hand edit such as 2.50 for 2.5
        // fails even if it reads to the same value.
        EXPECT_EQ(StageText::StageDataToStr(s.data), s.text) << "stage " << n << " is not in the written form";
        const auto layout = TargetLayoutText::ReadLayout(*s.data.TargetContect);
        if (!layout.ok) {
            ADD_FAILURE() << "stage " << n << ": " << layout.error;
            return std::nullopt;
        }
        EXPECT_EQ(TargetLayoutText::WriteLayout(layout.entries), *s.data.TargetContect) << "stage " << n;
        for (const auto& e : layout.entries) {
            // Motion starts from default values, because keys absent from the text leave the
            // fields as they were.
            Target t{e, {}};
            const auto r = TargetAnimationText::StrDataToTargetAnimation(e.MotionText, t.motion);
            EXPECT_TRUE(r.ok && r.unknownKeys.empty()) << "stage " << n << ": " << r.error;
            EXPECT_EQ(TargetAnimationText::WriteMotionText(t.motion), e.MotionText) << "stage " << n;
            // A second default object takes the rewritten text, so equality shows that no field
            // was lost between writing and reading.
            TargetAnimationData again;
            EXPECT_TRUE(
                TargetAnimationText::StrDataToTargetAnimation(TargetAnimationText::WriteMotionText(t.motion), again)
                    .ok);
            EXPECT_EQ(again, t.motion) << "stage " << n;
            s.targets.push_back(std::move(t));
        }
        EXPECT_TRUE(log.lines.empty()) << "stage " << n;
        return s;
    }
};

std::vector<glm::vec3> StageContent::coins_;
std::set<std::string> StageContent::files_;

// The template numbers a stage may use; 6, 8 and 28, for example, are not among them. A stage
// naming any other number stops the rules test.
const std::set<int> kTemplates = {1,  2,  3,  4,  5,  7,  9,  10, 11, 14, 15, 16, 17, 18, 19,
                                  20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 33, 34, 35, 36,
                                  37, 40, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53};
// Template numbers with rules of their own below: the first is expected in stage 1, the others are
// tied to a stage type or a kind of move.
constexpr int kRing = 44, kHostage = 48, kZombie = 49, kTrack = 51;

// With as many files as rows and each name from 1.txt to N.txt present, there can be neither a gap
// nor an extra file.
TEST_F(StageContent, OneCoinRowPerStageFile) {
    ASSERT_GE(coins_.size(), 20u);
    EXPECT_EQ(files_.size(), coins_.size());
    for (size_t n = 1; n <= coins_.size(); ++n) EXPECT_TRUE(files_.count(std::to_string(n) + ".txt")) << n;
}

TEST_F(StageContent, EveryStageReadsWritesBackAndPlaysByTheRules) {
    // Gathered over all stages and checked after the loop. Five types with at least 50 stages each
    // mean that the content needs 250 stages or more.
    std::map<int, int> types;
    std::set<int> moves, rotates;
    for (int n = 1; n <= int(coins_.size()); ++n) {
        const auto s = Read(n);
        // Read has already reported the failure, so the remaining stages are still checked.
        if (!s) continue;
        const StageData& d = s->data;
        ++types[d.StageType];
        EXPECT_LT(d.Star1, d.Star2) << n;
        EXPECT_LT(d.Star2, d.Star3) << n;
        // Types 1 and 4 need arrows to shoot, types 3 and 5 need time on the clock.
        if (d.StageType == 1 || d.StageType == 4) {
            EXPECT_GT(d.ArrowNumber, 0) << n;
        }
        if (d.StageType == 3 || d.StageType == 5) {
            EXPECT_GT(d.TimeLimit, 0) << n;
        }
        EXPECT_GE(d.StageMap, 1) << n;
        ASSERT_FALSE(s->targets.empty()) << n;

        std::map<int32_t, int> carriers; // link number -> carriers seen so far
        // Totals per link number are counted in a pass of their own, because the rider check needs
        // them complete, while carriers must fill up in layout order. A target counts as one rider
        // however many steps of move 5 it has.
        std::map<int32_t, int> links, riders;
        for (const Target& t : s->targets) {
            links[t.entry.AnimationNumber]++;
            for (auto move : t.motion.AnimationList_Move)
                if (int(move) == 5) {
                    riders[t.entry.AnimationNumber]++;
                    break;
                }
        }
        bool hostage = false;
        for (const Target& t : s->targets) {
            const auto number = t.entry.TemplateNumber();
            ASSERT_TRUE(number && kTemplates.count(*number)) << n << ": " << t.entry.TemplateName;
            const TargetAnimationData& m = t.motion;
            // An ASSERT, as the loop below indexes the move list up to AnimationNumber.
            ASSERT_EQ(m.AnimationList_Move.size(), size_t(m.AnimationNumber)) << n;
            bool zombieStep = false, trackStep = false, yields = false;
            for (int i = 0; i < m.AnimationNumber; ++i) {
                const int move = int(m.AnimationList_Move[size_t(i)]);
                const int rotate = int(m.AnimationList_Rotate[size_t(i)]);
                moves.insert(move);
                rotates.insert(rotate);
                zombieStep = zombieStep || move == 7;
                trackStep = trackStep || move == 5;
                // Moves 0 and 7 and rotate 0 finish at once; a loop of only such steps never yields.
                yields = yields || !((move == 0 || move == 7) && rotate == 0);
            }
            if (m.IsLoop) {
                EXPECT_TRUE(yields) << n << ": " << t.entry.TemplateName << " loops without waiting";
            }
            // Zombie hunts end when every target is down and warn on any target nearby.
            EXPECT_EQ(d.StageType == 2, *number == kZombie) << n << ": " << t.entry.TemplateName;
            // This holds in both directions: template 49 must have a step of move 7, and no other
            // template may have one.
            EXPECT_EQ(*number == kZombie, zombieStep) << n;
            if (*number == kHostage) {
                EXPECT_EQ(m.newType, NewType::人质A) << n;
                hostage = true;
            }
            if (*number == kTrack) {
                EXPECT_NE(t.entry.AnimationNumber, 0) << n;
                carriers[t.entry.AnimationNumber]++;
            }
            if (trackStep) {
                // The rider takes the first other target with its link number: its carrier, placed before it.
                EXPECT_NE(t.entry.AnimationNumber, 0) << n;
                // Carriers holds only what came earlier in the layout, so a rider placed ahead of
                // its track finds 0 here.
                EXPECT_EQ(carriers[t.entry.AnimationNumber], 1) << n << ": rider before or without its carrier";
                // Take a track with link number 4 and two riders: links is 3 and riders is 2, so 3
                // = 1 + 2 holds. An unrelated target that also uses 4 makes links 4 and fails.
                EXPECT_EQ(links[t.entry.AnimationNumber], 1 + riders[t.entry.AnimationNumber])
                    << n << ": link number shared by others than the track and its riders";
            }
        }
        // Type 5 needs at least one hostage, and a stage of another type must have none.
        EXPECT_EQ(d.StageType == 5, hostage) << n;
    }
    // The campaign gives every kind of stage a long run.
    for (int type = 1; type <= 5; ++type) EXPECT_GE(types[type], 50) << "stage type " << type;
    // Every move kind from 0 to 7 and every rotate kind from 0 to 12 must occur somewhere in the
    // stages.
    for (int move = 0; move <= 7; ++move) EXPECT_TRUE(moves.count(move)) << "move kind " << move;
    for (int rotate = 0; rotate <= 12; ++rotate) EXPECT_TRUE(rotates.count(rotate)) << "rotate kind " << rotate;
}

TEST_F(StageContent, StageOneIsTheTutorialRing) {
    const auto s = Read(1);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data.StageType, 1);
    EXPECT_GT(s->data.ArrowNumber, 0);
    // The cast drops the fraction, so a WindForce of 1.9 still passes and 2.0 does not.
    EXPECT_LT(int(s->data.WindForce), 2); // draws no wind
    ASSERT_EQ(s->targets.size(), 1u);
    EXPECT_EQ(s->targets[0].entry.TemplateNumber(), kRing);
    EXPECT_EQ(s->targets[0].motion.AnimationNumber, 0);
    EXPECT_LE(s->targets[0].entry.Position.z, 25.0f);
}

} // namespace
