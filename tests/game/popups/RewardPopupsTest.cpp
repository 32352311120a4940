// The out-of-lives popup, the currency shop and the reward popup.
#include <functional>

#include "game/popups/PopupsFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Checks the popups that hand out lives and goods: each is opened from code or by a button,
// answered with a tap, and paid by calling the ad reward handler in place of a watched video. The
// tests then compare saved amounts, icons, texts and sounds. An unpaid click must change no
// amount, so values are read both between click and payment and after it. The title screen covers
// everything at first, so tests that tap without starting a stage wait for it to leave.
bool Heard(const Lines& voices) { return std::find(voices.begin(), voices.end(), "按钮音效1") != voices.end(); }

// NowHP takes a change, not a new value, so the difference is passed: to get 2 lives from 5 it is
// given -3.
void SetLives(SaveManager* save, int lives) { save->playerData.NowHP(lives - save->playerData.nowHP); }

// --- out of lives ---

TEST_F(PopupsTest, OutOfLivesClosesWithTheReturnSound) {
    LeaveTitle();
    noLive->ShowNoLivePanel(true);
    EXPECT_TRUE(Open(noLive->This_Ga));
    EXPECT_TRUE(Active(noLive->BtnWatchVideo));
    TakeVoices();
    Click(noLive->BtnClose);
    EXPECT_FALSE(Open(noLive->This_Ga));
    // Compares the whole list, so a second sound played by the same click would fail the test too.
    EXPECT_EQ(TakeVoices(), Lines{"按钮音效3"});
}

TEST_F(PopupsTest, TheOutOfLivesVideoPressesRetryWhileTheFailedPanelShows) {
    // Opened over the failed panel (the whole game's routes are in OutOfLivesGameTest).
    qv::LogCapture log;
    SetLives(save, 0);
    Start(1, 1, 10, 20, 30, 0, 2);
    Seconds(4);
    // The only arrow scores 0, which brings up the help offer; declining it below is what leads to
    // the failed panel.
    panel->GetScore(0);
    Seconds(2);
    Click(supple->BtnClose);
    Seconds(3.5f);
    ASSERT_TRUE(Active(panel->FailedPanel));
    noLive->ShowNoLivePanel(false);
    Click(noLive->BtnWatchVideo);
    EXPECT_TRUE(Open(noLive->This_Ga)) << "until the video pays";
    TakeVoices();
    PayVideo();
    EXPECT_FALSE(Open(noLive->This_Ga));
    // The life is added and still there after the retry press, which by itself does not spend it
    // in this fixture.
    EXPECT_EQ(save->playerData.nowHP, 1);
    EXPECT_TRUE(log.Contains("UINoLivePanel: a life from the video; the failed stage is retried"));
    EXPECT_TRUE(Heard(TakeVoices())) << "the retry button's sound";
    EXPECT_FALSE(Active(panel->ResultPanel)) << "the retry button was pressed";
    EXPECT_FALSE(Active(panel->gameObject()));
}

// --- the currency shop ---

TEST_F(PopupsTest, EachShopVideoPaysItsGoodsAndShowsThemInTheRewardPopup) {
    LeaveTitle();
    SetLives(save, 2);
    qv::Node* shop = qv::Instantiate(ui->Prefab_UIShopPanel.get(), uiRoot->Find("MainMenuHost"));
    // Starts hidden, so that OpenShopPanel has to be what shows it.
    shop->SetActive(false);
    ASSERT_TRUE(UIShopPanel::_inst) << "registered when made";
    UIShopPanel::_inst->OpenShopPanel();
    EXPECT_TRUE(shop->activeSelf());
    Frames(1);

    // The amount is a function so that it can be read afresh before the click, after it and after
    // the payment.
    struct Case {
        const char* button;
        std::function<int()> amount;
        int gain;
        const std::vector<std::string>* icons;
    };
    const Case cases[] = {
        {"CardDiamond/BtnAddDia", [&] { return save->playerData.PlayerDiamond; }, 10, &ui->SpriteList_Diamond},
        {"CardCoin/BtnAddCoin", [&] { return save->playerData.PlayerMoney; }, 500, &ui->SpriteList_Coin},
        {"CardLive/BtnAddLift", [&] { return save->playerData.nowHP; }, 1, &ui->SpriteList_Live},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const int before = c.amount();
        TakeVoices();
        Click(shop->Find(c.button));
        EXPECT_EQ(TakeVoices(), Lines{"按钮音效2"}) << "at once, before the video";
        EXPECT_EQ(c.amount(), before);
        PayVideo();
        EXPECT_EQ(c.amount(), before + c.gain);
        ASSERT_TRUE(Open(income->This_Ga));
        EXPECT_EQ(income->Txt_Number->text, std::to_string(c.gain));
        ASSERT_FALSE(c.icons->empty());
        EXPECT_EQ(income->ImgIcon->sprite, c.icons->front());
        // The expected size comes from the PNG's own header, so the icon must take on its sprite's
        // size in pixels.
        EXPECT_EQ(income->ImgIcon->rectTransform()->size(), PngSize(assets->SpritePath(c.icons->front())))
            << "sized to its sprite";
        // Closes the reward popup so that the next row's tap can reach the shop's button beneath
        // it.
        Click(income->BtnOK);
        EXPECT_FALSE(Open(income->This_Ga));
    }
}

