// The challenge map over the shipped map: building and dressing, presses, the info panel, the
// stage start for a life, the unlock walk and the next-mission paths, the go-to button.
#include "MenusFixture.h"

#include "Games/Player.h"
#include "Manager/DataManager.h"
#include "Tools/EventTriggerListener.h"
#include "ui/ScrollRect.h"

namespace {

// Stars for missions 1 to 4 in order. Every profile built from this list has mission 5, the first
// hard one, as its newest unpassed mission, which the numbers in the tests below rely on.
const std::vector<int> kFour = {3, 2, 3, 1};

// The same star count for missions 1 to n. The round brackets matter: they choose the
// count-and-value constructor, where braces would mean a list holding the two numbers.
std::vector<int> All(int n, int stars) { return std::vector<int>(size_t(n), stars); }

} // namespace

TEST_F(MenusTest, AFreshProfileBuildsTheMapAndStartsMissionOneAtOnce) {
    Start();
    const int n = UIChallengePanel::MissionCount();
    EXPECT_EQ(n, 300);
    EXPECT_EQ(map->Dic_BtnMission.size(), size_t(n) + 1); // every mission and the alias of the last
    // With all 300 missions passed the next one would be 301. This extra key makes that lookup
    // land on the last button instead of finding nothing.
    EXPECT_EQ(map->Dic_BtnMission.at(n + 1), map->Dic_BtnMission.at(n));
    std::vector<int32_t> fifth; // every fifth mission is hard
    for (int k = 5; k <= n; k += 5) fifth.push_back(k);
    EXPECT_EQ(map->Dic_HardMission, fifth);
    EXPECT_EQ(Look(1)->sprite, map->Sprtie_PointNewNormal);
    EXPECT_EQ(Number(1), "1");
    EXPECT_EQ(Look(2)->sprite, map->Sprtie_PointUnlockNormal);
    EXPECT_EQ(map->NowChooseMission, 1);
    EXPECT_EQ(gm->NowStageData.StageID, 1);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_FALSE(menu->gameObject()->activeSelf()); // and the map with it
    EXPECT_FALSE(Active(map->gameObject()));
    // The points were placeholders only.
    Frames(1);
    EXPECT_EQ(map->BtnMissionListParent->childCount(), 0);
    EXPECT_EQ(save->playerData.nowHP, 5); // the tutorial costs no life
}

TEST_F(MenusTest, TheMissionsClimbTheWholeMapWithoutCrowding) {
    Start();
    const int n = UIChallengePanel::MissionCount();
    // The point parent sits 250 units above the content's bottom; a button is 100 units across.
    EXPECT_LT(Button(1)->localPosition.y + 250, 600);
    // Adding 250 turns a button's y, measured from the point parent, into its height above the
    // content's bottom. The first mission must lie in the lowest 600 units and the last in the top
    // 600, so the climb uses the full height.
    EXPECT_GT(Button(n)->localPosition.y + 250, UIChallengePanel::max_y - 600);
    for (int k = 2; k <= n; ++k) {
        const qv::Vec3 a = Button(k - 1)->localPosition, b = Button(k)->localPosition;
        EXPECT_GT(b.y, a.y) << k;
        // The distance is taken between centres, so 100 units is exactly one button's width;
        // sideways steps count towards it as well as the climb.
        EXPECT_GE(glm::length(b - a), 100) << "missions " << k - 1 << " and " << k << " overlap";
        // The limit is 325: 375 units from the middle to the edge, less the 50 units of half a
        // button.
        EXPECT_LT(std::abs(b.x), 375 - 50) << k << " leaves the map";
    }
}

