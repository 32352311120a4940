/*
 * Drives _GameManager inside the rig that MatchTest builds, covering wind draws, the zombie watch,
 * the backstop, layers, pause and resume, stage start and the debug unlock. A typical test writes
 * public state such as NowStageData directly, then calls a manager method or steps frames, and
 * reads the outcome from the manager, player, panel or scene nodes. The WindTable tests need no
 * scene: they call static draw functions after seeding the random generator themselves. ZombieTest
 * extends the fixture with a target helper and starts as a zombie hunt, which is StageType 2.
 */
#include "MatchFixture.h"

#include "Games/TargetPrefab.h"
#include "input/Input.h"
#include "tween/Tween.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace {

// --- wind ---

TEST(WindTable, EachForceDrawsExactlyItsThreePowers) {
    // The fixed seed makes the 300 draws per row repeat exactly, so a pass or failure does not
    // depend on luck.
    qv::Random::Seed(11);
    struct Row {
        float force;
        int low;
    };
    // The fraction of the force is dropped, so 10.9 shares the row of 10. The lowest power is 3 x
    // force - 5 up to force 10 (10 gives 25) and 4 x force - 15 from 11 on (11 gives 29).
    const std::vector<Row> rows = {{2, 1},   {3, 4},   {4, 7},   {5, 10},     {6, 13},  {7, 16},
                                   {8, 19},  {9, 22},  {10, 25}, {10.9f, 25}, {11, 29}, {12, 33},
                                   {13, 37}, {14, 41}, {15, 45}, {15.99f, 45}};
    for (const Row& r : rows) {
        // Comparing whole sets catches both a power outside the three and one that is never drawn.
        std::set<int> seen;
        for (int i = 0; i < 300; ++i) seen.insert(_GameManager::DrawWindPower(r.force));
        EXPECT_EQ(seen, (std::set<int>{r.low, r.low + 1, r.low + 2})) << "WindForce " << r.force;
    }
    // Forces below 2 or from 16 up mean no wind. NaN, the infinities and 3e9 do not fit an int, so
    // the range has to be checked before any conversion.
    for (float calm : {-3.0f, 0.0f, 1.0f, 1.9f, 16.0f, 40.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 3e9f})
        EXPECT_EQ(_GameManager::DrawWindPower(calm), 0) << "WindForce " << calm;
}

TEST(WindTable, AnglesCoverBothBandsEvenly) {
    qv::Random::Seed(12);
    std::map<int, int> count;
    // The right band has 90 angles and the left 60. With each band taken half the time, one
    // right-hand angle is expected about 111 times in 20000 draws, enough for every angle to show
    // up.
    const int n = 20000;
    for (int i = 0; i < n; ++i) ++count[_GameManager::DrawWindAngle()];
    std::set<int> expected;
    for (int a = 30; a <= 119; ++a) expected.insert(a);
    for (int a = 240; a <= 299; ++a) expected.insert(a);
    std::set<int> seen;
    int right = 0;
    for (auto& [a, c] : count) {
        seen.insert(a);
        // The bands end at 119 and start again at 240, so 180 separates them cleanly.
        if (a < 180) right += c;
    }
    EXPECT_EQ(seen, expected);
    // Picking evenly among all 150 angles would give 90 / 150 = 0.6 here; 0.5 requires choosing
    // the band first and the angle within it second.
    EXPECT_NEAR(double(right) / n, 0.5, 0.02);
}

TEST_F(MatchTest, GetWindHandsPowerAndAngleToThePlayerAndDrawsADirectionInACalm) {
    gm->NowStageData.WindForce = 10.9f;
    std::set<float> powers;
    for (int i = 0; i < 200; ++i) {
        gm->GetWind();
        powers.insert(player->WindPower);
        const float a = player->WindJD;
        EXPECT_TRUE((a >= 30 && a <= 119) || (a >= 240 && a <= 299)) << a;
        // The wind is WindPower long and points WindJD degrees clockwise from up (90: right).
        const qv::Vec3 w = player->WindVector;
        EXPECT_NEAR(std::hypot(w.x, w.y), player->WindPower, 1e-4);
        // Passing x before y to atan2 measures clockwise from up. Adding 360 and taking the
        // remainder turns negative results into 0 to 360: a wind to the left comes out as -90 and
        // becomes 270.
        EXPECT_NEAR(std::fmod(std::atan2(w.x, w.y) * 57.2957795f + 360, 360), a, 1e-3) << a;
        EXPECT_EQ(w.z, 0);
    }
    EXPECT_EQ(powers, (std::set<float>{25, 26, 27}));

    // A calm has no length, so only WindJD can show that a direction is still drawn; more than 10
    // different angles in 50 calls rule out a constant.
    gm->NowStageData.WindForce = 0;
    std::set<float> angles;
    for (int i = 0; i < 50; ++i) {
        gm->GetWind();
        EXPECT_EQ(player->WindPower, 0);
        angles.insert(player->WindJD);
    }
    EXPECT_GT(angles.size(), 10u);
}

