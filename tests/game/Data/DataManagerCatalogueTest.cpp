// DataManager's start-up from its holders, stage reads, name lookups and equipment statistics.
#include "Data/EquipmentDataPrefabHolder.h"
#include "DataFixture.h"
#include "Games/StageDataPrefab.h"
#include "core/Log.h"

namespace {

// Adjacent literals join into one text, even inside the second bracket. Commas separate the fields
// and also the layout entries, so TargetContect comes last and takes everything after its name,
// both targets included.
const char* const kWorkedExample =
    "StageID_2,StageType_1,StageMap_2,ArrowNumber_5,Star1_20,Star2_35,Star3_45,WindForce_2.5,WindDirection_1,"
    "TimeLimit_30,TargetContect_Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],Target_2_-3_1.5_40_1_1_1_10_0_["
    "AnimationNumber:0]";

// Puts holder nodes under the catalogue node for DataManager to collect. They have to be in place
// before the first frame, because that is when the holders are read and removed.
class DataCatalogue : public DataFixture {
protected:
    // The node is returned so that a test can switch it off before start-up. Without a parent
    // given, it goes directly under the catalogue node.
    qv::Node* Stage(const std::string& name, const std::string& text, qv::Node* under = nullptr) {
        qv::Node* n = scene->CreateNode("Stage_" + name, under ? under : dataNode);
        auto* h = n->AddComponent<StageDataPrefab>();
        h->DataName = name;
        h->DataContent = text;
        return n;
    }
    // One value argument serves all three types: it lands in the field that the type's statistic
    // is computed from, and the other statistic fields keep their defaults.
    qv::Node* Equipment(EquipmentType type, int32_t id, int32_t value, qv::Node* under = nullptr) {
        qv::Node* n = scene->CreateNode("Equipment_" + std::to_string(id), under ? under : dataNode);
        auto* h = n->AddComponent<EquipmentDataPrefabHolder>();
        h->equipmentType = type;
        h->equipmentID = id;
        h->equipmentMeshName = "Mesh_" + std::to_string(id);
        switch (type) {
        case EquipmentType::弓:
            h->poundage = value;
            // Integer arithmetic: a poundage of 250 gives 100 + 50 = 150, which the statistics
            // test reads back as a draw speed of 1.5.
            h->openBowSpeed = 100 + value / 5;
            break;
        case EquipmentType::箭: h->WindCost = value; break;
        case EquipmentType::瞄准镜: h->AimDistance = float(value); break;
        }
        return n;
    }
    // A starting item and a better one for each type, six in all. The order of creation matters,
    // since the start-up test expects ID 1001 at index 2 of the catalogue.
    void StandardEquipment() {
        Equipment(EquipmentType::弓, 1, 0);
        Equipment(EquipmentType::弓, 2, 250);
        Equipment(EquipmentType::箭, 1001, 30);
        Equipment(EquipmentType::箭, 1002, 100);
        Equipment(EquipmentType::瞄准镜, 2001, 0);
        Equipment(EquipmentType::瞄准镜, 2002, 50);
    }
};

// Covers the whole start-up order: Begin alone attaches no save store, then one frame reads the
// holders, removes them and attaches it. Holders are hidden in two ways, by their own flag and by
// an inactive parent.
TEST_F(DataCatalogue, StartUpReadsActiveHoldersRemovesThemAndThenAttachesTheSaveStore) {
    Stage("1", kWorkedExample);
    qv::Node* group = scene->CreateNode("More", dataNode);
    Stage("2", "nested text", group);
    Stage("3", "hidden")->SetActive(false);
    qv::Node* off = scene->CreateNode("Off", dataNode);
    off->SetActive(false);
    Stage("4", "under an inactive node", off);
    StandardEquipment();
    Equipment(EquipmentType::弓, 9, 0)->SetActive(false);
    scene->Begin();
    EXPECT_EQ(SaveManager::_inst, nullptr) << "the save store comes after the catalogues";
    Frames(1);

    // Stage 2 is found although it is nested one level down. Stage 3 is switched off itself, and
    // stage 4 is active but sits under a node that is not, so both are missing.
    EXPECT_EQ(dm->Dic_StageData, (std::map<std::string, std::string>{{"1", kWorkedExample}, {"2", "nested text"}}));
    EXPECT_EQ(dm->Dic_EquipmentData.size(), 6u);
    EXPECT_EQ(dm->Dic_EquipmentData.count(9), 0u);
    EXPECT_EQ(dm->Dic_EquipmentData.at(2).poundage, 250) << "the map owns copies of the holders' entries";
    // The active holders are gone, the inactive ones stay unread.
    ASSERT_EQ(dataNode->childCount(), 3);
    // What remains is Stage_3, Off and Equipment_9. The active group node More is gone as well,
    // not just the holder inside it.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(dataNode->GetChild(i)->activeSelf());
    // The save store on the same node, with the catalogue in holder order for its migration.
    ASSERT_NE(SaveManager::_inst, nullptr);
    EXPECT_EQ(SaveManager::_inst->node(), dataNode);
    ASSERT_EQ(SaveManager::equipmentCatalogue.size(), 6u);
    EXPECT_EQ(SaveManager::equipmentCatalogue[2].equipmentID, 1001);
}

TEST_F(DataCatalogue, StageReadsParseAfreshWithTheCoinsOfTheConfigureManager) {
    Stage("2", kWorkedExample);
    Stage("5", "");
    scene->Begin();
    Frames(1);
    const auto a = dm->ReadDataPrefab("2");
    const auto b = dm->ReadDataPrefab("2");
    ASSERT_TRUE(a && b);
    // Equal contents at different addresses: a caller that changes its record does not change what
    // the next read returns.
    EXPECT_EQ(*a, *b);
    EXPECT_NE(&*a, &*b);
    EXPECT_EQ(a->Star1Coin, 10) << "row 2 is (10.9, 20.5, 30), truncated";
    EXPECT_EQ(a->Star2Coin, 20);
    EXPECT_EQ(a->Star3Coin, 30);
    EXPECT_EQ(
        a->TargetContect,
        std::string(
            "Target_1_0_1.5_30_1_1_1_10_0_[AnimationNumber:0],Target_2_-3_1.5_40_1_1_1_10_0_[AnimationNumber:0]"));

    // Stage names are matched as text, so "02" does not find stage 2, and 9 has no holder at all.
    // Each failed read returns nothing and logs exactly one line.
    for (const char* missing : {"02", "5", "9"}) {
        qv::LogCapture log;
        EXPECT_FALSE(dm->ReadDataPrefab(missing)) << missing;
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("E 无法找到对应数据预设体：") + missing});
    }
}

