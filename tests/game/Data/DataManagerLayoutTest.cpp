// Building a stage's targets from its layout text and writing them back.
#include <fstream>
#include <sstream>

#include "Data/ConfigureValues.h"
#include "DataFixture.h"
#include "DataModel/StageText.h"
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "ParseCommands.h"
#include "core/Log.h"

namespace {

// Motion text of a target without animation steps, the default for entries built here.
const std::string kStill = "[AnimationNumber:0]";

// Builds one layout entry of eleven pieces. The name supplies two, as in Target_1, and pos
// supplies three, as in 0_1.5_30. Then come three scale values, the score, a fixed 0 and the
// motion text.
std::string Entry(const std::string& name, const std::string& pos, int score = 0, const std::string& motion = kStill) {
    return name + "_" + pos + "_1_1_1_" + std::to_string(score) + "_0_" + motion;
}

using DataLayout = DataFixture;

TEST_F(DataLayout, WorkedExampleBuildsNamedCopiesAndRaisesTargetRange) {
    scene->Begin();
    // Equal to the first target's z, so only the second entry can raise it.
    gm->TargetRange = 30;
    dm->DataToGameObject(Entry("Target_1", "0_1.5_30", 10) + "," + Entry("Target_2", "-3_1.5_40.7", 20) + "," +
                         Entry("Target_3", "0_0_35"));
    const auto t = Targets();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0]->name, "Target_1");
    EXPECT_EQ(t[1]->name, "Target_2");
    EXPECT_EQ(t[1]->localPosition, qv::Vec3(-3, 1.5f, 40.7f));
    EXPECT_EQ(t[1]->GetComponent<TargetPrefab>()->Score, 20);
    EXPECT_EQ(gm->TargetRange, 40) << "40.7 truncates to 40; a later 35 does not lower it";

    // A second build replaces the first at once; inactive children are neither read nor removed.
    qv::Node* parked = scene->CreateNode("Parked", targetParent);
    // Switched off before the rebuild, so it survives and moves to index 0 once the three old
    // targets are gone. The count is checked without running a frame, which is why the removal has
    // to be immediate.
    parked->SetActive(false);
    dm->DataToGameObject(Entry("Target_44", "0_0_20"));
    ASSERT_EQ(targetParent->childCount(), 2);
    EXPECT_EQ(targetParent->GetChild(0)->name, "Parked");
    EXPECT_EQ(targetParent->GetChild(1)->name, "Target_44");
    EXPECT_EQ(gm->TargetRange, 40) << "TargetRange is never lowered";
}

// One row of the malformed-layout table: a text, and what the build must leave behind and report
// for it.
struct Broken {
    const char* what;
    std::string layout;
    int built;       // targets left under the parent
    int failedEntry; // from 0
    const char* logged;
};

TEST_F(DataLayout, AMalformedEntryStopsTheReadThereAndKeepsWhatWasBuilt) {
    scene->Begin();
    const std::string good = Entry("Target_1", "0_0_20");
    // Expected counts include a copy that failed halfway. In the missing step key case
    // AnimationNumber is 2 but only step 0 has its keys, so the good target and the failing copy
    // make 2, and the last entry is never reached. A missing template or a wrong piece count fails
    // before any copy exists.
    const Broken cases[] = {
        {"missing template", good + "," + Entry("Target_99", "0_0_20") + "," + good, 1, 1, "未找到对应目标：Target_99"},
        {"ten pieces", good + ",Target_1_0_0_20_1_1_1_0_" + kStill, 1, 1, "Layout entry 2 of 2"},
        {"bad number", good + "," + Entry("Target_1", "0_x_20"), 1, 1, "position y"},
        {"empty text", "", 0, 0, "Layout entry 1 of 1 (empty)"},
        // The motion text is applied to the copy, so the copy stays with what it had read.
        {"missing step key",
         good + "," +
             Entry("Target_1", "0_0_20", 0, "[AnimationNumber:2] [AnimationListMove0:1] [AnimationListRotate0:0]") +
             "," + good,
         2, 1, "AnimationListMove1"},
        {"key twice", Entry("Target_1", "0_0_20", 0, "[AnimationNumber:0] [IsLoop:True] [IsLoop:False]"), 1, 0,
         "given twice"},
    };
    // Every build clears the previous case's targets, so the counts do not add up across rows.
    // failedEntry counts from 0 while the log counts from 1: index 1 is reported as "Layout entry
    // 2 of 2".
    for (const Broken& c : cases) {
        qv::LogCapture log;
        const TargetLayoutBuild b = dm->BuildTargets(c.layout);
        EXPECT_FALSE(b.ok) << c.what;
        EXPECT_EQ(b.failedEntry, c.failedEntry) << c.what;
        EXPECT_EQ(targetParent->childCount(), c.built) << c.what;
        EXPECT_TRUE(log.Contains(c.logged)) << c.what;
    }
}

