/*
 * Checks the reader of the gameplay tunables from two sides. The shipped JSON must load without a
 * problem and hold values that make sense together, such as a danger distance beyond the
 * lost-stage distance. A small document written in the test is then loaded intact, damaged key by
 * key and loaded again, so that each fault has to show up as its own message. Values and problems
 * come back together in one result, and ok() tells whether the load succeeded.
 */
#include "Data/ConfigureValues.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(ConfigureValues, ContentTunablesLoadWithPlayableValues) {
    const auto load = ConfigureValuesFile::LoadFile(QUELVAR_SOURCE_DIR "/content/tunables.json");
    for (const auto& p : load.problems) ADD_FAILURE() << p;
    const ConfigureValues& c = load.values;
    EXPECT_GT(c.OpenBowTime, 0.0f);
    EXPECT_GT(c.HandBowTime, 0.0f);
    EXPECT_GT(c.BowMoveSpeed, 0.0f);
    EXPECT_GE(c.Basic_HP, 1);
    EXPECT_GT(c.HP_Recover_Time, 0);
    // Zombies stop at local z 15: the lost-stage line must lie beyond it, the warning further out.
    EXPECT_GT(c.GameZombieDistance_Dead, 15);
    EXPECT_GT(c.GameZombieDistance_Danger, c.GameZombieDistance_Dead);
    EXPECT_GE(c.RedPanelTimeMax, c.RedPanelTimeMin);
    ASSERT_FALSE(c.StageCoinList.empty());
    // Coins may not fall from one star to the next within a row, and the three-star coins may not
    // fall from one stage to the next. The first two columns are not compared between stages.
    for (size_t i = 0; i < c.StageCoinList.size(); ++i) {
        const glm::vec3 row = c.StageCoinList[i];
        EXPECT_LE(row.x, row.y) << "stage " << i + 1;
        EXPECT_LE(row.y, row.z) << "stage " << i + 1;
        if (i > 0) {
            EXPECT_GE(row.z, c.StageCoinList[i - 1].z) << "stage " << i + 1;
        }
    }
}

TEST(ConfigureValues, ReportsEachBadKeyByName) {
    auto doc = nlohmann::json::parse(R"({
      "HandBowTime": 1.5, "OpenBowTime": 0.4, "BowMoveSpeed": 0.05, "ChipsBoomPower": 3,
      "ArrowCameraPos_Begin": [0, 7, -1], "ArrowCameraRot_Begin": [0, 0, 0], "ArrowCameraPos_Fly": [0, 0, -2],
      "ArrowCameraPos_End": [1, 1, -3], "GameZombieDistance_Danger": 35, "GameZombieDistance_Dead": 20,
      "WindInfluence": 1, "Basic_HP": 5, "HP_Recover_Time": 20, "RedPanelTimeMax": 1.2, "RedPanelTimeMin": 0.3,
      "RedPanelTimeCut": 0.15, "RedPanelOutScale": 1, "StageCoinList": [[10.9, 20.5, 30], [1, 2, 3]]})");
    {
        const auto good = ConfigureValuesFile::LoadText(doc.dump(), "t.json");
        // The streamed operand is evaluated only when the assertion fails, so front() is not
        // called on an empty list.
        ASSERT_TRUE(good.ok()) << good.problems.front();
        EXPECT_EQ(good.values.StageCoinList.size(), 2u);
        EXPECT_EQ(good.values.StageCoinList[0], glm::vec3(10.9f, 20.5f, 30));
        EXPECT_EQ(good.values.ArrowCameraPos_End, glm::vec3(1, 1, -3));
        EXPECT_EQ(good.values.GameZombieDistance_Dead, 20);
    }
    // Eight edits follow, each causing one of the eight expected messages. Zero and -1 are valid
    // numbers that fail on range, while the others fail on presence, type, shape or name.
    doc.erase("WindInfluence");
    doc["Basic_HP"] = 2.5;
    doc["ArrowCameraPos_Fly"] = {0, 1};
    doc["RedPanelTimeCut"] = "fast";
    doc["HP_Recover_Time"] = 0;
    doc["StageCoinList"][1] = {1, "two", 3};
    doc["OpenBowTime"] = -1;
    // Differs from Basic_HP only in case, so it counts as an unknown key and does not stand in for
    // the bad one.
    doc["Basic_Hp"] = 5;
    const auto load = ConfigureValuesFile::LoadText(doc.dump(), "t.json");
    const std::vector<std::string> expected = {
        "t.json: key \"OpenBowTime\" must be positive: the bow's travel lasts a multiple of it",
        "t.json: key \"ArrowCameraPos_Fly\" must be a list of three numbers, not [0,1]",
        "t.json: key \"WindInfluence\" is missing",
        "t.json: key \"Basic_HP\" must be a 32-bit integer, not 2.5",
        "t.json: key \"HP_Recover_Time\" must be positive: a life is regained once per period",
        "t.json: key \"RedPanelTimeCut\" must be a number, not \"fast\"",
        "t.json: key \"StageCoinList\" row 2 (stage 2) must be a list of three numbers, not [1,\"two\",3]",
        "t.json: unknown key \"Basic_Hp\"",
    };
    // Both lists are sorted so that the order of reporting does not matter, while a missing, extra
    // or repeated message still fails.
    std::vector<std::string> sorted = load.problems, want = expected;
    std::sort(sorted.begin(), sorted.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(sorted, want);
    // Later rows keep their stage numbers.
    EXPECT_EQ(load.values.StageCoinList.size(), 2u);

    EXPECT_FALSE(ConfigureValuesFile::LoadText("{", "t.json").ok());
    EXPECT_FALSE(ConfigureValuesFile::LoadFile("/nonexistent/t.json").ok());
}

} // namespace