TEST_F(MenusTest, FourPassedMissionsDressTheMap) {
    Start(Played(kFour));
    EXPECT_FALSE(gm->OnceGameStart);
    EXPECT_TRUE(Active(map->ChallengeMap));
    // Slot 0 is a filler so that the index is the mission number. The rest repeats the stars of
    // kFour: mission 2 has two, mission 4 has one.
    const char* stars[] = {nullptr, "map_stars_3", "map_stars_2", "map_stars_3", "map_stars_1"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Look(k)->sprite, map->Sprtie_PointPassNormal);
        EXPECT_TRUE(Stars(k)->activeSelf());
        EXPECT_EQ(Stars(k)->GetComponent<qv::Image>()->sprite, stars[k]);
        EXPECT_EQ(Number(k), std::to_string(k));
    }
    // Mission 5 is both the first unpassed mission and a multiple of five, so it takes the hard
    // variant of the "new" sprite. It shows its number but has no stars yet.
    EXPECT_EQ(Look(5)->sprite, map->Sprtie_PointNewHard);
    EXPECT_EQ(Number(5), "5");
    EXPECT_FALSE(Stars(5)->activeSelf());
    // Everything past the newest mission is locked and hides its number and stars. Of these, 10,
    // 15 and 20 take the hard sprite.
    for (int k = 6; k <= 20; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Look(k)->sprite, k % 5 == 0 ? map->Sprtie_PointUnlockHard : map->Sprtie_PointUnlockNormal);
        EXPECT_EQ(Number(k), "");
        EXPECT_FALSE(Stars(k)->activeSelf());
    }
    const qv::Vec3 at = map->PlayerFace->position() - Button(5)->position();
    EXPECT_LT(glm::length(at), 1e-3f);
    // At rest the scroll offset is 300 minus the button's y, so a button at y 1000 gives -700. The
    // walk after an unlock scrolls without the 300.
    EXPECT_FLOAT_EQ(map->NowBtnPosY, 300 - Button(5)->localPosition.y);
    EXPECT_FLOAT_EQ(Content()->offsetMin().y, map->NowBtnPosY);
    // Scrolling has to move both edges together. If only offsetMin moved, the content would
    // stretch and this difference would no longer be max_y.
    EXPECT_FLOAT_EQ(Content()->offsetMax().y - Content()->offsetMin().y, UIChallengePanel::max_y);
    // The avatar draws above every button.
    EXPECT_EQ(map->PlayerFace->GetSiblingIndex(), map->BtnMissionParent->childCount() - 1);
}

TEST_F(MenusTest, EveryMissionPassedPutsTheAvatarOnTheLastThroughTheAlias) {
    const int n = 300; // the shipped campaign
    Start(Played(All(n, 2)));
    // The profile has to be ready before Start, so the count is written out above and checked
    // here. A campaign of another length stops the test before the loop asks for buttons that may
    // not exist.
    ASSERT_EQ(UIChallengePanel::MissionCount(), n);
    for (int k = 1; k <= n; ++k)
        EXPECT_EQ(Look(k)->sprite, k % 5 == 0 ? map->Sprtie_PointPassHard : map->Sprtie_PointPassNormal);
    EXPECT_LT(glm::length(map->PlayerFace->position() - Button(n)->position()), 1e-3f);
    EXPECT_FLOAT_EQ(map->NowBtnPosY, 300 - Button(n)->localPosition.y);
}

TEST_F(MenusTest, ALockedMissionOpensNothingAndTheNextOpensItsPanel) {
    Start(Played(kFour));
    // Empties the sounds collected during the start, so the next call returns only what the press
    // caused.
    TakeVoices();
    Press(7);
    EXPECT_FALSE(InfoOpen());
    // A locked mission still answers with the click sound; only the panel stays shut.
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效1"});
    Press(5);
    EXPECT_TRUE(InfoOpen());
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效1"});
    EXPECT_EQ(map->NowChooseMission, 5);
    EXPECT_EQ(map->SMD_TxtTitle->Shown(), "关卡 5");
    EXPECT_TRUE(map->Ga_Hard->activeSelf());
    EXPECT_FALSE(map->Ga_Normal->activeSelf());
    // The expected texts come from the stage data itself, so a change of star scores or coins does
    // not break this test.
    const StageData expect = *DataManager::_inst->ReadDataPrefab("5");
    EXPECT_EQ(gm->NowStageData.StageID, 5);
    EXPECT_EQ(map->SMD_TxtStar3->text, std::to_string(expect.Star3));
    EXPECT_EQ(map->SMD_TxtMoney1->text, std::to_string(expect.Star1Coin));
    // The rows come in after 0.3 s, one after another.
    EXPECT_EQ(map->SMD_GaStar1->alpha, 0);
    // Long enough for the 0.3 s wait and all three staggered entrances. Alpha 1 and y -50 are
    // where each row comes to rest.
    Seconds(1.1f);
    for (qv::CanvasGroup* g : {map->SMD_GaStar1.get(), map->SMD_GaStar2.get(), map->SMD_GaStar3.get()}) {
        EXPECT_NEAR(g->alpha, 1, 1e-3);
        EXPECT_NEAR(g->gameObject()->localPosition.y, -50, 1e-3);
    }
    // Close through its own listener.
    EventTriggerListener::Get(map->SMD_BtnClose)->OnPointerClick({0, 0});
    EXPECT_FALSE(InfoOpen());
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效3"});
}