// --- zombie watch ---

class ZombieTest : public MatchTest {
protected:
    // Creates a target at depth z that is listed once, whether or not its first run listed it. The
    // call runs a frame, so a target placed within the danger distance would already trip the
    // watch during setup.
    TargetPrefab* Target(const char* name, float z) {
        qv::Node* n = scene->CreateNode(name);
        n->localPosition = {0, 0, z};
        auto* t = n->AddComponent<TargetPrefab>();
        Frame(); // a target joins the stage when it first runs; where it does not yet, join it here
        bool listed = false;
        for (auto& r : gm->TargetList) listed |= r.get() == t;
        if (!listed) {
            gm->TargetList.push_back(t);
            gm->OneTargetCreate();
        }
        return t;
    }
    void SetUp() override {
        // The base set-up has to come first because it creates gm, which the next lines write to.
        MatchTest::SetUp();
        gm->NowStageData.StageType = 2;
        gm->_GameZombieState = GameZombieState::Begin;
    }
};

TEST_F(ZombieTest, DangerFirstAndDeadOnlyOnALaterFrame) {
    TargetPrefab* a = Target("A", 60);
    TargetPrefab* b = Target("B", 80);
    Frames(3);
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
    // Both cross in one frame, one already inside the dead distance: one warning, no death yet.
    a->gameObject()->localPosition.z = 30;
    // With the fixture's distances of 35 and 20, a at 30 is only in danger while b at 10 is past
    // both limits. The state still moves one step per frame.
    b->gameObject()->localPosition.z = 10;
    Frame();
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Danger);
    Frame();
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Dead);
    // Nothing more happens once dead.
    a->gameObject()->localPosition.z = 100;
    // Both targets are now far beyond 35, so a state recomputed from the distances alone would
    // fall back.
    b->gameObject()->localPosition.z = 100;
    Frames(2);
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Dead);
}

TEST_F(ZombieTest, AShotTargetIsIgnoredWhateverItsDistance) {
    TargetPrefab* shot = Target("Shot", 60);
    Target("Far", 90);
    // The flag is set before the target moves to 0, so no frame sees it close and not yet shot.
    shot->Shooted = true;
    shot->gameObject()->localPosition.z = 0;
    Frames(3);
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
    // A destroyed entry is skipped too.
    scene->DestroyImmediate(shot->gameObject());
    // The list still holds the entry of the destroyed node, and the watch has to step over it to
    // reach the live target behind it.
    Frames(2);
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
}

TEST_F(ZombieTest, TheCountClearsOnlyAZombieHunt) {
    // The count is set by hand, with no targets listed: the first death leaves 1 and changes
    // nothing, the second reaches 0 and clears the hunt.
    gm->ZombieNumber = 2;
    gm->OneTargetDead();
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
    gm->OneTargetDead();
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Clear);

    // In another stage type the count still runs down to 0, but the state must stay as it was.
    gm->NowStageData.StageType = 1;
    gm->_GameZombieState = GameZombieState::Begin;
    gm->ZombieNumber = 1;
    gm->OneTargetDead();
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
    EXPECT_EQ(gm->ZombieNumber, 0);
}

TEST_F(MatchTest, NoZombieWatchOutsideAZombieHunt) {
    qv::Node* n = scene->CreateNode("Near");
    auto* t = n->AddComponent<TargetPrefab>();
    gm->TargetList.push_back(t);
    gm->NowStageData.StageType = 1;
    Frames(2);
    EXPECT_EQ(gm->_GameZombieState, GameZombieState::Begin);
}

// --- backstop ---

