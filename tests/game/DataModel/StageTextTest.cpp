/*
 * Checks that a stage's one-line text becomes a record and that a record becomes text again. The
 * tests share a worked example and three coin rows; most swap one piece of the example, parse it
 * and look at a single field or at the error line. Coins are not part of the text: the parser
 * takes them from the row that belongs to the stage number. Where log lines are checked, the
 * capture is created before the parse.
 */
#include "DataModel/StageText.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Row n - 1 belongs to stage n, so stage 3 of the worked example gets 40, 50 and 60.
const std::vector<glm::vec3> kCoins = {{10, 20, 30}, {15, 25, 35}, {40, 50, 60}};

const char* const kWorkedExample =
    "StageID_3,StageType_1,StageMap_2,ArrowNumber_5,Star1_20,Star2_35,Star3_45,WindForce_2.5,"
    "WindDirection_1,TimeLimit_30,TargetContect_Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],"
    "Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]";

// Replaces the piece at `position` (1-based) of the worked example.
std::string WithPiece(int position, const std::string& piece) {
    // Each turn of the loop moves start just past the next comma; position 1 needs none. Only
    // positions 1 to 10 can be replaced whole, because the layout at 11 contains commas itself.
    std::string text = kWorkedExample;
    size_t start = 0;
    for (int i = 1; i < position; ++i) start = text.find(',', start) + 1;
    const size_t end = text.find(',', start);
    return text.replace(start, end - start, piece);
}

TEST(StageText, WorkedExample) {
    qv::LogCapture log;
    const auto d = StageText::StrToStageData(kWorkedExample, kCoins);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->StageID, 3);
    EXPECT_EQ(d->StageType, 1);
    EXPECT_EQ(d->StageMap, 2);
    EXPECT_EQ(d->ArrowNumber, 5);
    EXPECT_EQ(d->Star1, 20);
    EXPECT_EQ(d->Star2, 35);
    EXPECT_EQ(d->Star3, 45);
    EXPECT_EQ(d->WindForce, 2.5f);
    EXPECT_EQ(d->WindDirection, 1);
    EXPECT_EQ(d->TimeLimit, 30);
    EXPECT_EQ(d->Star1Coin, 40);
    EXPECT_EQ(d->Star2Coin, 50);
    EXPECT_EQ(d->Star3Coin, 60);
    // The key is removed from the front of the layout, while the comma between the two targets
    // stays.
    EXPECT_EQ(d->TargetContect, "Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],"
                                "Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]");
    EXPECT_TRUE(log.lines.empty());
}

TEST(StageText, PositionAloneDecidesTheField) {
    struct Case {
        int position;
        std::string piece;
        // A pointer to member lets each row name the one field that its piece should set.
        int32_t StageData::*field;
        int32_t value;
    };
    const Case cases[] = {
        {4, "5", &StageData::ArrowNumber, 5},              // key missing
        {1, "StageID_StageID_2", &StageData::StageID, 2},  // every occurrence removed
        {10, "TimeLimit_ 12 ", &StageData::TimeLimit, 12}, // spaces around
        {6, "Star2_+40", &StageData::Star2, 40},
    };
    for (const auto& c : cases) {
        qv::LogCapture log;
        const auto d = StageText::StrToStageData(WithPiece(c.position, c.piece), kCoins);
        ASSERT_TRUE(d) << c.piece;
        EXPECT_EQ((*d).*c.field, c.value) << c.piece;
    }
    // These values have exact binary forms, so EXPECT_EQ is fine for floats here. The last row has
    // no key at all.
    const std::pair<std::string, float> winds[] = {
        {"WindForce_-2", -2.0f}, {"WindForce_1e1", 10.0f}, {"WindForce_2.5", 2.5f}, {"2.5", 2.5f}};
    for (const auto& [piece, value] : winds) {
        const auto d = StageText::StrToStageData(WithPiece(8, piece), kCoins);
        ASSERT_TRUE(d) << piece;
        EXPECT_EQ(d->WindForce, value) << piece;
    }
}

TEST(StageText, LayoutKeepsItsOwnCommas) {
    const std::string three = "Target_1_0_1_30_1_1_1_10_0_[AnimationNumber:0],"
                              "Target_2_1_1_30_1_1_1_10_0_[AnimationNumber:0],"
                              "Target_3_2_1_30_1_1_1_10_0_[AnimationNumber:0]";
    // Cuts in front of the comma, which leaves exactly ten fields with no empty eleventh.
    const std::string ten = std::string(kWorkedExample).substr(0, std::string(kWorkedExample).find(",TargetContect_"));
    const auto d = StageText::StrToStageData(ten + ",TargetContect_" + three, kCoins);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->TargetContect, three);

    // Exactly ten fields: no layout at all. An empty eleventh field: an empty layout.
    const auto noLayout = StageText::StrToStageData(ten, kCoins);
    ASSERT_TRUE(noLayout);
    EXPECT_FALSE(noLayout->TargetContect);
    const auto empty = StageText::StrToStageData(ten + ",TargetContect_", kCoins);
    ASSERT_TRUE(empty);
    // An optional holding an empty string equals "", a missing one does not, so this differs from
    // the case above.
    EXPECT_EQ(empty->TargetContect, "");
}

