// The end of a stage and the result panels: once per stage, the fade, the payout and the buttons.
#include "HudFixture.h"
#include "ui/Strings.h"

namespace {

using Lines = std::vector<std::string>;

// Missions 1..3 recorded, so mission 4 may be written; lives one below the cap.
void Progress(SaveManager* save, int lives) {
    // Each mission gets one star, so a test that later expects mission 2 or 4 to hold something
    // else can tell a new write from this one.
    for (int m = 1; m <= 3; ++m) save->ChallengeMissionDataChange(m, 1);
    // NowHP takes a change, not a total, so passing the difference lands on exactly `lives`: from
    // 5 with 4 wanted it passes -1.
    save->playerData.NowHP(lives - save->playerData.nowHP);
}

TEST_F(HudTest, SuccessOnStageFourPaysTheRowsSecondAmountReturnsALifeAndRecordsTheStars) {
    Progress(save, 4);
    const int money = save->playerData.PlayerMoney;
    // Stage type 1 with a single arrow, thresholds 10, 20 and 30, no time limit, mission 4.
    Start(1, 1, 10, 20, 30, 0, 4);
    Seconds(4);
    // 25 lies between 20 and 30, hence two stars. Being the only arrow, it also lets the shot-end
    // check finish the stage.
    panel->GetScore(25); // two stars, last arrow
    EXPECT_EQ(panel->ResultStar, 2);
    // The score popup takes 0.35 + 1 + 0.35 = 1.7 s to leave and the check waits for it, so 1.75 s
    // is just past the end of the stage but well before the results open.
    Seconds(1.75f);
    ASSERT_FALSE(gm->OnceGameStart);
    EXPECT_FALSE(Active(panel->ResultPanel));
    Seconds(3.15f); // 0.1 + 1 + 2 s of fade
    EXPECT_TRUE(Active(panel->SuccessPanel));
    EXPECT_FALSE(Active(panel->FailedPanel));
    EXPECT_EQ(panel->NewGetCoin, 45); // 45.7 truncated
    EXPECT_EQ(save->playerData.PlayerMoney, money + 45);
    // Four lives were set up and success gives one back.
    EXPECT_EQ(save->playerData.nowHP, 5);
    EXPECT_EQ(save->playerData.ChallengeMissionData.at(4), 2);
    EXPECT_EQ(panel->TxtSP_MissionName->Shown(), "关卡4");
    EXPECT_EQ(panel->TxtSP_Score->text, "25");
    EXPECT_EQ(panel->TxtSP_Money->text, "45");
    EXPECT_EQ(panel->ImgSP_Star->sprite, panel->Sprite_Star2);
    EXPECT_FALSE(Active(panel->BtnSP_Video)); // no advert loaded
    Seconds(0.9f);
    ASSERT_TRUE(panel->CoinEffect());
    EXPECT_EQ(panel->CoinEffect()->name, "JS_Gold");

    // The video's reward pays the same again and shows the doubled figure.
    panel->WatchVideoToGetDoubleMoney();
    // The first 45 was paid when the results opened, so the reward adds only a second 45.
    // NewGetCoin keeps the single amount, and the label alone shows twice it.
    EXPECT_EQ(save->playerData.PlayerMoney, money + 90);
    EXPECT_EQ(panel->TxtSP_Money->text, "90");
    EXPECT_EQ(panel->NewGetCoin, 45);
}

// The three calls cover a second trigger in the same frame and a third during the fade, and
// neither may open another result or replace the first message.
TEST_F(HudTest, TwoEndTriggersProduceOneResult) {
    qv::LogCapture log;
    Start(3, 0, 10, 20, 30, 60);
    Seconds(4);
    // Points and stars are set directly because a shot through GetScore could start an end of its
    // own and blur which trigger counted.
    panel->NowPoint = 12;
    panel->ResultStar = 1;
    panel->GameEnd("FINISH");
    panel->GameEnd("TIME UP");
    Seconds(0.2f);
    panel->GameEnd("YOU ARE DEAD");
    Seconds(3.5f);
    int ends = 0;
    // rfind with position 0 matches only at the start of the message, and the bool it yields adds
    // 0 or 1 to the count.
    for (const std::string& m : log.messages) ends += m.rfind("showMessage:", 0) == 0;
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(log.Contains("showMessage:FINISH"));
    EXPECT_TRUE(Active(panel->SuccessPanel));
    EXPECT_EQ(panel->NewGetCoin, 10);
}

TEST_F(HudTest, LeavingWithTwoStarsShowsTheFailedPanelAndWritesNothing) {
    Progress(save, 4);
    const int money = save->playerData.PlayerMoney;
    // Mission 2 already holds one star from Progress, so a wrongly recorded two-star result would
    // be visible at the end of the test.
    Start(1, 5, 10, 20, 30, 0, 2);
    Seconds(4);
    panel->GetScore(22);
    // Two seconds outlast the popup and its shot-end check. With four arrows left and 22 below the
    // top threshold of 30, the stage is still running when the player leaves.
    Seconds(2);
    ASSERT_EQ(panel->ResultStar, 2);
    panel->ResultStar = 0; // what leaving from the pause panel does
    panel->GameEnd("FINISH");
    Seconds(3.2f);
    EXPECT_TRUE(Active(panel->FailedPanel));
    EXPECT_FALSE(Active(panel->SuccessPanel));
    EXPECT_EQ(panel->TxtFP_Score->text, "22");
    EXPECT_EQ(panel->FP_TxtStar2->text, "20");
    EXPECT_EQ(panel->FP_TxtMoney3->text, "36");
    EXPECT_EQ(panel->FP_GaStar1->alpha, 0); // the boxes come in after 0.3 s
    Seconds(1.1f);
    for (qv::CanvasGroup* g : {panel->FP_GaStar1.get(), panel->FP_GaStar2.get(), panel->FP_GaStar3.get()}) {
        EXPECT_NEAR(g->alpha, 1, 1e-3);
        EXPECT_NEAR(g->gameObject()->localPosition.y, -105, 1e-3);
    }
    EXPECT_EQ(save->playerData.PlayerMoney, money);
    EXPECT_EQ(save->playerData.nowHP, 4);
    // Still the star from Progress: neither the two stars earned nor the zero set on leaving
    // reached the profile.
    EXPECT_EQ(save->playerData.ChallengeMissionData.at(2), 1);
}

TEST_F(HudTest, AZombieDeathFadesThroughDarkRedAndAnyOtherEndThroughBlack) {
    qv::Image* fade = UIMainMenuPanel::_inst->WhitePanel;
    for (bool dead : {true, false}) {
        SCOPED_TRACE(dead);
        Start(2, 0, 1, 2, 3);
        Seconds(4);
        // State and message are switched together so that each pass looks like a real end of its
        // kind.
        gm->_GameZombieState = dead ? GameZombieState::Dead : GameZombieState::Clear;
        panel->GameEnd(dead ? "YOU ARE DEAD" : "FINISH");
        // Partway through the fade, when the panel is already tinted but the results are not yet
        // open.
        Seconds(1.5f);
        EXPECT_TRUE(fade->gameObject()->activeSelf());
        EXPECT_NEAR(fade->color.r, dead ? 0.5f : 0.0f, 1e-4);
        EXPECT_GT(fade->color.a, 0);
        Seconds(4);
        EXPECT_FALSE(fade->gameObject()->activeSelf()); // cleared and hidden after the results opened
        // Closes the results by the menu button so the second pass starts its stage from a closed
        // panel.
        panel->ResultBtnClick(panel->BtnFP_Menu);
    }
}

TEST_F(HudTest, ResultButtonsCloseTheResultsAndRequestAnInterstitial) {
    Start(1, 1, 10, 20, 30);
    Seconds(4);
    // No shot was scored, so the stage ends with zero stars and must open the failed panel.
    panel->GameEnd("FINISH"); // no stars
    Seconds(3.2f);
    ASSERT_TRUE(Active(panel->FailedPanel));
    // Empties the recorded sounds, so the next read holds only what the click itself played.
    TakeVoices();
    Click(panel->BtnFP_Close);
    EXPECT_EQ(TakeVoices(), Lines{"按钮音效3"});
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_FALSE(Active(panel->ResultPanel));
    EXPECT_FALSE(panel->FailedPanel->activeSelf());

    // Retry with no lives leaves the stage where it is (no challenge map here to restart it).
    Start(1, 1, 10, 20, 30);
    Seconds(4);
    panel->GameEnd("FINISH");
    Seconds(3.2f);
    // Adding the negated count brings the lives to exactly zero, whatever the earlier ends left.
    save->playerData.NowHP(-save->playerData.nowHP);
    TakeVoices();
    Click(panel->BtnFP_Retry);
    EXPECT_EQ(TakeVoices(), Lines{"按钮音效1"});
    EXPECT_FALSE(gm->OnceGameStart);
}

TEST_F(HudTest, RunEndsWithTheShortSequenceAndNoBanner) {
    qv::LogCapture log;
    Start(2, 0, 1, 2, 3);
    Seconds(4);
    panel->ResultStar = 0;
    panel->GameEnd("RUN");
    EXPECT_FALSE(panel->BtnReturnMenu->activeSelf());
    // The results must open between 2.95 and 3.05 s here, a little sooner than the 3.1 s of the
    // ends that show a banner.
    Seconds(2.95f);
    EXPECT_FALSE(Active(panel->ResultPanel));
    Seconds(0.1f);
    EXPECT_TRUE(Active(panel->FailedPanel));
    EXPECT_FALSE(log.Contains("showMessage:"));
}

} // namespace

