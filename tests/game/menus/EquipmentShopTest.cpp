// The equipment shop over the shipped catalogue: opening and preselection, tabs, use, buy with
// both messages, the owned tab, the statistic rows and the 3D preview.
#include "MenusFixture.h"

#include "Tools/EventTriggerListener.h"

namespace {

// A player past the tutorial with one mission record. The owned items are ids joined by
// underscores, as in "1_3_1001_2001". In these tests bows have small ids, arrows start at 1001 and
// scopes at 2001.
MenusTest::Profile Shopper(const std::string& owned, int bow, int money = 2000, int diamonds = 0) {
    MenusTest::Profile p;
    p.texts["IsPassTutorial"] = "true";
    p.ints["SaveID"] = 1;
    p.texts["UnlockBowList"] = owned;
    p.ints["NowChooseBow"] = bow;
    p.ints["PlayerMoney"] = money;
    p.ints["PlayerDiamond"] = diamonds;
    return p;
}

} // namespace

// Opens the shop the way the player does, through the bottom bar, and reads it back by item id.
class ShopTest : public MenusTest {
protected:
    // The panel pointer is fetched after the press and again on every call, because a test may
    // start several games in turn and must not keep the panel of an earlier one.
    void Open(const Profile& p) {
        Start(p);
        menu->Bottom_BtnClick(menu->BtnEquipment);
        shop = UIEquipmentPanel::_inst;
        ASSERT_TRUE(shop);
        Frames(1); // the shop's first run routes its tabs
    }
    // Item ids in display order. These are only the items of the current tab, whereas ButtonFor
    // also finds items of the other tabs.
    std::vector<std::string> Grid() const {
        std::vector<std::string> out;
        for (int i = 0; i < shop->BowGrid->childCount(); ++i) out.push_back(shop->BowGrid->GetChild(i)->name);
        return out;
    }
    void Click(qv::Node* n) { EventTriggerListener::Get(n)->OnPointerClick({0, 0}); }
    // Selects an item for viewing without buying or using it. Inside this fixture the name hides
    // the Look that the map tests use for a mission's image.
    void Look(int id) { shop->ButtonFor(id)->GetComponent<qv::Button>()->OnPointerClick({0, 0}); }
    std::string Name() const { return shop->NowClickBowBtn ? shop->NowClickBowBtn->name : ""; }
    UIEquipmentPanel* shop = nullptr;
};

TEST_F(ShopTest, OpeningPreselectsTheBowInUseThenTheFirstOwnedThenTheFirst) {
    const struct {
        const char* owned;
        int bow;
        const char* looked;
    } cases[] = {
        {"1_2_1001_2001", 2, "2"}, // the bow in use is a coin bow
        {"3_5_1001_2001", 5, "3"}, // a diamond bow in use: the first owned coin bow
        {"5_1001_2001", 5, "1"},   // no coin bow owned: the first coin bow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.owned);
        Open(Shopper(c.owned, c.bow));
        EXPECT_EQ(shop->ShopEquipmentType, EquipmentType::弓);
        EXPECT_EQ(shop->CostTab(), EquipmentCostType::Coin);
        // Bows 5 and 6 cost diamonds, so the coin tab leaves them out even when one of them is
        // owned or in use.
        EXPECT_EQ(Grid(), (std::vector<std::string>{"1", "2", "3", "4"}));
        EXPECT_EQ(Name(), c.looked);
        // Despite its name this mark follows the item looked at, not the one in use: in the second
        // case it sits on bow 3 while bow 5 is in use.
        EXPECT_TRUE(UIEquipmentPanel::MarkShown(shop->NowClickBowBtn, "ImgBGUsed"));
        EXPECT_EQ(shop->BtnBow->sprite, shop->EP_Sprite_BtnOn);
        EXPECT_EQ(shop->BtnArrow->sprite, shop->EP_Sprite_BtnOff);
        // Ends this case's game by hand so that the next Open starts from its own profile.
        // GoogleTest calls TearDown once more after the body, so it has to bear being called
        // twice.
        TearDown();
        seen.clear();
    }
}