TEST(StageText, CoinsAreTruncatedTowardZero) {
    // Stage 1 needs only the first row, so a list of one row is enough; 10.9 becomes 10 and 20.5
    // becomes 20.
    const auto d = StageText::StrToStageData(WithPiece(1, "StageID_1"), {{10.9f, 20.5f, 30.0f}});
    ASSERT_TRUE(d);
    EXPECT_EQ(d->Star1Coin, 10);
    EXPECT_EQ(d->Star2Coin, 20);
    EXPECT_EQ(d->Star3Coin, 30);
}

// Each case must give no record and exactly one error line. Positions count from 1 and the line
// names the key expected there, so Star9_7 at position 5 is reported under Star1_. An empty text
// still counts as one piece, which is why position 2 is the one found missing. 1e39 is a valid
// number but exceeds the largest float, about 3.4e38.
TEST(StageText, AFailedParseGivesNoRecordAndOneLineNamingThePosition) {
    struct Case {
        std::string text;
        std::vector<glm::vec3> coins;
        const char* expect; // fragment of the error line
    };
    const std::string ten = std::string(kWorkedExample).substr(0, std::string(kWorkedExample).find(",TargetContect_"));
    const Case cases[] = {
        {WithPiece(3, "StageMap_two"), kCoins, "position 3 (StageMap_) \"StageMap_two\": not an integer"},
        {WithPiece(8, "WindForce_abc"), kCoins, "position 8 (WindForce_) \"WindForce_abc\": not a number"},
        {WithPiece(4, "ArrowNumber_1.5"), kCoins, "position 4 (ArrowNumber_)"},
        {WithPiece(5, "Star9_7"), kCoins, "position 5 (Star1_) \"Star9_7\": not an integer"},
        {WithPiece(6, ""), kCoins, "position 6 (Star2_) \"\": empty"},
        {WithPiece(10, "TimeLimit_99999999999"), kCoins, "position 10 (TimeLimit_)"},
        {WithPiece(8, "WindForce_1e39"), kCoins, "out of range for a 32-bit float"},
        {ten.substr(0, ten.rfind(',')), kCoins, "position 10 (TimeLimit_): the text has only 9"},
        {"", kCoins, "position 2 (StageType_): the text has only 1"},
        {WithPiece(1, "StageID_4"), kCoins,
         "position 1 (StageID_) \"StageID_4\": stage 4 has no row in StageCoinList (3 rows)"},
        {WithPiece(1, "StageID_0"), kCoins, "stage 0 has no row"},
        {kWorkedExample, {}, "no row in StageCoinList (0 rows)"},
        {WithPiece(1, "StageID_1"), {{std::nanf(""), 1, 2}}, "not a number of coins"},
    };
    for (const auto& c : cases) {
        qv::LogCapture log;
        EXPECT_FALSE(StageText::StrToStageData(c.text, c.coins)) << c.text;
        // An ASSERT, because the lines below read the first log line.
        ASSERT_EQ(log.lines.size(), 1u) << c.text;
        EXPECT_EQ(log.lines[0].substr(0, 2), "E ");
        EXPECT_TRUE(log.Contains(c.expect)) << log.lines[0] << "\n  expected: " << c.expect;
    }
}

TEST(StageText, WriterReadsBack) {
    StageData d;
    d.StageID = 2;
    d.StageType = 5;
    d.StageMap = 3;
    d.ArrowNumber = 0;
    d.Star1 = 10;
    d.Star2 = -20;
    d.Star3 = 30;
    // A small value makes the writer use exponent form, 1E-05, which the reader has to accept.
    d.WindForce = 0.00001f;
    d.WindDirection = 1;
    d.TimeLimit = 45;
    d.TargetContect = "Target_1_0_1_30_1_1_1_10_0_[AnimationNumber:0],Target_2_0_1_30_1_1_1_10_0_[AnimationNumber:0]";
    const std::string text = StageText::StageDataToStr(d);
    // The key TargetContect_ has 14 characters, so 20 from its start also takes in the first 6 of
    // the layout, "Target".
    EXPECT_EQ(text.substr(0, text.find("TargetContect_") + 20),
              "StageID_2,StageType_5,StageMap_3,ArrowNumber_0,Star1_10,Star2_-20,Star3_30,"
              "WindForce_1E-05,WindDirection_1,TimeLimit_45,TargetContect_Target");
    auto back = StageText::StrToStageData(text, kCoins);
    ASSERT_TRUE(back);
    // The writer leaves coins out, so the expected record gets them from row 2, which belongs to
    // StageID 2, before the two are compared.
    d.Star1Coin = 15;
    d.Star2Coin = 25;
    d.Star3Coin = 35;
    EXPECT_EQ(*back, d);
}

} // namespace