// The stage HUD, its score popup and the results read wholly in English when English is chosen.
namespace {
// Switches the language for one test. The destructor puts it back even when an ASSERT leaves the
// test early, so later tests still read the Chinese texts they expect.
struct English {
    English() {
        std::vector<std::string> problems;
        // The outcome is kept in `ok` for the test to assert on, since a failed load would
        // otherwise show up only as leftover Chinese text.
        ok = qv::Strings::Load(std::string(QUELVAR_SOURCE_DIR) + "/content/i18n", problems);
        qv::Strings::SetLanguage("en");
    }
    ~English() { qv::Strings::Reset(); }
    bool ok = false;
};

// Active texts below n that still hold Han characters, as "node: text".
void Chinese(const qv::Node* n, std::vector<std::string>& out) {
    // A hidden node hides its whole subtree, so the walk stops here and closed panels are not
    // reported.
    if (!n->activeInHierarchy()) return;
    if (const auto* t = n->GetComponent<qv::Text>(); t && t->enabled()) {
        const std::string s = t->Shown();
        // Looks for UTF-8 lead bytes: common Han characters start with 0xE4 to 0xE9, such as 箭 (E7
        // AE AD), while ∞ starts with 0xE2 and passes. Continuation bytes stay below 0xC0 and
        // cannot match. The cast is needed because a signed char would make these bytes negative.
        if (std::any_of(s.begin(), s.end(),
                        [](char c) { return (unsigned char)c >= 0xE3 && (unsigned char)c <= 0xE9; }))
            out.push_back(n->name + ": " + s);
    }
    for (int i = 0; i < n->childCount(); ++i) Chinese(n->GetChild(i), out);
}
std::vector<std::string> Chinese(const qv::Node* n) {
    std::vector<std::string> out;
    Chinese(n, out);
    return out;
}
} // namespace

TEST_F(HudTest, TheHudItsPopupAndTheResultsReadInEnglish) {
    English en;
    ASSERT_TRUE(en.ok);
    Progress(save, 4);
    Start(1, 1, 10, 20, 30, 0, 4);
    Seconds(4);
    EXPECT_EQ(Chinese(panel->gameObject()), std::vector<std::string>{}) << "HUD";
    EXPECT_EQ(panel->Txt_ArrowTitle->Shown(), "Arrows");
    panel->GetScore(25);
    // Early enough that the popup, which stays about 1.7 s, is still on screen and gets searched.
    Seconds(0.3f);
    EXPECT_EQ(Chinese(panel->gameObject()), std::vector<std::string>{}) << "score popup";
    // Brings the total to 5 s after the shot, past 1.7 s of popup and 3.1 s of fade.
    Seconds(4.7f);
    ASSERT_TRUE(Active(panel->SuccessPanel));
    EXPECT_EQ(Chinese(panel->gameObject()), std::vector<std::string>{}) << "results";
    EXPECT_EQ(panel->TxtSP_MissionName->Shown(), "Mission 4");
}