TEST_F(DataCatalogue, LookupsTakeTheFirstExactNameAndLogOnlyWhereTheGameSaysSo) {
    auto asset = [&](const std::string& name) { return scene->CreateAssetNode(name); };
    qv::Node* boom = asset("Boom");
    // Replaces the lists the fixture filled with small ones of known order. TargetPrefabList is
    // left alone, which is why a shipped target can still be found at the end.
    dm->EffectList = {boom, asset("Boom"), asset("Flash")};
    qv::Node* chips7 = asset("ChipsFor7");
    dm->ChipsPrefabList = {asset("ChipsFor70"), chips7, asset("Plain")};
    dm->BowPrefabList = {asset("Bow_1")};
    dm->EquipmentIconSpriteList = {"Bow_1"};
    dm->TargetIconList = {"Target_1"};
    dm->AudioList = {"shejian"};

    qv::LogCapture log;
    EXPECT_EQ(dm->GetEffectByName("Boom"), boom) << "first in list order";
    EXPECT_EQ(dm->GetEffectByName("boom"), nullptr) << "case-sensitive";
    // "Target_7" is turned into "ChipsFor7". ChipsFor70 stands before it in the list, so a lookup
    // by prefix would return the wrong set.
    EXPECT_EQ(dm->GetChipsByTargetName("Target_7"), chips7);
    EXPECT_EQ(dm->GetChipsByTargetName("Plain"), dm->ChipsPrefabList[2].get()) << "no \"Target_\": asked as it is";
    EXPECT_EQ(dm->GetChipsByTargetName("Target_8"), nullptr);
    EXPECT_EQ(dm->GetBowPrefabByName("Bow_2"), nullptr);
    EXPECT_EQ(dm->GetEquipmentIconByName("Bow_1"), "Bow_1");
    EXPECT_EQ(dm->GetEquipmentIconByName("Bow_2"), "");
    EXPECT_EQ(dm->GetTargetIconByName("Target_2"), "");
    EXPECT_EQ(dm->GetAudioByEnum("shejian"), "shejian");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    // Only the audio and target lookups log a miss here. The misses above, on effects, chips, bows
    // and icons, left the log empty.
    EXPECT_EQ(dm->GetAudioByEnum("Shejian"), "");
    EXPECT_EQ(dm->GetTargetPrefabByName("Target_0"), nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"E ！！！未有对应音频文件：Shejian", "E 未找到对应目标：Target_0"}));
    ASSERT_NE(dm->GetTargetPrefabByName("Target_44"), nullptr) << "the shipped templates are in the list";
}