TEST_F(ShopTest, OpeningTwiceMakesTheShopOnceAndHidesTheGoToButton) {
    Open(Shopper("1_1001_2001", 1));
    const size_t buttons = shop->Buttons().size();
    // Buttons for the whole catalogue, bows, arrows and scopes together. A tab moves only its own
    // into view; the coin bow tab, for one, shows four.
    EXPECT_EQ(buttons, 18u);
    menu->Bottom_BtnClick(menu->BtnGame);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    menu->Bottom_BtnClick(menu->BtnEquipment);
    EXPECT_EQ(UIEquipmentPanel::_inst, shop);
    EXPECT_EQ(shop->Buttons().size(), buttons);
    EXPECT_TRUE(shop->gameObject()->IsChildOf(menu->ImgContent->gameObject()));
    // Far from the current mission, the button still stays away while the shop is up.
    map->MapContent()->SetOffsetMin({0, map->NowBtnPosY - 3000});
    Frames(1);
    // The map is 3000 units off, far beyond the 600 at which the button appears there, so distance
    // is not what keeps it away.
    EXPECT_FALSE(menu->BtnGotoNowStage->activeSelf());
    EXPECT_FALSE(Active(map->gameObject()));
    // The bottom bar marks the chosen screen by scale, 1 for chosen and 0 for the rest.
    EXPECT_EQ(menu->BtnEquipment->Find("ImgChoose")->localScale.x, 1);
    EXPECT_EQ(menu->BtnGame->Find("ImgChoose")->localScale.x, 0);
}

// Bow 2 costs 800, the whole purse. This is the edge of the price check: equal money must be
// enough, and the balance ends at 0.
TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNothing) {
    Open(Shopper("1_1001_2001", 1, 800));
    Look(2);
    EXPECT_TRUE(shop->EP_BtnBuy->activeSelf());
    TakeVoices();
    Click(shop->EP_BtnBuy);
    // The grid then looks at the bought item again.
    EXPECT_EQ(TakeVoices(), (std::vector<std::string>{"购买音效", "按钮音效4"}));
    EXPECT_EQ(save->playerData.PlayerMoney, 0);
    EXPECT_EQ(save->playerData.NowChooseBow, 2);
    EXPECT_NE(std::find(save->playerData.UnlockEquipmentList.begin(), save->playerData.UnlockEquipmentList.end(), 2),
              save->playerData.UnlockEquipmentList.end());
    EXPECT_TRUE(shop->EP_ImgMessageBG->activeSelf());
    EXPECT_EQ(shop->EP_TxtMessage->text, "购买成功!");
    qv::Node* bought = shop->ButtonFor(2);
    // Buying also puts the item to use. It gets the owned marks and the in-use mark in one go,
    // loses its price, and bow 1 gives up its in-use mark.
    for (const char* m : {"ImgUsed", "TxtUnlock", "ImgUnlock", "ImgBGUsed"})
        EXPECT_TRUE(UIEquipmentPanel::MarkShown(bought, m)) << m;
    EXPECT_FALSE(UIEquipmentPanel::MarkShown(bought, "ImgMoney"));
    EXPECT_FALSE(UIEquipmentPanel::MarkShown(shop->ButtonFor(1), "ImgUsed"));
    EXPECT_TRUE(shop->EP_ImgUsing->activeSelf());
    EXPECT_FALSE(shop->EP_BtnBuy->activeSelf());
    // The shop's own pointer to the bow in use must move along with the saved id.
    EXPECT_EQ(shop->NowChooseBowBtn.get(), bought);
    Click(shop->EP_BtnOK);
    EXPECT_FALSE(shop->EP_ImgMessageBG->activeSelf());
}

