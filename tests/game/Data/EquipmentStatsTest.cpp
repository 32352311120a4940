/*
 * Checks the four bow ratings that are worked out from an equipment record, first over a table
 * within float tolerance, then with exact equality. Each case fills a fresh record and passes it
 * to the stateless helper functions.
 */
#include "Data/EquipmentStats.h"

#include <gtest/gtest.h>

namespace {

TEST(EquipmentStats, Table) {
    struct Case {
        int32_t poundage, openBowSpeed, WindCost;
        float AimDistance;
        float power, draw, wind, magnifier;
    };
    // The rows fit power = 1 + poundage / 1000, draw = openBowSpeed / 100, wind = 1 - WindCost /
    // 100 and magnifier = 36 - 0.12 * AimDistance. AimDistance 50 gives 36 - 6 = 30, and negative
    // ratings are not clamped.
    const Case cases[] = {
        {0, 100, 0, 0, 1.0f, 1.0f, 1.0f, 36.0f},        {250, 150, 30, 50, 1.25f, 1.5f, 0.7f, 30.0f},
        {1000, 80, 100, 100, 2.0f, 0.8f, 0.0f, 24.0f},  {-500, 0, -50, -50, 0.5f, 0.0f, 1.5f, 42.0f},
        {450, 135, 75, 65, 1.45f, 1.35f, 0.25f, 28.2f},
    };
    for (const auto& c : cases) {
        EquipmentDataPrefab e;
        e.poundage = c.poundage;
        e.openBowSpeed = c.openBowSpeed;
        e.WindCost = c.WindCost;
        e.AimDistance = c.AimDistance;
        EXPECT_FLOAT_EQ(EquipmentStats::GetBowPower(e), c.power) << c.poundage;
        EXPECT_FLOAT_EQ(EquipmentStats::GetDrawSpeed(e), c.draw) << c.openBowSpeed;
        EXPECT_FLOAT_EQ(EquipmentStats::GetWindCost(e), c.wind) << c.WindCost;
        EXPECT_FLOAT_EQ(EquipmentStats::GetMagnifierDistance(e), c.magnifier) << c.AimDistance;
    }
}

TEST(EquipmentStats, ExactWhereTheGameComparesExactly) {
    EquipmentDataPrefab e;
    e.openBowSpeed = 100;
    e.WindCost = 100;
    e.AimDistance = 0;
    // EXPECT_EQ allows no rounding error, unlike EXPECT_FLOAT_EQ above, which accepts a difference
    // of a few units in the last place.
    EXPECT_EQ(EquipmentStats::GetDrawSpeed(e), 1.0f);
    EXPECT_EQ(EquipmentStats::GetWindCost(e), 0.0f);
    EXPECT_EQ(EquipmentStats::GetMagnifierDistance(e), 36.0f);
    // An absurd rating does not overflow the integer step.
    e.openBowSpeed = INT32_MIN;
    EXPECT_LT(EquipmentStats::GetDrawSpeed(e), 0.0f);
}

} // namespace
