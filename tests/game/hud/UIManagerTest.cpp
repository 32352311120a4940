// The interface root: title, ready/go, banners, the hit flash, the coin rain, the waiting overlay,
// the flash's sorting order, the tall-screen flag and the debug panel.
#include "HudFixture.h"

#include "Games/Arrow.h"
#include "UI/UISupplePanel.h"

namespace {

using Lines = std::vector<std::string>;

// Counts direct children only. Nodes already marked for destruction are left out, because they can
// still hang in the tree when the count is taken.
int CountChildren(qv::Node* n, const std::string& name) {
    int c = 0;
    for (int i = 0; i < n->childCount(); ++i)
        c += n->GetChild(i)->name == name && !n->GetChild(i)->IsMarkedForDestroy();
    return c;
}

TEST_F(HudTest, TallScreenIsMoreThanOnePointNineTimesTheWidth) {
    EXPECT_TRUE(UIManager::TallScreen(1080, 2160));
    // 1080 x 1.9 = 2052, so the comparison has to be strict. The 960 / 540 below is about 1.78.
    EXPECT_FALSE(UIManager::TallScreen(1080, 2052)); // exactly 1.9
    EXPECT_FALSE(UIManager::TallScreen(540, 960));
    EXPECT_FALSE(ui->Is_TallScreen); // read from the 540 x 960 screen at start-up
}

TEST_F(HudTest, TitleLeavesOnATapOrByItselfAfterASecond) {
    EXPECT_TRUE(ui->GaGameTitle->activeSelf());
    // Drops anything played during start-up, so the list after the click holds the click's sound
    // alone.
    TakeVoices();
    Click(ui->GaGameTitle->Find("ImgBG"));
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效1"});
    Seconds(1 + 0.25f + 1.05f);
    EXPECT_FALSE(ui->GaGameTitle->activeSelf());
    // The flash outlives the title and needs this further second to fade and hide.
    Seconds(1.05f);
    EXPECT_FALSE(ui->ImgFlash->gameObject()->activeSelf());
    EXPECT_FALSE(ui->BtnGM->activeSelf()); // not a --debug run
}

TEST_F(HudTest, ReadyGoReleasesTheClockAtThreeAndAHalfSecondsAndEffectsLastFiveSeconds) {
    // The title and its flash run on their own timers, and letting them finish keeps them out of
    // the sounds and nodes checked below.
    Seconds(3); // the title's flash is done
    TakeVoices();
    Start(1, 5, 10, 20, 30);
    Seconds(1.05f);
    EXPECT_EQ(TakeVoices(), Lines{"人声_ready"});
    EXPECT_EQ(CountChildren(uiRoot, "ready_go"), 1);
    // 1.05 + 2.4 = 3.45 s, the last moment at which the clock must still be held. The next 0.1 s
    // crosses 3.5 s.
    Seconds(2.4f);
    EXPECT_TRUE(panel->TimePause);
    Seconds(0.1f);
    EXPECT_FALSE(panel->TimePause);
    EXPECT_EQ(TakeVoices(), Lines{"人声_go"});
    // Reaches 6.05 s. The effect was present by 1.05 s, so its five seconds are over.
    Seconds(2.5f);
    EXPECT_EQ(CountChildren(uiRoot, "ready_go"), 0); // 5 s after it appeared
}

TEST_F(HudTest, EndBannersByMessage) {
    struct Case {
        const char* message;
        const char* effect;
        Lines sounds;
    };
    // The last row has no effect and no sound: an unlisted message must show nothing at all.
    for (const Case& c : std::vector<Case>{{"FINISH", "finish", {"人声_finish"}},
                                           {"TIME UP", "time_up", {"人声_finish"}},
                                           {"YOU ARE DEAD", "youareDead", {}},
                                           {"FAILED", nullptr, {}}}) {
        SCOPED_TRACE(c.message);
        TakeVoices();
        ui->FMP_ShowResult(c.message);
        EXPECT_EQ(TakeVoices(), c.sounds);
        // Every banner is counted, not just the expected one, so a wrong or extra one fails too.
        // The null test comes first because a std::string cannot be compared with a null pointer.
        for (const char* e : {"finish", "time_up", "youareDead"})
            EXPECT_EQ(CountChildren(uiRoot, e), c.effect && std::string(e) == c.effect ? 1 : 0) << e;
        // 4.9 s and then 5.1 s bracket the five-second life. Running past it also clears the
        // banner before the next case counts again.
        Seconds(4.9f);
        EXPECT_EQ(CountChildren(uiRoot, c.effect ? c.effect : "finish"), c.effect ? 1 : 0);
        Seconds(0.2f);
        EXPECT_EQ(CountChildren(uiRoot, c.effect ? c.effect : "finish"), 0);
    }
}

TEST_F(HudTest, HitFlashHoldsTheArrowOnlyWhileAStageRuns) {
    auto* arrow = scene->CreateNode("Arrow")->AddComponent<Arrow>();
    // With its own update off, the arrow's pause flag can change only through the flash.
    arrow->SetEnabled(false);
    // The title uses the same flash image, so it must be finished before colour and visibility are
    // checked.
    Seconds(3);
    ui->Flash(arrow); // no stage yet
    EXPECT_FALSE(arrow->pause);
    gm->OnceGameStart = true;
    ui->Flash(arrow);
    EXPECT_TRUE(arrow->pause);
    EXPECT_NEAR(ui->ImgFlash->color.a, 0.35f, 1e-6);
    EXPECT_TRUE(ui->ImgFlash->gameObject()->activeSelf());
    // The frames bracket the hold: still paused after four, released by the sixth.
    Frames(4); // 0.067 s
    EXPECT_TRUE(arrow->pause);
    Frames(2); // 0.1 s
    EXPECT_FALSE(arrow->pause);
    EXPECT_EQ(ui->ImgFlash->color.a, 0);
    EXPECT_TRUE(ui->ImgFlash->gameObject()->activeSelf()); // stays, transparent
}

TEST_F(HudTest, FlashSortsBelowAnOpenPopup) {
    qv::Canvas* canvas = ui->ImgFlash->gameObject()->GetComponent<qv::Canvas>();
    ASSERT_TRUE(canvas);
    Frames(1);
    EXPECT_EQ(canvas->sortingOrder, 110);
    qv::Node* popup = scene->CreateNode("UISupplePanel", uiRoot->Find("PopupHost"));
    auto* supple = popup->AddComponent<UISupplePanel>();
    supple->This_Ga = scene->CreateNode("This_Ga", popup);
    // The order follows the popup on the next frame, not at the moment the popup is added.
    Frames(1);
    EXPECT_EQ(canvas->sortingOrder, 0);
    // Only the inner node is switched off while the panel's own node stays active, so it is
    // This_Ga that decides whether the popup counts as open.
    supple->This_Ga->SetActive(false);
    Frames(1);
    EXPECT_EQ(canvas->sortingOrder, 110);
}

TEST_F(HudTest, CoinRainComesWhenTheMoneyGrowsAndLeavesAfterTwoSeconds) {
    ASSERT_TRUE(ui->Coineff == nullptr); // the fixture has no builder: give it the template
    ui->Coineff = assets->Template("CoinRain", scene.get());
    TakeVoices();
    // The rain is expected straight away, with no frame in between, so it must be started by the
    // money change itself.
    save->SetPlayerMoney(save->playerData.PlayerMoney + 5);
    EXPECT_EQ(CountChildren(uiRoot, "CoinRain"), 1);
    Seconds(0.35f);
    EXPECT_EQ(TakeVoices(), Lines{"金币雨的特效"});
    // 0.35 + 1.7 = 2.05 s, just past the rain's two seconds.
    Seconds(1.7f);
    EXPECT_EQ(CountChildren(uiRoot, "CoinRain"), 0);
    save->SetPlayerMoney(save->playerData.PlayerMoney - 1);
    EXPECT_EQ(CountChildren(uiRoot, "CoinRain"), 0);
}

TEST_F(HudTest, WaitingOverlayHidesItselfAfterFifteenSeconds) {
    ui->SetWaitingPanel(true);
    EXPECT_TRUE(ui->GaWaitingPanel->activeSelf());
    // 14.9 s and then 15.1 s bracket the limit, so both hiding too early and hiding too late fail.
    Seconds(14.9f);
    EXPECT_TRUE(ui->GaWaitingPanel->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(ui->GaWaitingPanel->activeSelf());
}

TEST_F(HudTest, DebugPanelSwitchesAndGrants) {
    Seconds(2.5f);              // the title has gone
    ui->BtnGM->SetActive(true); // as a --debug run shows it
    Click(ui->BtnGM);
    EXPECT_TRUE(ui->GMPanel->activeSelf());
    Click(ui->BtnDoubleScore);
    EXPECT_TRUE(ui->GM_DoubleScore);
    EXPECT_TRUE(ui->ChooseDoubleScore->activeSelf());
    EXPECT_FALSE(ui->ChooseInfinite->activeSelf());
    // Calls the handler directly for the second press; the same button turns the switch off again.
    ui->GM_BtnClick(ui->BtnDoubleScore);
    EXPECT_FALSE(ui->GM_DoubleScore);
    EXPECT_FALSE(ui->ChooseDoubleScore->activeSelf());

    struct Case {
        int before, after;
    };
    // Doubling zero would leave zero, so an empty balance becomes 1 instead, while 3 becomes 6.
    for (Case c : std::vector<Case>{{0, 1}, {3, 6}}) {
        save->SetPlayerMoney(c.before);
        ui->GM_BtnClick(ui->BtnDoubleCoin);
        EXPECT_EQ(save->playerData.PlayerMoney, c.after);
        save->SetPlayerDiamond(c.before);
        ui->GM_BtnClick(ui->BtnDoubleDiamond);
        EXPECT_EQ(save->playerData.PlayerDiamond, c.after);
        // Lives are set through a change, so the difference from the current count gives exactly
        // `before`.
        save->playerData.NowHP(c.before - save->playerData.nowHP);
        ui->GM_BtnClick(ui->BtnDoubleLive);
        EXPECT_EQ(save->playerData.nowHP, c.after);
    }
    // Twice this is 4,000,000,000, beyond a 32-bit int, so the doubling has to be capped rather
    // than wrap to a negative balance.
    save->SetPlayerMoney(2000000000);
    ui->GM_BtnClick(ui->BtnDoubleCoin);
    EXPECT_EQ(save->playerData.PlayerMoney, 2147483647); // held at the most a profile can hold
    Click(ui->BtnGMClose);
    EXPECT_FALSE(ui->GMPanel->activeSelf());
}

TEST_F(HudTest, WatchVideoAnswersSoundDifferently) {
    TakeVoices();
    ui->ChooseWatchVideo(true);
    ui->ChooseWatchVideo(false);
    EXPECT_EQ(TakeVoices(), (Lines{"按钮音效2", "按钮音效3"}));
}

} // namespace