// The arguments after the stage type are arrows, then seconds. Types 1 and 4 name the arrows, 3
// and 5 the seconds, and 2 uses neither; the type 5 call passes 3 arrows as well and the text
// leaves them out.
TEST_F(MenusTest, GoalTextsByStageType) {
    EXPECT_EQ(UIChallengePanel::GoalText(1, 7, 0), "达到目标分数，限用 7 箭");
    EXPECT_EQ(UIChallengePanel::GoalText(2, 0, 0), "猎杀僵尸!");
    EXPECT_EQ(UIChallengePanel::GoalText(3, 0, 40), "在 40 秒内达到目标分数");
    EXPECT_EQ(UIChallengePanel::GoalText(4, 6, 0), "达到目标分数，限用 6 箭");
    EXPECT_EQ(UIChallengePanel::GoalText(5, 3, 30), "在 30 秒内达到目标分数");
    // Through the panel: mission 14 is an animal stage of six arrows, and says six.
    Start(Played(All(13, 3)));
    // Thirteen passed missions make 14 the next one, so the press opens its panel. The two asserts
    // that follow pin the stage data, since the text check means little if the stage is of another
    // type.
    Press(14);
    ASSERT_EQ(gm->NowStageData.StageType, 4);
    ASSERT_EQ(gm->NowStageData.ArrowNumber, 6);
    qv::Node* msg = map->Ga_Hard->parent()->Find("Txt_Message");
    EXPECT_EQ(msg->GetComponent<qv::Text>()->Shown(), "达到目标分数，限用 6 箭");
}

TEST_F(MenusTest, PlaySpendsALifeAndFadesIntoTheStage) {
    Start(Played(kFour));
    Press(5);
    TakeVoices();
    EventTriggerListener::Get(map->SMD_BtnPlay)->OnPointerClick({0, 0});
    EXPECT_FALSE(InfoOpen());
    EXPECT_EQ(save->playerData.nowHP, 4);
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效1"});
    qv::Image* white = menu->WhitePanel;
    EXPECT_TRUE(white->gameObject()->activeSelf());
    EXPECT_FALSE(gm->OnceGameStart);
    // Just past one second the stage has begun and the menu is gone while the white is still more
    // than half opaque. After 2.1 s more, 3.15 s in all, the white is hidden.
    Seconds(1.05f);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_EQ(gm->NowStageData.StageID, 5);
    EXPECT_FALSE(menu->gameObject()->activeSelf());
    // The fade lives beside the menu, so the stage is seen coming in.
    EXPECT_TRUE(Active(white->gameObject()));
    EXPECT_GT(white->color.a, 0.5f);
    Seconds(2.1f);
    EXPECT_FALSE(white->gameObject()->activeSelf());
}

