/*
 * Checks the text that lists a stage's targets, where commas separate entries and underscores
 * separate the pieces of an entry. Entries are read and written singly or as a whole layout, and
 * the last piece carries the motion text handled by TargetAnimationText. Reading a layout stops at
 * the first bad entry but keeps the ones before it.
 */
#include "DataModel/TargetLayoutText.h"

#include "Games/TargetAnimationText.h"
#include "core/Log.h"

#include <gtest/gtest.h>

namespace {

// Split at underscores this gives 11 pieces: the name takes the first two, then come position x,
// y, z, scale x, y, z, score 10, link number 0 and the motion text. The motion pieces are
// separated by single spaces.
const char* const kExampleEntry =
    "Target_3_0_1.2_25_1_1_1_10_0_[AnimationNumber:1] [AnimationListMove0:1] [AnimationListRotate0:0] [NewType:0] "
    "[IsLoop:True] [LoopIgnore:False] [LoopFromFirst:False] [IsOverTurn:False] [MoveDistance:2] [MoveTime:1.5] "
    "[MoveSpeed:0] [RollSpeed:0] [RotateSpeed:0] [RotateAngle:0] [RotateTime:0] [OverTurnTime:0] [StandWaitTime:0] "
    "[LieWaitTime:0] [LieTime:0] [RockAngle:0] [RockTime:0] [RockNumber:0] [JumpDistance:0] [JumpTime:0] "
    "[JumpHeight:0] [JumpNumber:0] [BabyOutsideScale:0] [BabyOutsideScore:0] [BabyLayerNumber:0] "
    "[BabyOnceLayerScore:0] [BabyOnceLayerScale:0] [ZombieRandomX:0]";

TEST(TargetLayoutText, ReadsTheStageExampleLayout) {
    const auto r = TargetLayoutText::ReadLayout(
        "Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].TemplateName, "Target_1");
    EXPECT_EQ(r.entries[0].TemplateNumber(), 1);
    // Pieces 3 to 5 are x, y and z, here 0, 1.5 and 30.
    EXPECT_EQ(r.entries[0].Position, glm::vec3(0, 1.5f, 30));
    EXPECT_EQ(r.entries[1].TemplateName, "Target_2");
    EXPECT_EQ(r.entries[1].Position, glm::vec3(-3, 1.5f, 40));
    EXPECT_EQ(r.entries[1].Scale, glm::vec3(1));
    EXPECT_EQ(r.entries[1].Score, 10);
    EXPECT_EQ(r.entries[1].AnimationNumber, 0);
    EXPECT_EQ(r.entries[1].MotionText, "[AnimationNumber:0]");
}

TEST(TargetLayoutText, WritesTheDocumentedEntryExactly) {
    TargetAnimationData anim;
    anim.AnimationNumber = 1;
    anim.AnimationList_Move = {Animation_Move::水平移动};
    // Each step needs a move and a rotate value, so both lists get one item to match
    // AnimationNumber.
    anim.AnimationList_Rotate = {Animation_Rotate::不旋转};
    anim.IsLoop = true;
    anim.MoveDistance = 2;
    anim.MoveTime = 1.5f;
    TargetLayoutEntry e;
    // The copy suffix " (2)" must not reach the text: the writer gives plain Target_3.
    e.TemplateName = "Target_3 (2)";
    e.Position = {0, 1.2f, 25};
    e.Score = 10;
    e.MotionText = TargetAnimationText::WriteMotionText(anim);
    EXPECT_EQ(TargetLayoutText::WriteEntry(e), kExampleEntry);

    // And it reads back to the same target and motion.
    const auto back = TargetLayoutText::ReadEntry(kExampleEntry);
    ASSERT_TRUE(back);
    // The suffix was lost in writing, so the expected entry has to drop it before the comparison.
    e.TemplateName = "Target_3";
    EXPECT_EQ(*back, e);
    TargetAnimationData read;
    ASSERT_TRUE(TargetAnimationText::StrDataToTargetAnimation(back->MotionText, read).ok);
    EXPECT_EQ(read, anim);
}

// Only the exact form of space, bracket, number from 0 to 49 and bracket is removed, so a missing
// space, a leading zero or 50 leaves the name alone. In "Target_2 (2 (1))" removing " (1)" first
// leaves "Target_2 (2)", and the later turn for 2 removes the rest.
TEST(TargetLayoutText, DeleteNameNumber) {
    const std::pair<const char*, const char*> cases[] = {
        {"Target_21 (3)", "Target_21"},
        {"Target_21 (0)", "Target_21"},
        {"Target_21 (49)", "Target_21"},
        {"Target_21 (50)", "Target_21 (50)"},
        {"Target_21(3)", "Target_21(3)"},
        {"Target_21 (3) (7)", "Target_21"},
        {"Target_21 (03)", "Target_21 (03)"},
        // Suffixes are removed in the order 0..49, each once: removing " (2)" leaves " (1)".
        {"Target_2 (1 (2))", "Target_2 (1)"},
        {"Target_2 (2 (1))", "Target_2"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TargetLayoutText::DeleteNameNumber(in), out) << in;

    // The reader cleans piece 2 only.
    const auto e = TargetLayoutText::ReadEntry("Target_21 (3)_0_0_10_1_1_1_5_0_[AnimationNumber:0]");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->TemplateName, "Target_21");
}

// An entry is bad if it has too few pieces, a number that cannot be read or motion text that does
// not parse. An empty layout counts as one empty entry, not as zero entries. With the comma
// decimal in MoveTime the first half, ending in "[MoveTime:1", still reads as an entry, and only
// the rest, "5]", fails.
TEST(TargetLayoutText, AMalformedEntryStopsTheReadThere) {
    const std::string good = "Target_1_0_1_30_1_1_1_10_0_[AnimationNumber:0]";
    struct Case {
        std::string layout;
        size_t readBefore; // entries read before the bad one
        const char* expect;
    };
    const Case cases[] = {
        {"", 0, "Layout entry 1 of 1 (empty) is malformed; the rest of the layout is not read: it has 1"},
        {good + ",Target_2_0_1_30_1_1_1_10_0," + good, 1, "Layout entry 2 of 3"},
        {good + ",Target_2_0_1_30_1_1_1_10_0", 1, "it has 10 \"_\"-separated pieces, 11 are needed"},
        {good + ",Target_2_0_1,5_30_1_1_1_10_0_[AnimationNumber:0]", 1,
         "(\"Target_2_0_1\") is malformed; the rest of the layout is not read: it has 4"},
        {"Target_2_0_1_x_1_1_1_10_0_[AnimationNumber:0]", 0, "piece 5 (position z) \"x\": not a number"},
        {"Target_2_0_1_30_1_1_1_1.5_0_[AnimationNumber:0]", 0, "piece 9 (score) \"1.5\": not an integer"},
        {"Target_2_0_1_30_1_1_1_10_-_[AnimationNumber:0]", 0, "piece 10 (link number)"},
        {good + "," + good + ",Target_2_0_1_30_1_1_1_10_0_[AnimationNumber]", 2,
         "motion piece 1 \"[AnimationNumber]\" has no \":\""},
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:0] [IsLoop:True] [IsLoop:False]", 0,
         "motion key \"IsLoop\" is given twice"},
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:2] [AnimationListMove0:1] [AnimationListRotate0:0]", 0,
         "motion key \"AnimationListMove1\" is missing (AnimationNumber is 2)"},
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:1] [AnimationListMove0:1]", 0,
         "\"AnimationListRotate0\" is missing"},
        // A comma decimal point splits the entry in two.
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:0] [MoveTime:1,5]", 1, "Layout entry 2 of 2 (\"5]\")"},
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:0] [MoveTime:fast]", 0,
         "motion key \"MoveTime\" value \"fast\": not a number"},
        {"Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:0]  [MoveTime:1]", 0, "motion piece 2 \"\" has no \":\""},
    };
    for (const auto& c : cases) {
        qv::LogCapture log;
        const auto r = TargetLayoutText::ReadLayout(c.layout);
        EXPECT_FALSE(r.ok) << c.layout;
        EXPECT_EQ(r.entries.size(), c.readBefore) << c.layout;
        // failedEntry counts from 0 and so equals the number of entries read, while the message
        // counts from 1: two good entries give failedEntry 2 and "Layout entry 3".
        EXPECT_EQ(r.failedEntry, int(c.readBefore)) << c.layout;
        // One line per failed layout, even when further entries follow the bad one.
        ASSERT_EQ(log.lines.size(), 1u) << c.layout;
        EXPECT_EQ(log.lines[0].substr(0, 2), "E ");
        EXPECT_TRUE(log.Contains(c.expect)) << log.lines[0] << "\n  expected: " << c.expect;
    }
}

TEST(TargetLayoutText, PiecesBeyondTheEleventhAreIgnored) {
    // The motion text is piece 11 alone, so an underscore inside it would cut it short.
    const auto e = TargetLayoutText::ReadEntry("Target_1_0_1_30_2_2_2_10_4_[AnimationNumber:0]_extra_pieces");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Scale, glm::vec3(2));
    EXPECT_EQ(e->AnimationNumber, 4);
    EXPECT_EQ(e->MotionText, "[AnimationNumber:0]");
}

} // namespace
