// The main menu frame and the settings popup: the top bar, the tall-screen bar, the screens of
// the bottom bar, the settings switches, the daily gift, the avatar choice.
#include "MenusFixture.h"

#include "Manager/ConfigureManager.h"
#include "prefs/Prefs.h"

TEST_F(MenusTest, TopBarReadsLivesCountDownAndTotals) {
    const struct {
        int lives;
        const char* reads;
        bool countDown;
    } cases[] = {{3, "3/5", true}, {5, "5/5", false}, {6, "6/5", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reads);
        Profile p = Played({3});
        p.ints["NowHP"] = c.lives;
        p.ints["PlayerMoney"] = 1234;
        p.ints["PlayerDiamond"] = 56;
        if (c.countDown) p.texts["HPRecoveTime"] = "2026-03-01 11:50:00";
        Start(p);
        ASSERT_EQ(ConfigureManager::_inst->Basic_HP, 5);
        Seconds(1.1f); // the lives clock looks once a second
        EXPECT_EQ(menu->Txt_PlayerHP->text, c.reads);
        EXPECT_EQ(menu->Txt_PlayerMoney->text, "1234");
        EXPECT_EQ(menu->Txt_PlayerDiamond->text, "56");
        if (c.countDown) {
            EXPECT_EQ(menu->Txt_PlayerHPRecoveTime->text, save->GetStrTimeDValue());
            EXPECT_FALSE(menu->Txt_PlayerHPRecoveTime->text.empty());
        } else {
            EXPECT_EQ(menu->Txt_PlayerHPRecoveTime->text, "");
        }
        TearDown();
        seen.clear();
    }
}

TEST_F(MenusTest, TheTopBarHugsTheTopEdgeOnEveryShape) {
    // Moved down on tall windows it covered the equipment screen's tabs.
    for (auto [w, h] : {std::pair{1080, 2340}, std::pair{1080, 1920}, std::pair{1920, 1080}}) {
        Start(Played({3}), w, h);
        const qv::Rect bar = qv::GetRect(menu->ImgTop->gameObject())->CanvasRect();
        EXPECT_NEAR(bar.y + bar.height, qv::Canvas::CanvasSize().y / 2, 0.01) << w << "x" << h;
        TearDown();
    }
}

TEST_F(MenusTest, TheMapIsTheScreenAfterTheTitleAndTheFreeCoinButtonNeverShows) {
    Start(Played({3}));
    EXPECT_TRUE(menu->gameObject()->activeSelf());
    EXPECT_TRUE(Active(map->ChallengeMap));
    EXPECT_EQ(menu->BtnGame->Find("ImgChoose")->localScale.x, 1);
    EXPECT_EQ(menu->BtnShop->Find("ImgChoose")->localScale.x, 0);
    EXPECT_TRUE(menu->ImgContent->gameObject()->activeSelf());
    menu->freecoinbtn->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(menu->freecoinbtn->gameObject()->activeSelf());
    // The map lies under the bars: both are in the frame's tree, the map first.
    EXPECT_TRUE(map->gameObject()->IsChildOf(menu->gameObject()));
    EXPECT_LT(map->gameObject()->parent()->GetSiblingIndex(), menu->ImgTop->gameObject()->GetSiblingIndex());
}