TEST_F(MatchTest, BackstopRisesToTheDeepestTargetAndNeverFalls) {
    // Uses the world parent of the rig when there is one, and otherwise supplies it, since the
    // stage start looks for the map's Air node below it.
    qv::Node* world = gm->WorldParent ? gm->WorldParent.get() : nullptr;
    if (!world) {
        world = scene->CreateNode("WorldParent");
        gm->WorldParent = world;
    }
    // A world map with its backstop, replaced at the next stage start by another map.
    qv::Node* oldMap = scene->CreateNode("Map_1", world);
    scene->CreateNode("Ground", oldMap);
    qv::Node* oldAir = scene->CreateNode("Air", oldMap);
    gm->NowStageData.StageType = 1;
    gm->GameStart_PVE();
    EXPECT_EQ(gm->Ga_Air.get(), oldAir);

    // Written directly in place of a real target; the backstop then stands 40 behind this depth.
    gm->TargetRange = 400; // a stage with a target 400 deep
    Frame();
    EXPECT_FLOAT_EQ(oldAir->localPosition.z, 440);

    // The old map is therefore still under the world parent when the next stage starts, and the
    // manager must pick the Air of the new map and not the first one it meets.
    scene->Destroy(oldMap); // still there until the end of the frame
    qv::Node* newAir = scene->CreateNode("Air", scene->CreateNode("Map_2", world));
    gm->NowStageData.StageID = 2;
    gm->GameStart_PVE();
    EXPECT_EQ(gm->Ga_Air.get(), newAir);
    // The range outlives the stage start, which is why the new backstop also ends up at 440.
    EXPECT_EQ(gm->TargetRange, 400);
    Frames(2);
    EXPECT_FLOAT_EQ(newAir->localPosition.z, 440);
}

// --- layers, freeze and resume ---

TEST_F(MatchTest, SetLayerReachesActiveNodesOnly) {
    qv::Node* a = scene->CreateNode("A");
    qv::Node* b = scene->CreateNode("B", a);
    qv::Node* c = scene->CreateNode("C", b);
    qv::Node* off = scene->CreateNode("Off", a);
    qv::Node* below = scene->CreateNode("Below", off);
    off->SetActive(false);
    // All nodes start on layer 10, so a node that SetLayer skips keeps a value that differs from
    // 0.
    for (qv::Node* n : {a, b, c, off, below}) n->layer = 10;
    gm->SetLayer(a, 0);
    EXPECT_EQ(a->layer, 0);
    EXPECT_EQ(b->layer, 0);
    EXPECT_EQ(c->layer, 0);
    EXPECT_EQ(off->layer, 10);
    // Below was never switched off itself; it is skipped because the walk stops at its inactive
    // parent.
    EXPECT_EQ(below->layer, 10);
}

TEST_F(MatchTest, PauseFreezesTargetTweensAndTheClockAndPlayResumesThem) {
    qv::Node* n = scene->CreateNode("Target_1");
    auto* t = n->AddComponent<TargetPrefab>();
    // Leaves just one live target and one destroyed entry in the list, so pause and play are both
    // made to pass over a dead reference.
    gm->TargetList.clear();
    gm->TargetList.push_back(t);
    qv::Node* gone = scene->CreateNode("Gone");
    gm->TargetList.push_back(gone->AddComponent<TargetPrefab>());
    scene->DestroyImmediate(gone);
    // After 6 of its 60 frames the tween is only about a tenth done, so it has room to move again
    // after the pause.
    qv::DOLocalMoveX(n, 10, 1).SetEase(qv::Ease::Linear);
    Frames(6);
    const float x = n->localPosition.x;
    gm->SetTargetListPause();
    EXPECT_TRUE(panel->TimePause);
    Frames(10);
    EXPECT_FLOAT_EQ(n->localPosition.x, x);

    // The cameras are switched off by hand to show that resuming turns them on again.
    gm->MainCamera->gameObject()->SetActive(false);
    gm->AimCamera->gameObject()->SetActive(false);
    gm->SetTargetListPlay();
    EXPECT_FALSE(panel->TimePause);
    EXPECT_TRUE(gm->MainCamera->gameObject()->activeSelf());
    EXPECT_TRUE(gm->AimCamera->gameObject()->activeSelf());
    Frames(3);
    EXPECT_GT(n->localPosition.x, x);
}

TEST_F(MatchTest, ResumeRedrawsTheWindOnlyInArrowStagesWithArrowsLeftAndNoTutorial) {
    struct Case {
        int type;
        int arrows;
        bool tutorial;
        bool redraw;
    };
    // Types 1 and 4 redraw; every other row changes one condition that must prevent it: no arrows
    // left, another stage type, or a tutorial on show.
    const std::vector<Case> cases = {{1, 3, false, true},  {4, 1, false, true},  {1, 0, false, false},
                                     {3, 3, false, false}, {5, 3, false, false}, {2, 3, false, false},
                                     {1, 3, true, false}};
    qv::Node* tutorial = scene->CreateNode("UITutorialPanel");
    gm->NowStageData.WindForce = 12;
    for (const Case& c : cases) {
        gm->NowStageData.StageType = c.type;
        panel->NowArrows = c.arrows;
        ui->Ga_UITutorialPanel = c.tutorial ? tutorial : nullptr;
        // A drawn power is never negative, and force 12 gives 33 to 35, so -1 surviving the call
        // means that no wind was drawn.
        player->SetWind(-1, 0);
        gm->SetTargetListPlay();
        EXPECT_EQ(player->WindPower != -1, c.redraw) << "type " << c.type << " arrows " << c.arrows;
    }
    // An inactive tutorial panel steers nothing.
    ui->Ga_UITutorialPanel = tutorial;
    // The pointer is still set here, so the check has to look at whether the panel is active, not
    // only at whether it exists.
    tutorial->SetActive(false);
    gm->NowStageData.StageType = 1;
    panel->NowArrows = 2;
    player->SetWind(-1, 0);
    gm->SetTargetListPlay();
    EXPECT_NE(player->WindPower, -1);
}