TEST_F(ShopTest, ADiamondItemFiveShortChangesNothing) {
    Open(Shopper("1_1001_2001", 1, 5000, 75));
    Click(shop->BtnDiamond);
    // No diamond bow is owned, so the tab falls back to looking at its first item, 5.
    EXPECT_EQ(Grid(), (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(Name(), "5"); // 80 diamonds
    TakeVoices();
    Click(shop->EP_BtnBuy);
    // A refusal plays only the plain click, not the purchase sound.
    EXPECT_EQ(TakeVoices(), std::vector<std::string>{"按钮音效1"});
    EXPECT_EQ(shop->EP_TxtMessage->text, "钻石不足!");
    EXPECT_EQ(save->playerData.PlayerDiamond, 75);
    // The 5000 coins must not be touched to make up for the missing diamonds.
    EXPECT_EQ(save->playerData.PlayerMoney, 5000);
    EXPECT_EQ(save->playerData.NowChooseBow, 1);
    EXPECT_EQ(save->playerData.UnlockEquipmentList, (std::vector<int32_t>{1, 1001, 2001}));
    // And coins short on the coin tab.
    Click(shop->BtnCoin);
    // Costs 1000 more than the purse holds, so the same button now refuses with the message for
    // coins.
    Look(4); // 6000
    Click(shop->EP_BtnBuy);
    EXPECT_EQ(shop->EP_TxtMessage->text, "金币不足!");
    EXPECT_EQ(save->playerData.PlayerMoney, 5000);
}

TEST_F(ShopTest, TheOwnedTabListsEveryOwnedItemAndNeverTheBuyButton) {
    Open(Shopper("1_3_6_1001_2001", 3));
    Click(shop->BtnOwned);
    // The owned tab mixes both currencies, as bow 6 is a diamond item, but keeps to the current
    // type: the owned arrow and scope are not listed.
    EXPECT_EQ(Grid(), (std::vector<std::string>{"1", "3", "6"}));
    EXPECT_EQ(Name(), "3"); // in use
    for (int id : {1, 3, 6}) {
        Look(id);
        EXPECT_FALSE(shop->EP_BtnBuy->activeSelf()) << id;
    }
    EXPECT_TRUE(shop->BtnOwned->Find("ImgChoose")->activeSelf());
    EXPECT_FALSE(shop->BtnCoin->Find("ImgChoose")->activeSelf());
    // The tab labels' colours.
    const qv::Color on = shop->BtnOwned->Find("Txt_Des")->GetComponent<qv::Text>()->color;
    // Colour channels run from 0 to 1, so they are scaled by 255 before being compared. The chosen
    // tab's label has red 23 and blue 130; a tab not chosen has red 237.
    EXPECT_NEAR(on.r * 255, 23, 0.01);
    EXPECT_NEAR(on.b * 255, 130, 0.01);
    const qv::Color diamond = shop->BtnDiamond->Find("Txt_Des")->GetComponent<qv::Text>()->color;
    EXPECT_NEAR(diamond.r * 255, 237, 0.01);
}

TEST_F(ShopTest, UseMakesTheArrowInUseAndTheOldOneLosesItsMark) {
    Profile p = Shopper("1_1001_1002_2001", 1);
    Open(p);
    shop->BtnShopTypeClick(shop->BtnArrow->gameObject());
    // Changing the equipment type ends on the coin tab. The statistic rows change with the type:
    // wind for arrows, poundage for bows.
    EXPECT_EQ(shop->CostTab(), EquipmentCostType::Coin);
    EXPECT_EQ(Name(), "1001");
    EXPECT_EQ(shop->Ga_Des_WindCost->activeSelf(), true);
    EXPECT_FALSE(shop->Ga_Des_Poundage->activeSelf());
    Look(1002);
    EXPECT_TRUE(shop->EP_BtnUse->activeSelf());
    EXPECT_EQ(shop->Ga_Des_WindCost->Find("Text")->GetComponent<qv::Text>()->text, "+15%");
    Click(shop->EP_BtnUse);
    EXPECT_EQ(save->playerData.NowChooseArrow, 1002);
    EXPECT_TRUE(UIEquipmentPanel::MarkShown(shop->ButtonFor(1002), "ImgUsed"));
    EXPECT_FALSE(UIEquipmentPanel::MarkShown(shop->ButtonFor(1001), "ImgUsed"));
    EXPECT_TRUE(UIEquipmentPanel::MarkShown(shop->ButtonFor(1), "ImgUsed")); // the bow keeps its mark
    EXPECT_TRUE(shop->EP_ImgUsing->activeSelf());
    EXPECT_FALSE(shop->EP_BtnUse->activeSelf());
}

TEST_F(ShopTest, TheScopeTabLooksAtTheScopeInUse) {
    Profile p = Shopper("1_1001_1002_2001_2002", 1);
    p.ints["NowChooseArrow"] = 1002;
    p.ints["NowChooseAim"] = 2002;
    Open(p);
    shop->BtnShopTypeClick(shop->BtnAim->gameObject());
    // The scope in use wins over the first owned one, 2001, just as with bows.
    EXPECT_EQ(shop->NowLook(EquipmentType::瞄准镜), 2002);
    EXPECT_EQ(Name(), "2002");
    EXPECT_EQ(RawImageFor3DBow::_inst->ShownName(), "Scope_2");
    EXPECT_EQ(shop->Ga_Des_AimDistance->Find("Text")->GetComponent<qv::Text>()->text, "+35%");
    EXPECT_EQ(shop->EP_EquipmentName->text, "Brass Scope");
    // The bow tab's rows.
    shop->BtnShopTypeClick(shop->BtnBow->gameObject());
    Look(3);
    EXPECT_EQ(shop->Ga_Des_Poundage->Find("Text")->GetComponent<qv::Text>()->text, "+200%");
    EXPECT_EQ(shop->Ga_Des_OpenBowSpeed->Find("Text")->GetComponent<qv::Text>()->text, "+16%");
    // A fraction is kept, while whole values such as 35 are shown without a decimal point.
    EXPECT_EQ(UIEquipmentPanel::StatText(1.5f), "+1.5%");
}

TEST_F(ShopTest, ThePreviewTurnsZoomsAndIsLeftAloneForTheSameModel) {
    Open(Shopper("1_1001_2001", 1));
    RawImageFor3DBow* preview = RawImageFor3DBow::_inst;
    ASSERT_TRUE(preview);
    qv::Node* model = preview->Model();
    ASSERT_TRUE(model);
    EXPECT_EQ(preview->ShownName(), "Bow_1");
    ASSERT_EQ(model->childCount(), 1);
    EXPECT_EQ(model->GetChild(0)->layer, preview->PreviewLayer);
    // Seen only by the preview camera, which draws into the target the raw image shows.
    qv::Camera* cam = preview->CameraFor3DBow;
    ASSERT_TRUE(cam);
    EXPECT_EQ(model->parent(), cam->gameObject());
    // A culling mask has one bit for each layer, so this value lets the camera draw the preview
    // layer and nothing else.
    EXPECT_EQ(cam->cullingMask, 1 << preview->PreviewLayer);
    EXPECT_EQ(cam->targetTexture, preview->gameObject()->GetComponent<qv::RawImage>()->texture);
    // A new model starts at scale 3 and shrinks to 1.3 within about a second. One frame has
    // already run, so only the upper bound is certain here.
    EXPECT_LE(model->localScale.x, 3);
    Seconds(1.05f);
    EXPECT_NEAR(model->localScale.x, 1.3f, 1e-3);
    // The zoom cycle: 6 s, to 1.3; 6 s, to 2.0; ...
    Seconds(7.5f);
    EXPECT_NEAR(model->localScale.x, 1.3f, 1e-3);
    // The two samples fall about 8.55 s and 15.05 s after opening. The first step of the cycle
    // goes to 1.3, where the model already is, so only the second shows a change.
    Seconds(6.5f);
    EXPECT_NEAR(model->localScale.x, 2.0f, 1e-3);
    const qv::Quat turned = model->localRotation;
    const float scale = model->localScale.x;
    // Asking for the model already shown must keep the node and its tweens. A rebuilt one would
    // jump back to scale 3 and start its zoom again.
    preview->Set3DBow("Bow_1");
    EXPECT_EQ(preview->Model(), model);
    EXPECT_FLOAT_EQ(model->localScale.x, scale);
    Frames(1);
    EXPECT_NE(model->localRotation, turned); // still turning
    // Another model replaces it, with its tweens.
    Look(2);
    EXPECT_NE(preview->Model(), model);
    EXPECT_EQ(preview->ShownName(), "Bow_2");
    EXPECT_FLOAT_EQ(preview->Model()->localScale.x, 3);
    // A short wait for the old model to go; the single child left under the camera is the new one.
    Seconds(0.1f);
    EXPECT_EQ(cam->gameObject()->childCount(), 1);
    // Arrows come as a fan of three.
    shop->BtnShopTypeClick(shop->BtnArrow->gameObject());
    EXPECT_EQ(preview->Model()->childCount(), 3);
    // The camera draws only while the shop shows.
    menu->Bottom_BtnClick(menu->BtnGame);
    EXPECT_FALSE(cam->gameObject()->activeSelf());
}
