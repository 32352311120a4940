/*
 * Checks the equipment catalogue reader and the balance of the shipped catalogue. The shipped
 * items are grouped by type and compared pairwise through EquipmentStats, so that each is better
 * than the one before it. A second catalogue, written in the test, mixes one good entry with
 * several broken ones. The reader has to keep the good entry, leave out the rest and name every
 * fault, since it returns entries and problems side by side.
 */
#include "Data/EquipmentCatalogue.h"

#include "Data/EquipmentStats.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Matches part of a message, so an expectation may leave out the file name or the wording of the
// permitted range.
bool HasProblem(const EquipmentCatalogueLoad& load, const std::string& fragment) {
    for (const auto& p : load.problems)
        if (p.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(EquipmentCatalogue, ContentCatalogueLoadsAndEachItemIsAStepUp) {
    const auto load = EquipmentCatalogue::LoadFile(QUELVAR_SOURCE_DIR "/content/equipment.json");
    for (const auto& p : load.problems) ADD_FAILURE() << p;

    std::map<EquipmentType, std::vector<EquipmentDataPrefab>> byType;
    std::set<std::string> meshes;
    for (const auto& e : load.entries) {
        // Keeps the catalogue's order within each type, which the pairwise comparison relies on.
        byType[e.equipmentType].push_back(e);
        EXPECT_TRUE(meshes.insert(e.equipmentMeshName).second) << e.equipmentMeshName;
        EXPECT_FALSE(e.equipmentName.empty()) << e.equipmentID;
    }
    const std::pair<EquipmentType, int32_t> starters[] = {
        {EquipmentType::弓, 1}, {EquipmentType::箭, 1001}, {EquipmentType::瞄准镜, 2001}};
    for (const auto& [type, starterId] : starters) {
        // Indexing the map creates an empty list for an absent type. The size assertion then stops
        // the test before front() is reached.
        const auto& items = byType[type];
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items.front().equipmentID, starterId);
        EXPECT_EQ(items.front().equipmentCost, 0);
        bool coin = false, diamond = false;
        for (size_t i = 0; i < items.size(); ++i) {
            // Noted before the starter is skipped, so its cost type counts too. Each type has to
            // offer both currencies.
            coin = coin || items[i].equipmentCostType == EquipmentCostType::Coin;
            diamond = diamond || items[i].equipmentCostType == EquipmentCostType::Diamond;
            if (i == 0) continue;
            const auto& a = items[i - 1];
            const auto& b = items[i];
            // IDs within a type have no gaps: bow 1 is followed by bow 2, arrow 1001 by arrow
            // 1002.
            EXPECT_EQ(b.equipmentID, a.equipmentID + 1);
            // Better means something different for each type: more power and speed for a bow, a
            // smaller share of the wind for an arrow, a shorter distance for a scope.
            switch (type) {
            case EquipmentType::弓:
                EXPECT_GT(EquipmentStats::GetBowPower(b), EquipmentStats::GetBowPower(a)) << b.equipmentID;
                EXPECT_GT(EquipmentStats::GetDrawSpeed(b), EquipmentStats::GetDrawSpeed(a)) << b.equipmentID;
                EXPECT_LT(EquipmentStats::GetDrawSpeed(b), 3.0f) << b.equipmentID;
                break;
            case EquipmentType::箭:
                EXPECT_LT(EquipmentStats::GetWindCost(b), EquipmentStats::GetWindCost(a)) << b.equipmentID;
                EXPECT_GE(EquipmentStats::GetWindCost(b), 0.0f) << b.equipmentID;
                break;
            case EquipmentType::瞄准镜:
                EXPECT_LT(EquipmentStats::GetMagnifierDistance(b), EquipmentStats::GetMagnifierDistance(a));
                EXPECT_GT(EquipmentStats::GetMagnifierDistance(b), 0.0f) << b.equipmentID;
                break;
            }
        }
        EXPECT_TRUE(coin && diamond) << int(type);
    }
}

TEST(EquipmentCatalogue, BadEntriesAreNamedAndLeftOut) {
    // Entry 1 is sound. Entry 2 has two faults, entry 3 six, entry 4 only reuses ID 1, and entry 5
    // is a number instead of an object: ten problems in all.
    const char* json = R"({"equipment": [
      {"equipmentID": 1, "equipmentOldID": 0, "equipmentType": 1, "equipmentCostType": 1, "equipmentCost": 0,
       "equipmentName": "Bow", "equipmentMeshName": "Bow_1", "poundage": 0, "openBowSpeed": 100, "WindCost": 0,
       "AimDistance": 0},
      {"equipmentID": 2, "equipmentOldID": 0, "equipmentType": 4, "equipmentCostType": 1, "equipmentCost": 0,
       "equipmentName": "Bow", "equipmentMeshName": "Bow_2", "poundage": 0, "openBowSpeed": 100, "WindCost": "a lot",
       "AimDistance": 0},
      {"equipmentID": 3, "equipmentType": 1, "equipmentCostType": 3, "equipmentCost": 0,
       "equipmentName": "Bow", "equipmentMeshName": "", "poundage": 1.5, "openBowSpeed": 300, "WindCost": 0,
       "AimDistance": 0, "colour": "red"},
      {"equipmentID": 1, "equipmentOldID": 0, "equipmentType": 2, "equipmentCostType": 2, "equipmentCost": 5,
       "equipmentName": "Arrow", "equipmentMeshName": "Arrow_1", "poundage": 0, "openBowSpeed": 100,
       "WindCost": 10, "AimDistance": 0},
      7
    ]})";
    const auto load = EquipmentCatalogue::LoadText(json, "equipment.json");
    ASSERT_EQ(load.entries.size(), 1u);
    EXPECT_EQ(load.entries[0].equipmentMeshName, "Bow_1");
    const char* expected[] = {
        "equipment.json: entry 2 (equipmentID 2): key \"equipmentType\" is 4, it must be from 1 to 3",
        "equipment.json: entry 2 (equipmentID 2): key \"WindCost\" must be a 32-bit integer, not \"a lot\"",
        "entry 3 (equipmentID 3): key \"equipmentCostType\" is 3",
        "entry 3 (equipmentID 3): key \"equipmentOldID\" is missing",
        "entry 3 (equipmentID 3): key \"equipmentMeshName\" must not be empty",
        "entry 3 (equipmentID 3): key \"poundage\" must be a 32-bit integer, not 1.5",
        "entry 3 (equipmentID 3): key \"openBowSpeed\" is 300",
        "entry 3 (equipmentID 3): unknown key \"colour\"",
        "entry 4 (equipmentID 1): equipmentID 1 is already used by an earlier entry",
        "entry 5: must be an object",
    };
    for (const char* e : expected) EXPECT_TRUE(HasProblem(load, e)) << e;
    // The fragment search can't notice surplus messages; the equal count does, and it shows that
    // an entry's faults are all reported, not just the first.
    EXPECT_EQ(load.problems.size(), std::size(expected));

    // Failures of the whole document: broken JSON, valid JSON with the wrong root, and an
    // unreadable file. Each message begins with the name the caller passed in.
    EXPECT_TRUE(HasProblem(EquipmentCatalogue::LoadText("{\"equipment\": [", "e.json"), "e.json: not valid JSON"));
    EXPECT_TRUE(HasProblem(EquipmentCatalogue::LoadText("[]", "e.json"), "e.json: expected an object"));
    EXPECT_TRUE(HasProblem(EquipmentCatalogue::LoadFile("/nonexistent/e.json"), "/nonexistent/e.json: cannot be read"));
}

} // namespace