TEST_F(MenusTest, AimSensitivityAndInvertYTurnTheAimAndSurviveARestart) {
    Start(Played({3}));
    UISettingPanel* settings = UISettingPanel::_inst;
    ASSERT_TRUE(settings && settings->InvertYButton && settings->SensSlider);
    menu->ShowSettingPanel();
    settings->InvertYButton->OnPointerClick({0, 0});
    settings->SensSlider->Step(5); // five steps of 5 %, as the d-pad moves it
    EXPECT_TRUE(settings->InvertYSelect->activeSelf());
    EXPECT_EQ(settings->Txt_Sensitivity->text, "125%");
    host.reset();
    Start(Played({3}));
    EXPECT_EQ(UISettingPanel::_inst->Txt_Sensitivity->text, "125%");
    EXPECT_EQ(UISettingPanel::_inst->SensSlider->value(), 125);
    // A drag 54 pixels up (75 canvas units on this 540-pixel window) now aims down, a quarter faster.
    qv::Input::BeginFrame({{qv::InputEvent::PointerDown, {270, 400}, ""}});
    qv::Input::BeginFrame({{qv::InputEvent::PointerMove, {270, 454}, ""}});
    EXPECT_NEAR(qv::Input::GetAxis("Mouse Y"), -7.5f * 1.25f, 1e-4);
    // The slider stops at its ends.
    UISettingPanel::_inst->SensSlider->Step(-40);
    EXPECT_EQ(UISettingPanel::_inst->Txt_Sensitivity->text, "50%");
    UISettingPanel::_inst->InvertYClick();
    qv::Input::BeginFrame({{qv::InputEvent::PointerMove, {270, 508}, ""}});
    EXPECT_NEAR(qv::Input::GetAxis("Mouse Y"), 7.5f * 0.5f, 1e-4);
    qv::Input::SetAimSettings(1, false);
}

TEST_F(MenusTest, TheSensitivitySliderFollowsAPressAndADragOnItsTrack) {
    Start(Played({3}));
    UISettingPanel* settings = UISettingPanel::_inst;
    host->Frame({{qv::InputEvent::Key, {}, "Return"}}, qv::app::kHeadlessFrame); // the title leaves
    Frames(60);
    menu->ShowSettingPanel();
    Frames(30);
    const qv::Rect track = qv::GetRect(settings->SensSlider->gameObject())->CanvasRect();
    auto at = [&](float t) { return qv::Canvas::CanvasToScreen({track.x + track.width * t, track.center().y}); };
    auto frame = [&](qv::InputEvent::Kind kind, float t) { host->Frame({{kind, at(t), ""}}, qv::app::kHeadlessFrame); };
    // A press in the middle of the track picks the middle value; the handle and fill go there.
    frame(qv::InputEvent::PointerDown, 0.5f);
    EXPECT_EQ(settings->Txt_Sensitivity->text, "125%");
    EXPECT_NEAR(qv::Input::AimSensitivity(), 1.25f, 1e-4);
    qv::RectTransform* handle = settings->SensSlider->handle.get();
    ASSERT_TRUE(handle);
    EXPECT_NEAR(handle->CanvasRect().center().x, track.center().x, 1);
    // Dragged past the right end it holds at the top; the release keeps it, and it is stored.
    frame(qv::InputEvent::PointerMove, 0.8f);
    EXPECT_EQ(settings->Txt_Sensitivity->text, "170%");
    frame(qv::InputEvent::PointerMove, 1.4f);
    frame(qv::InputEvent::PointerUp, 1.4f);
    Frames(2);
    EXPECT_EQ(settings->Txt_Sensitivity->text, "200%");
    EXPECT_NEAR(settings->SensSlider->fill->fillAmount, 1, 1e-4);
    EXPECT_EQ(qv::Prefs::GetInt("AimSensitivity"), 200);
    // A move after the release no longer drags it.
    frame(qv::InputEvent::PointerMove, 0.1f);
    EXPECT_EQ(settings->Txt_Sensitivity->text, "200%");
    qv::Input::SetAimSettings(1, false);
}

TEST_F(MenusTest, TheQualityRowStepsThroughTheQualitiesAndKeepsTheChoice) {
    Start(Played({3}));
    UISettingPanel* settings = UISettingPanel::_inst;
    ASSERT_TRUE(settings && settings->QualityButton && settings->QualityValue);
    menu->ShowSettingPanel();
    Frames(1);
    EXPECT_EQ(settings->QualityValue->text, "中"); // no renderer and no choice yet: medium
    const char* steps[][2] = {{"高", "high"}, {"低", "low"}, {"中", "medium"}, {"高", "high"}};
    for (const auto& [shown, stored] : steps) {
        settings->QualityButton->OnPointerClick({0, 0});
        EXPECT_EQ(settings->QualityValue->text, shown);
        EXPECT_EQ(qv::Prefs::GetString("RenderQuality"), stored);
    }
    host.reset();
    Start(Played({3}));
    EXPECT_EQ(UISettingPanel::_inst->QualityValue->text, "高");
}