// Compares two managers: the fixture's, with its lists filled up front, and one in a second scene
// that loads templates when they are asked for. Callers must not be able to tell them apart by the
// answers.
TEST_F(DataCatalogue, ListsFilledOnFirstUseAnswerAsTheFullListsAndReadOnlyWhatIsAsked) {
    qv::Scene lazyScene;
    auto* lazy = lazyScene.CreateNode("DataManager")->AddComponent<DataManager>();
    qv::app::LoadAssetListsOnUse(*lazy, lazyScene);
    EXPECT_EQ(lazyScene.AssetRoot()->childCount(), 0) << "nothing read before it is asked for";
    // The three name lists are complete from the outset; it is the node templates that wait for a
    // lookup.
    EXPECT_EQ(lazy->AudioList, dm->AudioList);
    EXPECT_EQ(lazy->EquipmentIconSpriteList, dm->EquipmentIconSpriteList);
    EXPECT_EQ(lazy->TargetIconList, dm->TargetIconList);

    ASSERT_NE(lazy->GetTargetPrefabByName("Target_1"), nullptr);
    EXPECT_LT(lazyScene.AssetRoot()->childCount(), scene->AssetRoot()->childCount());

    // The two managers hold nodes of different scenes, so pointers can't be compared. Names stand
    // in for them, with a marker for null so that a miss on one side only shows up.
    auto name = [](const qv::Node* n) { return n ? n->name : std::string("(none)"); };
    std::vector<std::string> names = assets->TemplateNames();
    names.insert(names.end(), {"Target_0", "ChipsFor0", "Target_8", "NoSuchThing"});
    qv::LogCapture quiet;
    for (int pass = 0; pass < 2; ++pass) // the second pass answers from what the first kept
        for (const std::string& n : names) {
            EXPECT_EQ(name(lazy->GetTargetPrefabByName(n)), name(dm->GetTargetPrefabByName(n))) << n;
            EXPECT_EQ(name(lazy->GetChipsByTargetName(n)), name(dm->GetChipsByTargetName(n))) << n;
            EXPECT_EQ(name(lazy->GetBowPrefabByName(n)), name(dm->GetBowPrefabByName(n))) << n;
            EXPECT_EQ(name(lazy->GetEffectByName(n)), name(dm->GetEffectByName(n))) << n;
        }
    // Two passes over the same names must not add a template twice, or this list would outgrow the
    // full one.
    EXPECT_EQ(lazy->TargetPrefabList.size(), dm->TargetPrefabList.size()) << "each kept once";
}

// Before a stage: the player's equipment, the targets the stage names and their shatter sets,
// then the next stage's. They are built a slice a frame into the templates, not the lists, so
// the lookups at the stage start read nothing and fill the lists as they always did.
TEST_F(DataCatalogue, TemplatesTheComingStagesNameAreBuiltAheadAndTheLookupsReadNothingMore) {
    // This scene is never begun, so start-up does not run: the dictionaries are filled by hand and
    // Update is called directly.
    qv::Scene lazyScene;
    auto* lazy = lazyScene.CreateNode("DataManager")->AddComponent<DataManager>();
    qv::app::LoadAssetListsOnUse(*lazy, lazyScene);
    // With no save store the starting choices count, and these are their three IDs. Only the first
    // element spells std::pair; the others take their type from it.
    for (auto [id, mesh] : {std::pair{1, "Bow_1"}, {1001, "Arrow_1"}, {2001, "Scope_1"}})
        lazy->Dic_EquipmentData[id].equipmentMeshName = mesh;
    // Stage 2 brings one new target, one piece that is no layout entry, and Target_2, which stage
    // 1 already names.
    const std::string second = "StageID_2,StageType_1,StageMap_1,ArrowNumber_5,Star1_20,Star2_35,Star3_45,"
                               "WindForce_2,WindDirection_1,TimeLimit_30,TargetContect_Target_9_0_1.5_30_1_1_1_10_0_[],"
                               "not an entry,Target_2_-3_1.5_40_1_1_1_10_0_[]";
    lazy->Dic_StageData = {{"1", kWorkedExample}, {"2", second}};
    using L = DataManager::Listed;
    // Order is priority: equipment first, then the coming stage's targets and their shatter sets,
    // then the following stage's. Stage 2 adds only Target_9 and ChipsFor9, because Target_2 is
    // already listed and the malformed piece is passed over. That makes nine names.
    EXPECT_EQ(lazy->AheadOf(1), (std::vector<std::pair<L, std::string>>{{L::Bow, "Bow_1"},
                                                                        {L::Bow, "Arrow_1"},
                                                                        {L::Bow, "Scope_1"},
                                                                        {L::Target, "Target_1"},
                                                                        {L::Target, "Target_2"},
                                                                        {L::Chips, "ChipsFor1"},
                                                                        {L::Chips, "ChipsFor2"},
                                                                        {L::Target, "Target_9"},
                                                                        {L::Chips, "ChipsFor9"}}));
    EXPECT_EQ(lazy->AheadOf(7),
              (std::vector<std::pair<L, std::string>>{{L::Bow, "Bow_1"}, {L::Bow, "Arrow_1"}, {L::Bow, "Scope_1"}}))
        << "no such stage";

    // No stage chosen and no profile: the first stage is the one coming.
    // From the second frame on (a launch's one frame starts no reader), one at a time, each read
    // on a worker over two frames and built on the third.
    for (int frame = 0; frame < 4; ++frame) lazy->Update();
    // The first update starts nothing, the second and third cover the read, and the fourth builds
    // the template.
    EXPECT_EQ(lazyScene.AssetRoot()->childCount(), 1);
    // Eight templates remain at three frames each, 24 in all, so 60 updates leave ample room.
    for (int frame = 0; frame < 60; ++frame) lazy->Update();
    const int built = lazyScene.AssetRoot()->childCount();
    EXPECT_EQ(built, 9);
    EXPECT_TRUE(lazy->TargetPrefabList.empty() && lazy->BowPrefabList.empty());
    for (const char* t : {"Target_1", "Target_2", "Target_9"}) EXPECT_NE(lazy->GetTargetPrefabByName(t), nullptr);
    EXPECT_NE(lazy->GetBowPrefabByName("Scope_1"), nullptr);
    EXPECT_NE(lazy->GetChipsByTargetName("Target_1"), nullptr);
    EXPECT_EQ(lazyScene.AssetRoot()->childCount(), built) << "all were there";
    // Only the three targets looked up have entered the list; building ahead added none.
    EXPECT_EQ(lazy->TargetPrefabList.size(), 3u);
}

