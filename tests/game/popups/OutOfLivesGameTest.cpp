// The out-of-lives popup in the whole game: its video's life is spent at once on the stage the
// player wanted, from the map's mission panel or from the failed panel's retry.
#include "ADS/AdsMananger.h"
#include "UI/UINoLivePanel.h"
#include "UI/UIPVEFightPanel.h"
#include "game/menus/MenusFixture.h"

namespace {

class OutOfLivesGameTest : public MenusTest {
protected:
    bool NoLiveOpen() const { return UINoLivePanel::_inst && Active(UINoLivePanel::_inst->This_Ga); }
    // What the network does when the video has been watched to the end.
    static void PayVideo() { AdsMananger::Instance->HandleRewardedAdReward(); }
    static void WatchTheVideo() { UINoLivePanel::_inst->BtnClick(UINoLivePanel::_inst->BtnWatchVideo); }
};

TEST_F(OutOfLivesGameTest, FromTheMapTheVideosLifeStartsTheChosenMission) {
    Profile p = Played({3, 3, 3, 3});
    p.ints["NowHP"] = 0;
    p.texts["HPRecoveTime"] = "2026-03-01 11:59:00";
    Start(p);
    Press(5);
    map->SMD_BtnClick(map->SMD_BtnPlay);
    ASSERT_TRUE(NoLiveOpen());
    WatchTheVideo();
    Seconds(0.5f);
    EXPECT_TRUE(NoLiveOpen()) << "until the video pays";
    EXPECT_FALSE(gm->OnceGameStart);

    PayVideo();
    EXPECT_FALSE(NoLiveOpen());
    EXPECT_EQ(save->playerData.nowHP, 0) << "the new life is spent on the stage";
    Seconds(1.1f);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_EQ(gm->NowStageData.StageID, 5);
}

TEST_F(OutOfLivesGameTest, FromTheFailedPanelsRetryTheVideosLifeRestartsTheSameMission) {
    Profile p = Played({3, 3, 3, 3});
    p.ints["NowHP"] = 1;
    p.texts["HPRecoveTime"] = "2026-03-01 11:59:00";
    Start(p);
    Press(2);
    map->SMD_BtnClick(map->SMD_BtnPlay);
    Seconds(5);
    ASSERT_TRUE(gm->OnceGameStart);
    ASSERT_EQ(save->playerData.nowHP, 0);
    UIPVEFightPanel* panel = UIPVEFightPanel::_inst;
    panel->WV_BtnClick(panel->WV_Btn_Leave); // leave from the pause: a failed stage
    Seconds(3.5f);
    ASSERT_TRUE(Active(panel->FailedPanel));

    panel->ResultBtnClick(panel->BtnFP_Retry);
    ASSERT_TRUE(NoLiveOpen()) << "no life to retry with";
    EXPECT_FALSE(gm->OnceGameStart);
    WatchTheVideo();
    PayVideo();
    EXPECT_FALSE(NoLiveOpen());
    EXPECT_EQ(save->playerData.nowHP, 0);
    Seconds(1.1f);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_EQ(gm->NowStageData.StageID, 2);
}

} // namespace