// --- the reward popup ---

TEST_F(PopupsTest, TheRewardPopupPicksItsIconByLevelAndKeepsTheLastForUnknownOnes) {
    // Level 2 is shown below and needs a second icon.
    ASSERT_GE(ui->SpriteList_Coin.size(), 2u);
    income->ShowInComePanel(500, ShopType::金币); // the daily gift
    EXPECT_EQ(income->Txt_Number->text, "500");
    EXPECT_EQ(income->ImgIcon->sprite, ui->SpriteList_Coin[0]);
    // Levels count from 1, so level 2 picks entry 1; leaving the level out gives entry 0.
    income->ShowInComePanel(500, ShopType::金币, 2);
    EXPECT_EQ(income->ImgIcon->sprite, ui->SpriteList_Coin[1]);

    qv::LogCapture log;
    // One step outside each end of the valid range. The icon stays as it was, but the number still
    // changes to 7.
    for (int level : {0, int(ui->SpriteList_Coin.size()) + 1}) {
        income->ShowInComePanel(7, ShopType::金币, level);
        EXPECT_EQ(income->ImgIcon->sprite, ui->SpriteList_Coin[1]);
        EXPECT_EQ(income->Txt_Number->text, "7");
    }
    EXPECT_TRUE(log.Contains("UIManager.SpriteList_Coin has no entry for level 0"));
    income->ShowInComePanel(3, ShopType::去广告);
    EXPECT_EQ(income->ImgIcon->sprite, ui->SpriteList_Coin[1]) << "a kind without a list keeps the icon";
    income->ShowInComePanel(3, ShopType::时间);
    EXPECT_EQ(income->ImgIcon->sprite, ui->SpriteList_Time[0]);

    qv::Node* bg = income->This_Ga->Find("ImgBG");
    // Shrunk beforehand, so the check below proves that showing the popup sets the background back
    // to full size.
    bg->localScale = {0.2f, 0.2f, 1};
    income->ShowInComePanel(1, ShopType::体力);
    EXPECT_EQ(bg->localScale, qv::Vec3(1, 1, 1));
}

TEST_F(PopupsTest, TheRewardPopupsRaysTurnForEverAndItsOkResumesPlayUnlessTheSupplementIsOpen) {
    EXPECT_EQ(income->ImgLight1->localScale, qv::Vec3(4, 4, 4));
    EXPECT_FALSE(income->ImgLight2->activeSelf());
    Seconds(5);
    EXPECT_NEAR(income->ImgLight1->localEulerAngles().z, 270, 0.5f) << "a quarter turn clockwise in 5 s";
    Seconds(20);
    // 18 degrees a second makes 90 in 5 s, read as 360 - 90 = 270. Another 20 s is one full turn,
    // which ends at the same angle.
    EXPECT_NEAR(income->ImgLight1->localEulerAngles().z, 270, 0.5f) << "and on, turn after turn";

    Start(1, 5, 10, 20, 30);
    // Hidden by hand, so it is visible later only if the OK button shows it.
    panel->BtnReturnMenu->SetActive(false);
    struct Case {
        bool suppleOpen;
        float scaleAfter;
        bool pauseButton;
    };
    // The open supplement comes first because its row expects the pause button still hidden; after
    // the other row it would already be showing.
    for (const Case c : {Case{true, 0, false}, Case{false, 1, true}}) {
        SCOPED_TRACE(c.suppleOpen);
        supple->This_Ga->SetActive(c.suppleOpen);
        qv::Time::SetTimeScale(0);
        income->ShowInComePanel(10, ShopType::钻石);
        income->BtnClick(income->BtnOK);
        EXPECT_FALSE(Open(income->This_Ga));
        EXPECT_EQ(qv::Time::timeScale(), c.scaleAfter);
        EXPECT_EQ(panel->BtnReturnMenu->activeSelf(), c.pauseButton);
    }
}

} // namespace
