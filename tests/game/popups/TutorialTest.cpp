// The tutorial's state machine over the hidden in-stage panel, driven as the player drives it:
// the player's state moves from Stay to Aim (drawn) to WaitForEnd (loosed) and back to Stay when
// the shot has ended, after the shot's points have reached the panel.
#include <cmath>

#include "game/popups/PopupsFixture.h"

namespace {

// Walks the tutorial through its states by setting the player's state directly and adding points
// to the in-stage panel, so no real arrow flies. A shot is Draw followed by Loose, and the
// tutorial reacts on the frames run after each change. Scoring shots lead to a wind explanation or
// to the pass, while presses send the wind box flying and end the tutorial. Each test begins
// before "go" and has to wait for it before its first shot.
class TutorialTest : public PopupsTest {
protected:
    void SetUp() override {
        PopupsTest::SetUp();
        player->SetEnabled(false); // as the stage start leaves it until "go"
        tutorial = StartTutorial(5);
        Frames(1); // the tutorial's first run
    }

    TutorialState State() const { return tutorial->Get_TutorialState(); }

    // The single frame lets the tutorial see Aim before Loose replaces it with WaitForEnd.
    void Draw() {
        player->playerState = PlayerState::Aim;
        Frames(1);
    }
    // Loose, fly, land: the points reach the panel, then control comes back.
    void Loose(int points) {
        // The points have to be on the panel before the state returns to Stay, because that return
        // is when the shot is judged. With 0 points it counts as a miss.
        player->playerState = PlayerState::WaitForEnd;
        Frames(10);
        panel->NowPoint += points;
        Frames(10);
        player->playerState = PlayerState::Stay;
        Frames(1);
    }
    void Shot(int points) {
        Draw();
        Loose(points);
    }

    // The thresholds and arrows every state change sets, so no end of the stage can be reached.
    void ExpectOutOfReach() {
        EXPECT_EQ(panel->Star1_Need, 100000);
        EXPECT_EQ(panel->Star2_Need, 100000);
        EXPECT_EQ(panel->Star3_Need, 100000);
        EXPECT_EQ(panel->NowArrows, 5000);
    }

    qv::Node* WindText() const { return tutorial->GaWind->Find("Txt_WindForce"); }
    // Angles read back from 0 up to 360, so a needle turned to -270 gives -270 + 360 = 90.
    float NeedleZ() const { return tutorial->GaWind->Find("WindJD")->localEulerAngles().z; }
    // The message is shown and hidden through the text's parent node, so the text's own flag would
    // not tell.
    bool MessageShown() const { return Active(tutorial->Txt_TopMessage->gameObject()->parent()); }