TEST_F(MenusTest, PlayWithNoLivesStartsNothingAndSpendsNothing) {
    Profile p = Played(kFour);
    p.ints["NowHP"] = 0;
    // Goes with the empty lives. If this stamp brought a life back during the test, the check for
    // 0 lives below would fail.
    p.texts["HPRecoveTime"] = "2026-03-01 11:59:00";
    Start(p);
    Press(5);
    map->SMD_BtnClick(map->SMD_BtnPlay);
    // Longer than the second or so that a real start takes in the test above, so a late start
    // would be caught too.
    Seconds(1.5f);
    EXPECT_EQ(save->playerData.nowHP, 0);
    EXPECT_FALSE(gm->OnceGameStart);
    EXPECT_FALSE(InfoOpen());
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    // The player need not exist here; if it does, it must not be running.
    if (gm->player) {
        EXPECT_FALSE(gm->player->enabled());
    }
}

// The win has to be recorded before the next button asks what is unlocked. The button then only
// notes that a walk is due, the refresh starts it, and the panel for mission 6 opens once the walk
// and its effect have played.
TEST_F(MenusTest, AFirstWinOfMissionFiveThenNextWalksToSixAndOpensIt) {
    Start(Played(kFour));
    Press(5);
    map->SMD_BtnClick(map->SMD_BtnPlay);
    Seconds(1.1f);
    ASSERT_TRUE(gm->OnceGameStart);
    // What the results do on a win and the next button.
    save->ChallengeMissionDataChange(5, 2);
    // Starting the stage hid the menu and the map with it, so it is switched on again before the
    // map is used.
    menu->gameObject()->SetActive(true);
    map->OpenNextMissionDataPanelBegin();
    // A newly unlocked mission leaves the panel closed and raises this flag. The replay tests
    // below take the other path, where the panel opens within the call and the flag stays down.
    EXPECT_TRUE(map->GotoNext);
    EXPECT_FALSE(InfoOpen());
    TakeVoices();
    map->RefreshMissionBtn(0);
    EXPECT_EQ(Look(5)->sprite, map->Sprtie_PointPassHard);
    EXPECT_FLOAT_EQ(map->NowBtnPosY, -Button(6)->localPosition.y);
    EXPECT_FLOAT_EQ(Content()->offsetMin().y, map->NowBtnPosY); // the map scrolled
    // The button is already the target of the scroll but keeps its locked look, without a number,
    // until the walk is over.
    EXPECT_EQ(Number(6), "");
    const qv::Vec3 from = map->PlayerFace->localPosition;
    Seconds(0.15f);
    EXPECT_LT(glm::length(map->PlayerFace->localPosition - from), 1e-3f); // waits 0.2 s
    // Now 1.25 s after the refresh. The avatar has arrived, and the unlock effect with its own
    // number stands in for the button's image, which is switched off meanwhile.
    Seconds(1.1f);
    EXPECT_LT(glm::length(map->PlayerFace->localPosition - Button(6)->localPosition), 1e-3f);
    EXPECT_FALSE(Look(6)->enabled());
    qv::Node* effect = Button(6)->Find("JD_huang");
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->Find("Button/Text")->GetComponent<qv::Text>()->text, "6");
    const auto heard = TakeVoices(); // the stage behind plays its own sounds too
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "新关卡解锁"), 1);
    EXPECT_FALSE(InfoOpen());
    // About 2.05 s after the refresh the panel opens by itself. The flag is cleared, and the
    // button's image is back with the "new" sprite and its number.
    Seconds(0.8f);
    EXPECT_TRUE(InfoOpen());
    EXPECT_EQ(map->NowChooseMission, 6);
    EXPECT_EQ(map->SMD_TxtTitle->Shown(), "关卡 6");
    EXPECT_FALSE(map->GotoNext);
    EXPECT_TRUE(Look(6)->enabled());
    EXPECT_EQ(Look(6)->sprite, map->Sprtie_PointNewNormal);
    EXPECT_EQ(Number(6), "6");
    Seconds(1.5f);
    EXPECT_FALSE(Button(6)->Find("JD_huang")); // gone after 2 s
}