TEST_F(DataLayout, NestingTargetTakesItsOuterScaleAndScoreFromTheMotionText) {
    scene->Begin();
    const std::string outer = "[AnimationNumber:0] [BabyOutsideScale:1.2] [BabyOutsideScore:2] [BabyLayerNumber:3]";
    // Both entries carry the same motion text, a scale of 1 and a score of 9, so any difference
    // between the results comes from the template.
    dm->DataToGameObject(Entry("Target_50", "0_0_30", 9, outer) + "," + Entry("Target_44", "0_0_30", 9, outer));
    const auto t = Targets();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0]->localScale, qv::Vec3(1.2f));
    EXPECT_EQ(t[0]->GetComponent<TargetPrefab>()->Score, 2);
    EXPECT_EQ(t[0]->GetComponent<TargetAnimation>()->BabyLayerNumber, 3);
    // Not a nesting target: the layout's scale and score stand.
    EXPECT_EQ(t[1]->localScale, qv::Vec3(1));
    EXPECT_EQ(t[1]->GetComponent<TargetPrefab>()->Score, 9);
}

// A suffix is a space and a bracketed number. It goes wherever it stands, even before a trailing
// x, and repeatedly. 49 is removed but 50 stays, and without the space nothing is touched.
TEST_F(DataLayout, CopySuffixesGoFromNamesInBothDirections) {
    const std::pair<const char*, const char*> names[] = {
        {"Target_21 (3)", "Target_21"},   {"Target_21 (0) (49)", "Target_21"}, {"Target_21 (50)", "Target_21 (50)"},
        {"Target_21(3)", "Target_21(3)"}, {"Target_21 (3)x", "Target_21x"},
    };
    for (const auto& [in, out] : names) EXPECT_EQ(DataManager::DeleteNameNumber(in), out) << in;

    scene->Begin();
    dm->DataToGameObject(Entry("Target_21 (3)", "1_0_30") + "," + Entry("Target_44", "0_0_20"));
    ASSERT_EQ(targetParent->childCount(), 2);
    EXPECT_EQ(targetParent->GetChild(0)->name, "Target_21");
    // Building has already stripped the names, so suffixes are put back by hand to exercise the
    // writing direction.
    targetParent->GetChild(0)->name = "Target_21 (3)";
    targetParent->GetChild(1)->name = "Target_44 (50)";
    qv::LogCapture log;
    const std::string text = dm->GameObjectToData();
    // rfind with position 0 tests for a prefix. The writer adds a NewType key that the entry did
    // not have.
    EXPECT_EQ(text.rfind("Target_21_1_0_30_1_1_1_0_0_[AnimationNumber:0] [NewType:0]", 0), 0u) << text;
    EXPECT_NE(text.find(",Target_44 (50)_0_0_20_"), std::string::npos) << text;
}

// Every stage layout of the shipped content, built, written, built again and written again.
TEST_F(DataLayout, EveryShippedLayoutSurvivesAWriteAndReadBack) {
    scene->Begin();
    const auto coins = ConfigureValuesFile::LoadFile((Content() / "tunables.json").string()).values.StageCoinList;
    int stages = 0;
    for (const auto& e : std::filesystem::directory_iterator(Content() / "stages")) {
        std::ifstream in(e.path());
        std::string text;
        // Only the first line of a stage file is used.
        std::getline(in, text);
        const auto record = StageText::StrToStageData(text, coins);
        ASSERT_TRUE(record && record->TargetContect) << e.path();
        ++stages;

        qv::LogCapture log; // the motion writer logs each text
        ASSERT_TRUE(dm->BuildTargets(*record->TargetContect).ok) << e.path();
        // Targets are kept as JSON because the second build destroys the nodes of the first.
        std::vector<nlohmann::ordered_json> first;
        for (qv::Node* t : Targets()) first.push_back(qv::app::TargetJson(*t));
        const std::string written = dm->GameObjectToData();
        // The shipped texts are in the writer's own form; a nesting target writes its outer layer
        // in place of the authored scale and score.
        if (record->TargetContect->find("Target_50_") == std::string::npos) {
            EXPECT_EQ(written, *record->TargetContect) << e.path();
        }

        ASSERT_TRUE(dm->BuildTargets(written).ok) << e.path();
        std::vector<nlohmann::ordered_json> second;
        for (qv::Node* t : Targets()) second.push_back(qv::app::TargetJson(*t));
        EXPECT_EQ(second, first) << e.path();
        // Holds for nesting targets too: once in the writer's form, a text no longer changes.
        EXPECT_EQ(dm->GameObjectToData(), written) << e.path();
    }
    // Guards the loop itself, which would pass without checking anything if the directory were
    // empty.
    EXPECT_EQ(stages, 300);
}

TEST_F(DataLayout, GameObjectToDataLeavesOutWhatIsNotATarget) {
    scene->Begin();
    dm->DataToGameObject(Entry("Target_44", "0_0_20"));
    scene->CreateNode("ChipsFor44", targetParent); // say, a shatter set waiting to vanish
    // The inactive target is left out by its flag, while the shatter set is active and is left
    // out, with a log line, for not being a target.
    qv::Node* hidden = scene->Instantiate(dm->GetTargetPrefabByName("Target_1"), targetParent);
    hidden->SetActive(false);
    qv::LogCapture log;
    const std::string text = dm->GameObjectToData();
    // Entries are joined by commas, so a text without one holds a single target.
    EXPECT_EQ(text.find(','), std::string::npos) << text;
    EXPECT_EQ(text.rfind("Target_44_", 0), 0u);
    EXPECT_TRUE(log.Contains("\"ChipsFor44\" under the target parent is not a target"));
}

} // namespace