    UITutorialPanel* tutorial = nullptr;
};

TEST_F(TutorialTest, StartsHiddenAndWaitsForGoThenPromptsToDraw) {
    EXPECT_EQ(State(), TutorialState::初始);
    EXPECT_FALSE(tutorial->ImgBG->enabled());
    for (qv::Node* n : {tutorial->ImgWindBG->gameObject(), tutorial->Ga_Press.get(), tutorial->ImgHit1->gameObject(),
                        tutorial->ImgHit2->gameObject(), tutorial->GaWind.get(), tutorial->Txt_Wind->gameObject(),
                        tutorial->ImgPass.get(), tutorial->GaWindMB.get()})
        EXPECT_FALSE(Active(n)) << n->name;
    EXPECT_TRUE(Active(tutorial->Ga_Top));
    EXPECT_FALSE(MessageShown());
    // The first run set the top threshold to 1000 after the state change.
    EXPECT_EQ(panel->Star1_Need, 100000);
    EXPECT_EQ(panel->Star3_Need, 1000);
    EXPECT_EQ(panel->NowArrows, 5000);

    // "Go" comes between 3 and 3.6 seconds, which is why the other tests wait 3.6 seconds before
    // they shoot.
    Seconds(3);
    EXPECT_EQ(State(), TutorialState::初始) << "ready/go still running";
    Seconds(0.6f);
    EXPECT_TRUE(player->enabled());
    EXPECT_EQ(State(), TutorialState::准备点击);
    EXPECT_TRUE(Active(tutorial->Ga_Press));
    ExpectOutOfReach();
}

TEST_F(TutorialTest, AMissReturnsToTheDrawPromptAndAHitExplainsTheWind) {
    Seconds(3.6f);
    ASSERT_EQ(State(), TutorialState::准备点击);
    Draw();
    EXPECT_EQ(State(), TutorialState::瞄准);
    EXPECT_FALSE(Active(tutorial->Ga_Press));

    // Draw only sets the state and does not pull the bow, so it is placed at its drawn position by
    // hand to show that a miss brings it back to rest.
    player->Ga_Bow->localPosition = Player::kBowDrawn;
    Loose(0);
    EXPECT_EQ(State(), TutorialState::准备点击) << "a miss";
    EXPECT_TRUE(Active(tutorial->Ga_Press));
    EXPECT_EQ(player->Ga_Bow->localPosition, Player::kBowRest);

    Shot(8);
    EXPECT_EQ(State(), TutorialState::显示风量1);
    EXPECT_EQ(tutorial->BasicPoint(), 8);
    EXPECT_FALSE(Active(tutorial->Ga_Top));
    EXPECT_TRUE(Active(tutorial->ImgWindBG));
    EXPECT_TRUE(Active(tutorial->Txt_Wind));
    EXPECT_TRUE(Active(tutorial->GaWind));
    EXPECT_FALSE(player->enabled()) << "no shot during the explanation";
    // The wind texts show a tenth of WindPower with one decimal: 15 reads as 1.5 in the tutorial's
    // box and in the hidden panel's.
    EXPECT_FLOAT_EQ(player->WindPower, 15);
    EXPECT_FLOAT_EQ(player->WindJD, 270);
    EXPECT_EQ(WindText()->GetComponent<qv::Text>()->text, "1.5");
    EXPECT_NEAR(NeedleZ(), 90, 1e-3f) << "turned to -270";
    EXPECT_EQ(panel->Txt_WindForce->Shown(), "风速 1.5") << "the hidden panel's box follows";
    ExpectOutOfReach();
}

TEST_F(TutorialTest, APressDuringTheWindBoxFlightIsIgnoredAndMissesInTheWindDoNotCount) {
    Seconds(3.6f);
    Shot(8);
    ASSERT_EQ(State(), TutorialState::显示风量1);
    // Kept because the flight moves the box away; the second explanation must find it here again.
    const qv::Vec3 home = tutorial->GaWind->localPosition;
    EXPECT_EQ(home, tutorial->WindHome());

    PressAnywhere();
    EXPECT_EQ(State(), TutorialState::显示风量1) << "flying";
    EXPECT_NE(tutorial->GaWind->localPosition, home);
    // The two waits add up to the 0.6 seconds of one flight. Had the second press started the
    // flight anew, the box would still be in the air at the check.
    Seconds(0.3f);
    PressAnywhere(); // a second press mid-flight: no second flight
    EXPECT_EQ(State(), TutorialState::显示风量1);
    Seconds(0.3f);
    ASSERT_EQ(State(), TutorialState::第一箭) << "landed 0.6 s after the first press";
    // World positions are compared, so the result does not depend on the parents of the box and
    // its target.
    const qv::Vec3 landed = tutorial->GaWind->position(), target = tutorial->GaWindMB->position();
    EXPECT_NEAR(landed.x, target.x, 1e-3f);
    EXPECT_NEAR(landed.y, target.y, 1e-3f);
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(Active(tutorial->ImgWindBG));
    EXPECT_FALSE(Active(tutorial->Txt_Wind));
    EXPECT_TRUE(Active(tutorial->Ga_Top));
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(tutorial->Txt_TopMessage->text, "击中目标两次");
    EXPECT_EQ(tutorial->ImgHit1->color, qv::Color(0, 0, 0, 1));
    EXPECT_EQ(tutorial->ImgHit2->color, qv::Color(0, 0, 0, 1));

    // The 8 points of the earlier hit must not make this miss count; a shot has to add points of
    // its own.
    Shot(0);
    EXPECT_EQ(State(), TutorialState::第一箭) << "only scoring shots count";
    EXPECT_EQ(tutorial->ImgHit1->color, qv::Color(0, 0, 0, 1));

    Shot(5);
    EXPECT_EQ(State(), TutorialState::显示风量2);
    EXPECT_EQ(tutorial->ImgHit1->color, qv::Color::White());
    EXPECT_EQ(tutorial->ImgHit2->color, qv::Color(0, 0, 0, 1));
    EXPECT_EQ(tutorial->GaWind->localPosition, home) << "back for the second explanation";
    EXPECT_EQ(WindText()->GetComponent<qv::Text>()->text, "3.0");
    EXPECT_NEAR(NeedleZ(), 90, 1e-3f);
    EXPECT_FALSE(player->enabled());
    ExpectOutOfReach();

    // Each explanation needs its own press and a full flight before the player can shoot again.
    PressAnywhere();
    Seconds(0.6f);
    ASSERT_EQ(State(), TutorialState::第二箭);
    Shot(4);
    EXPECT_EQ(State(), TutorialState::通过);
    EXPECT_EQ(tutorial->ImgHit2->color, qv::Color::White()) << "coloured before the pass hides it";
    EXPECT_FALSE(Active(tutorial->ImgHit2));
    EXPECT_TRUE(Active(tutorial->ImgPass));
    EXPECT_FALSE(player->enabled());
}

TEST_F(TutorialTest, TheFinalTapRecordsThePassUnderTheFlashAndRemovesThePanel) {
    qv::LogCapture log;
    Seconds(3.6f);
    Shot(8);
    PressAnywhere();
    Seconds(0.6f);
    Shot(5);
    PressAnywhere();
    Seconds(0.6f);
    Shot(4);
    ASSERT_EQ(State(), TutorialState::通过);
    // The reward is checked as a difference, so coins the profile already holds do not matter.
    const int money = save->playerData.PlayerMoney;
    // Sets up the opposite of the expected end, with the fight panel open and the main menu
    // hidden, so that the menu's return is visible.
    ui->Ga_UIPVEFightPanel->SetActive(true);
    UIMainMenuPanel::_inst->gameObject()->SetActive(false);
    // This reference turns false once the node is destroyed, which lets the test ask about the
    // panel after its removal without touching a dead pointer.
    qv::Ref<qv::Node> node(tutorial->gameObject());

    PressAnywhere();
    // The panel is disabled at once, before the flash has faded in. The second press therefore
    // finds nothing to start, and the coins rise by 30 once, not twice.
    EXPECT_FALSE(tutorial->enabled());
    PressAnywhere(); // no second pass sequence
    qv::Image* flash = ui->ImgFlash;
    EXPECT_TRUE(Active(flash->gameObject()));
    // At 1.1 seconds nothing is recorded yet, and by 1.3 the pass is stored and the panel removed,
    // while the flash still covers the screen. By 2.4 seconds the flash is hidden.
    Seconds(1.1f);
    EXPECT_FALSE(save->IsPassTutorial) << "still fading in";
    Seconds(0.2f);
    EXPECT_TRUE(save->IsPassTutorial);
    EXPECT_EQ(save->playerData.PlayerMoney, money + 30) << "stage 1's three-star coins";
    EXPECT_EQ(save->playerData.ChallengeMissionData.at(1), 3);
    EXPECT_TRUE(UIMainMenuPanel::_inst->gameObject()->activeSelf());
    EXPECT_FALSE(node) << "the panel is gone";
    EXPECT_FALSE(UITutorialPanel::_inst);
    EXPECT_FALSE(ui->Ga_UITutorialPanel);
    EXPECT_GT(flash->color.a, 0.5f) << "clearing again";
    Seconds(1.1f);
    EXPECT_FALSE(Active(flash->gameObject())) << "faded out and hidden";
    EXPECT_FALSE(log.Contains("showMessage:")) << "the tutorial stage is not ended as a stage";
}

} // namespace