TEST_F(MenusTest, MusicAndSoundSwitchesTakeEffectAndSurviveARestart) {
    Start(Played({3}));
    UISettingPanel* settings = UISettingPanel::_inst;
    ASSERT_TRUE(settings);
    menu->ShowSettingPanel();
    EXPECT_TRUE(settings->This_Ga->activeSelf());
    EXPECT_TRUE(settings->MusicSelect->activeSelf());
    TakeVoices();
    settings->MusicButton->OnPointerClick({0, 0});
    EXPECT_FALSE(save->Setting_Music);
    EXPECT_FALSE(settings->MusicSelect->activeSelf());
    settings->SoundButton->OnPointerClick({0, 0});
    EXPECT_FALSE(save->Setting_Sound);
    EXPECT_FALSE(settings->SoundSelet->activeSelf());
    settings->BtnClose->OnPointerClick({0, 0});
    EXPECT_FALSE(settings->This_Ga->activeSelf());
    host.reset(); // a restart over the same data directory
    Start(Played({3}));
    EXPECT_FALSE(save->Setting_Music);
    EXPECT_FALSE(save->Setting_Sound);
    UISettingPanel::_inst->ShowPanel();
    Frames(1);
    EXPECT_FALSE(UISettingPanel::_inst->MusicSelect->activeSelf());
    UISettingPanel::_inst->MusicClick();
    EXPECT_TRUE(save->Setting_Music);
    EXPECT_TRUE(UISettingPanel::_inst->MusicSelect->activeSelf());
}

TEST_F(MenusTest, TheDailyGiftIsGivenOncePerCalendarDay) {
    Start(Played({3}));
    const int money = save->playerData.PlayerMoney;
    Frames(1);
    EXPECT_TRUE(menu->BtnNewDayGift->activeSelf());
    EXPECT_TRUE(menu->GetNewDayGift());
    EXPECT_EQ(save->playerData.PlayerMoney, money + 500);
    EXPECT_EQ(qv::Prefs::GetString(UIMainMenuPanel::kNewDayGiftDateKey), "2026-03-01");
    EXPECT_FALSE(menu->GetNewDayGift());
    EXPECT_EQ(save->playerData.PlayerMoney, money + 500);
    Frames(1);
    EXPECT_FALSE(menu->BtnNewDayGift->activeSelf());
    // Just after midnight it is there again.
    qv::platform::SetLocalNow(*qv::DateTime::Parse("2026-03-02 00:00:01"));
    Frames(1);
    EXPECT_TRUE(menu->BtnNewDayGift->activeSelf());
    EXPECT_TRUE(menu->GetNewDayGift());
    EXPECT_EQ(save->playerData.PlayerMoney, money + 1000);
}

TEST_F(MenusTest, ChoosingAFaceStoresItAndShowsIt) {
    Start(Played({3}));
    menu->BtnClickChooseFace(menu->FaceList->Find("3"));
    EXPECT_EQ(save->playerData.Face, 3);
    Frames(1);
    EXPECT_EQ(menu->ImgFace->sprite, "menu_face_3");
    qv::Node* marker = map->PlayerFace->Find("PlayerFaceBG/ImgFace");
    EXPECT_EQ(marker->GetComponent<qv::Image>()->sprite, "menu_face_3");
    // A control that names no face changes nothing.
    menu->BtnClickChooseFace(menu->BtnFace);
    EXPECT_EQ(save->playerData.Face, 3);
}