// Follows the holder values through to the statistics. Poundage 250 gives 1.25, openBowSpeed 150
// gives 1.5, and a WindCost of 30 leaves 0.7 of the wind while 100 leaves none. An AimDistance of
// 50 shortens 36 to 30.
TEST_F(DataCatalogue, StatisticsFollowTheCurrentChoicesOfTheSaveStore) {
    StandardEquipment();
    scene->Begin();
    Frames(1);
    SaveManager* save = SaveManager::_inst;
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(dm->GetBowPower(), 1.0f);
    EXPECT_EQ(dm->GetDrawSpeed(), 1.0f);
    // 0.7 has no exact binary form, so this comparison allows rounding, unlike its neighbours.
    EXPECT_FLOAT_EQ(dm->GetWindCost(), 0.7f);
    EXPECT_EQ(dm->GetMagnifierDistance(), 36.0f);

    save->SetPlayerNowChooseBow(2);
    save->SetPlayerNowChooseArrow(1002);
    save->SetPlayerNowChooseAim(2002);
    EXPECT_EQ(dm->GetBowPower(), 1.25f) << "read afresh at every call";
    EXPECT_EQ(dm->GetDrawSpeed(), 1.5f);
    EXPECT_EQ(dm->GetWindCost(), 0.0f);
    EXPECT_EQ(dm->GetMagnifierDistance(), 30.0f);

    // A choice the catalogue does not have counts as a plain item, and says so.
    save->playerData.NowChooseBow = 77;
    qv::LogCapture log;
    EXPECT_EQ(dm->GetBowPower(), 1.0f);
    EXPECT_TRUE(log.Contains("the chosen bow 77 is not in the equipment catalogue"));
}

TEST_F(DataCatalogue, WithoutASaveStoreTheStartingChoicesCount) {
    // The starting IDs get values unlike a plain item's. A power of 1.5 therefore proves that bow
    // 1 was looked up, since the fallback for an unknown item would give 1.0.
    Equipment(EquipmentType::弓, 1, 500);
    Equipment(EquipmentType::箭, 1001, 50);
    Equipment(EquipmentType::瞄准镜, 2001, 100);
    scene->Begin();
    // A store that is already live elsewhere keeps its place: no second one is attached.
    qv::Node* other = scene->CreateNode("Other");
    // Must be attached before the first frame, which is when DataManager would add its own store.
    SaveManager* elsewhere = other->AddComponent<SaveManager>();
    qv::LogCapture log;
    Frames(1);
    EXPECT_EQ(SaveManager::_inst, elsewhere);
    EXPECT_TRUE(log.Contains("a SaveManager is already live"));
    // Destroying the node clears _inst at once, so the reads that follow run with no store at all.
    qv::DestroyImmediate(other);
    ASSERT_EQ(SaveManager::_inst, nullptr);
    EXPECT_EQ(dm->GetBowPower(), 1.5f);
    EXPECT_EQ(dm->GetDrawSpeed(), 2.0f);
    EXPECT_EQ(dm->GetWindCost(), 0.5f);
    EXPECT_EQ(dm->GetMagnifierDistance(), 24.0f);
}

} // namespace