TEST_F(MatchTest, StageStartShowsThePlayerDisabledAndPutsTheCamerasInPlace) {
    // The camera and lens are moved off first, so the checks below fail if the stage start leaves
    // them alone.
    gm->MainCamera->gameObject()->localPosition = {3, 3, 3};
    gm->AimCameraEffect->lensShift = {0.2f, 0.1f};
    gm->NowStageData.StageType = 3;
    gm->NowStageData.StageID = 4;
    gm->GameStart_PVE();
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_TRUE(player->gameObject()->activeSelf());
    // The player is visible but does not run yet; no frame is stepped here, so this is the state
    // straight after the call.
    EXPECT_FALSE(player->enabled());
    EXPECT_EQ(gm->MainCamera->gameObject()->localPosition, qv::Vec3(0, 6.8f, 0));
    EXPECT_EQ(gm->AimCamera->gameObject()->localPosition, qv::Vec3(0, 0, 0.5f));
    EXPECT_EQ(gm->AimCameraEffect->lensShift, qv::Vec2(0, 0));
    EXPECT_FLOAT_EQ(gm->MainCamera->sensorSize.x, 36);
    EXPECT_TRUE(panel->TimePause);
    EXPECT_EQ(gm->ZombieNumber, 0);
}

TEST_F(MatchTest, ZombieFlyInHandsControlOverWhenTheScopeCameraLands) {
    gm->NowStageData.StageType = 2;
    gm->GameStart_PVE();
    qv::Node* cam = gm->MainCamera->gameObject();
    EXPECT_EQ(cam->position(), qv::Vec3(0, 1.1f, 133.5f));
    // The ready/go sequence of the panel enables the player at 3.5 s as well; the camera lands at 4.5 s.
    Frames(int(4.4f * 60));
    // 4.4 s is 264 frames, just short of the landing at frame 270 (4.5 s), so the camera must
    // still be under way.
    EXPECT_GT(glm::length(cam->position() - qv::Vec3(0, 6.8f, 0)), 1e-3);
    // Frame 272 is past the landing, with a small margin for rounding.
    Frames(8);
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(panel->TimePause);
    EXPECT_NEAR(glm::length(cam->position() - qv::Vec3(0, 6.8f, 0)), 0, 1e-4);
    EXPECT_NEAR(glm::length(gm->AimCamera->gameObject()->position() - qv::Vec3(0, 6.8f, 0.5f)), 0, 1e-4);
}

TEST_F(MatchTest, ScopeEffectMirrorsTheScopeLensOnlyWhileThePlayerIsEnabled) {
    gm->AimCamera->lensShift = {-0.3f, 0.1f};
    Frame();
    EXPECT_EQ(gm->AimCameraEffect->lensShift, qv::Vec2(-0.3f, 0.1f));
    // With the player disabled the new lens shift must not be copied, so the effect keeps the
    // values of the frame before.
    player->SetEnabled(false);
    gm->AimCamera->lensShift = {0.2f, 0.2f};
    Frame();
    EXPECT_EQ(gm->AimCameraEffect->lensShift, qv::Vec2(-0.3f, 0.1f));
}

TEST_F(MatchTest, F5UnlocksEveryStageOnlyWithTheDebugSwitch) {
    // Press and release go in separate frames, so the second call counts as a new key press.
    auto press = [this] {
        Frame({{qv::InputEvent::Key, {}, "F5"}});
        Frame({{qv::InputEvent::KeyUp, {}, "F5"}});
    };
    press();
    EXPECT_TRUE(SaveManager::_inst->playerData.ChallengeMissionData.empty());
    // This switch is static and outlives the scene; TearDown turns it off again for the next test.
    ConfigureManager::debugEnabled = true;
    press();
    const auto& missions = SaveManager::_inst->playerData.ChallengeMissionData;
    ASSERT_EQ(missions.size(), 299u);
    for (auto& [m, stars] : missions) EXPECT_EQ(stars, 3) << m;
}

} // namespace
