// The supplement popup: the diamond price, where its buttons sit, its own diamond video and its
// close action.
#include "game/popups/PopupsFixture.h"

namespace {

// Drives the supplement popup on the fixture's stage, mostly by the offer that opens once a shot
// has scored nothing. The tests tap its buttons or call BtnClick directly, then compare the stored
// diamonds, the arrows granted and what the popup shows. Its texts and grey cover are set when it
// is shown, so balances are put in place before each showing.
class SupplePanelTest : public PopupsTest {
protected:
    // Reports a score of 0 and leaves two seconds for the popup to appear. ASSERT_TRUE leaves only
    // this helper, so a calling test carries on even when the popup stayed shut.
    void OpenArrowOffer() {
        Start(1, 1, 10, 20, 30);
        Seconds(4);
        panel->GetScore(0);
        Seconds(2);
        ASSERT_TRUE(Open(supple->This_Ga));
    }
};

TEST_F(SupplePanelTest, BuyingNeedsTenDiamondsAndCostsAllTen) {
    struct Case {
        int diamonds;
        bool black;
        bool helped;
        int after;
    };
    for (const Case c : {Case{9, true, false, 9}, Case{10, false, true, 0}}) {
        SCOPED_TRACE(c.diamonds);
        save->SetPlayerDiamond(c.diamonds);
        OpenArrowOffer();
        EXPECT_EQ(supple->Txt_Diamond->text, std::to_string(c.diamonds));
        EXPECT_EQ(Active(supple->BtnBlack), c.black);
        // The grey cover takes the tap when shown; the buy button's handler is asked directly too.
        Click(supple->BtnBuy);
        // Tap and direct call together may buy at most once: 10 diamonds end at 0 with 3 arrows,
        // and 9 stay 9 with none.
        supple->BtnClick(supple->BtnBuy);
        EXPECT_EQ(save->playerData.PlayerDiamond, c.after);
        EXPECT_EQ(Open(supple->This_Ga), !c.helped);
        EXPECT_EQ(panel->NowArrows, c.helped ? 3 : 0);
        EXPECT_EQ(panel->HelpOffersLeft(), c.helped ? 0 : 1);
        EXPECT_TRUE(gm->OnceGameStart);
        // The 9 diamond case leaves the popup open and OnceGameStart set, so both are put back
        // before the next case opens its own offer.
        supple->This_Ga->SetActive(false);
        gm->OnceGameStart = false;
    }
}

TEST_F(SupplePanelTest, TheBuyButtonSitsBesideTheVideoOrAloneInTheMiddle) {
    struct Case {
        bool videoLoaded;
        qv::Vec3 buyAt;
    };
    for (const Case c : {Case{true, {-137.7f, -150, 0}}, Case{false, {0, -150, 0}}}) {
        SCOPED_TRACE(c.videoLoaded);
        ads->RewardedAdIsLoad = c.videoLoaded;
        supple->ShowSupplePanel(ShopType::时间);
        EXPECT_EQ(Active(supple->BtnWV), c.videoLoaded);
        EXPECT_EQ(supple->BtnBuy->localPosition, c.buyAt);
        EXPECT_EQ(supple->BtnBuy->GetComponent<qv::RectTransform>()->anchoredPosition(), qv::Vec2(c.buyAt.x, c.buyAt.y))
            << "drawn where it was put";
        // The odd scale must be gone after one frame, also in the second case, where the video
        // button is hidden.
        supple->BtnWV->localScale = {1.4f, 1.4f, 1};
        Frames(1);
        EXPECT_EQ(supple->BtnWV->localScale, qv::Vec3(1, 1, 1));
    }
    // Other kinds of goods leave the offer's texts as they were.
    supple->ShowSupplePanel(ShopType::钻石);
    EXPECT_EQ(supple->Txt_Title->text, "时间结束!");
    EXPECT_EQ(supple->NowShopType, ShopType::钻石);
}

TEST_F(SupplePanelTest, ItsDiamondVideoPaysTenButTheCounterWaitsForTheNextShowing) {
    save->SetPlayerDiamond(4);
    OpenArrowOffer();
    // Takes out the sounds made while the offer opened, so that the next check sees the click's
    // alone.
    TakeVoices();
    Click(supple->BtnAddDiamond);
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效2"});
    PayVideo();
    EXPECT_EQ(save->playerData.PlayerDiamond, 14);
    EXPECT_TRUE(Open(supple->This_Ga));
    // The balance is already 4 + 10 = 14, yet text and cover keep the state of the last showing.
    EXPECT_EQ(supple->Txt_Diamond->text, "4");
    EXPECT_TRUE(Active(supple->BtnBlack));
    supple->ShowSupplePanel(ShopType::箭);
    EXPECT_EQ(supple->Txt_Diamond->text, "14");
    EXPECT_FALSE(Active(supple->BtnBlack));
}

TEST_F(SupplePanelTest, ClosingRunsTheArmedActionOnceAndBuyingOrWatchingDisarmsIt) {
    int closed = 0;
    supple->ShowSupplePanel(ShopType::箭, [&] { ++closed; });
    EXPECT_TRUE(supple->IsArmed());
    supple->CloseSupplePanel();
    EXPECT_FALSE(Open(supple->This_Ga));
    EXPECT_EQ(closed, 1);
    supple->CloseSupplePanel();
    EXPECT_EQ(closed, 1);

    ads->RewardedAdIsLoad = true;
    supple->ShowSupplePanel(ShopType::箭, [&] { ++closed; });
    // No video is paid out here: the click itself has to disarm the close action.
    supple->BtnClick(supple->BtnWV);
    EXPECT_FALSE(supple->IsArmed());
    save->SetPlayerDiamond(10);
    supple->ShowSupplePanel(ShopType::箭, [&] { ++closed; });
    supple->BtnClick(supple->BtnBuy);
    EXPECT_FALSE(supple->IsArmed());
    EXPECT_FALSE(Open(supple->This_Ga));
    // Still 1 from the first close, so neither the watched nor the bought showing ran its action.
    EXPECT_EQ(closed, 1);
}

} // namespace