TEST_F(MenusTest, ReplayingMissionTwoThenNextOpensThreeAtOnce) {
    Start(Played(kFour));
    Press(2);
    // Opening and closing the panel leaves 2 as the chosen mission, as if it had been played. The
    // next one, 3, is already passed, so nothing is unlocked.
    map->SMD_BtnClick(map->SMD_BtnClose);
    save->ChallengeMissionDataChange(2, 3);
    map->OpenNextMissionDataPanelBegin();
    EXPECT_TRUE(InfoOpen());
    EXPECT_EQ(map->NowChooseMission, 3);
    EXPECT_FALSE(map->GotoNext);
    const qv::Vec3 at = map->PlayerFace->localPosition;
    map->RefreshMissionBtn(0);
    // Longer than the 1.25 s in which the avatar reached mission 6 above, so a walk started by
    // mistake would show in the position.
    Seconds(2);
    EXPECT_LT(glm::length(map->PlayerFace->localPosition - at), 1e-3f); // nothing walks
    EXPECT_EQ(Look(5)->sprite, map->Sprtie_PointNewHard);
}

// Replaying the newest passed mission: nothing unlocks, so no walk; next opens the one after.
TEST_F(MenusTest, ReplayingTheLastPassedMissionThenNextOpensTheFirstUnpassedOne) {
    Start(Played(kFour));
    Press(4);
    map->SMD_BtnClick(map->SMD_BtnClose);
    // Mission 4 goes from one star to three, but it was passed before. Mission 5 was therefore
    // open already, and there is no unlock to animate.
    save->ChallengeMissionDataChange(4, 3);
    map->OpenNextMissionDataPanelBegin();
    EXPECT_TRUE(InfoOpen());
    EXPECT_EQ(map->NowChooseMission, 5);
    EXPECT_FALSE(map->GotoNext);
}

TEST_F(MenusTest, AFailedNextMissionReDressesWithoutAnimation) {
    Start(Played(kFour));
    Press(5);
    map->RefreshMissionBtn(0); // a loss: nothing passed
    EXPECT_FALSE(map->FirstShowBtnMission);
    // The number is there straight after the refresh, with no frame run; during an unlock walk it
    // would still be blank.
    EXPECT_EQ(Number(5), "5");
    EXPECT_EQ(Look(5)->sprite, map->Sprtie_PointNewHard);
}

TEST_F(MenusTest, TheGoToButtonShowsSixHundredUnitsAwayFromTheCurrentMission) {
    Start(Played(kFour));
    qv::Node* go = menu->BtnGotoNowStage;
    Frames(1);
    EXPECT_TRUE(go->activeSelf());
    // The button is hidden by its scale and stays active, so activeSelf alone does not tell
    // whether the player sees it.
    EXPECT_EQ(go->localScale.x, 0);
    // The limit itself counts as away: 599 hides the button and 600 shows it, in either direction.
    for (float away : {599.0f, 600.0f, -600.0f, 0.0f}) {
        SCOPED_TRACE(away);
        Content()->SetOffsetMin({0, map->NowBtnPosY - away});
        Frames(1);
        EXPECT_EQ(go->localScale.x, std::abs(away) >= 600 ? 1 : 0);
    }
    Content()->SetOffsetMin({0, map->NowBtnPosY - 2000});
    menu->BtnClick_GotoNowStage(go);
    // The jump is complete within the call. The scroll view must come out of it enabled and with
    // its deceleration rate in place, or the player could not drag the map as before.
    EXPECT_FLOAT_EQ(Content()->offsetMin().y, map->NowBtnPosY);
    qv::Node* sv = map->MapScrollView();
    ASSERT_TRUE(sv);
    EXPECT_TRUE(sv->GetComponent<qv::ScrollRect>()->enabled());
    EXPECT_FLOAT_EQ(sv->GetComponent<qv::ScrollRect>()->decelerationRate, 0.135f);
}

TEST_F(MenusTest, TheMapHidesTheThreeDCamerasWhileItShows) {
    Start(Played(kFour));
    ASSERT_TRUE(gm->MainCamera);
    // Switched on by hand so that the next frame has something to switch off; otherwise the check
    // could pass on a camera that was off all along.
    gm->MainCamera->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(gm->MainCamera->gameObject()->activeSelf());
    if (gm->AimCamera) {
        EXPECT_FALSE(gm->AimCamera->gameObject()->activeSelf());
    }
}
