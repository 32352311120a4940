// Pause, help and revive: the pause panel and its buttons, the help offers through the supplement
// popup, their answers, and the targets brought back to life.
#include "Games/TargetAnimation.h"
#include "Games/TargetPrefab.h"
#include "game/popups/PopupsFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Drives whole stages through the fixture: start one, wait out the lead-in, score shots or let the
// clock run down, then answer the popup or pause panel and check what the stage does next. Results
// are read from panel fields, from recorded sounds and from captured log messages, where a
// "showMessage:" entry stands for a banner. The log capture has to exist before the action it
// observes, and sounds are drained just before a click so that what is read afterwards belongs to
// that click. The revive tests add moving targets to the game manager's list and ask for help
// directly, without the popup.
int Count(const qv::LogCapture& log, const std::string& fragment) {
    int n = 0;
    for (const std::string& m : log.messages) n += m.find(fragment) != std::string::npos;
    return n;
}

// Needs the whole name to match, unlike Count, which looks for a fragment inside each message.
bool Heard(const Lines& voices, const std::string& name) {
    return std::find(voices.begin(), voices.end(), name) != voices.end();
}

// --- help in an arrow stage ---

TEST_F(PopupsTest, ArrowStageGetsHelpOnceThenRunningOutAgainEndsWithFinish) {
    qv::LogCapture log;
    ads->RewardedAdIsLoad = true;
    // Two arrows and thresholds 10, 20 and 30: the shots of 3 and 4 make 7, which earns no star,
    // so running out leads to the offer.
    Start(1, 2, 10, 20, 30);
    // Waits past the lead-in, which lasts about 3.5 s before "go".
    Seconds(4);
    panel->GetScore(3);
    Seconds(2);
    panel->GetScore(4);
    Seconds(2); // the second shot's end: out of arrows below the first threshold

    ASSERT_TRUE(Open(supple->This_Ga));
    EXPECT_EQ(supple->NowShopType, ShopType::箭);
    EXPECT_EQ(supple->Txt_Title->text, "箭的数量不足!");
    EXPECT_EQ(supple->Txt_Number->text, "+3");
    ASSERT_FALSE(ui->SpriteList_Arrow.empty());
    EXPECT_EQ(supple->Img_Icon->sprite, ui->SpriteList_Arrow.front());
    EXPECT_EQ(qv::Time::timeScale(), 1) << "the stage keeps running behind the offer";
    EXPECT_FALSE(Active(panel->BtnReturnMenu));
    EXPECT_TRUE(gm->OnceGameStart);

    TakeVoices();
    Click(supple->BtnWV);
    EXPECT_TRUE(Heard(TakeVoices(), "按钮音效2"));
    EXPECT_TRUE(Open(supple->This_Ga)) << "nothing changes until the video pays";
    // The click alone does not use up the offer; the count falls to 0 when the reward is paid.
    EXPECT_EQ(panel->HelpOffersLeft(), 1);

    PayVideo();
    EXPECT_FALSE(Open(supple->This_Ga));
    EXPECT_TRUE(gm->OnceGameStart) << "closing the popup to grant help does not end the stage";
    EXPECT_EQ(panel->NowArrows, 3);
    // The help refills the arrows in hand, but the second number stays at the stage's original 2.
    EXPECT_EQ(panel->Txt_ArrowNumber->text, "3/2");
    EXPECT_EQ(panel->HelpOffersLeft(), 0);
    EXPECT_TRUE(Active(panel->BtnReturnMenu));
    EXPECT_TRUE(player->enabled());

    for (int shot = 0; shot < 3; ++shot) {
        panel->GetScore(1);
        Seconds(2);
    }
    Seconds(0.2f);
    EXPECT_FALSE(Open(supple->This_Ga)) << "no second offer";
    // The capture has been open since before the start, so a count of 1 also shows that neither
    // the first offer nor the paid help sent a banner.
    EXPECT_EQ(Count(log, "showMessage:FINISH"), 1);
    EXPECT_FALSE(gm->OnceGameStart);
}

// --- help in a timed hostage stage ---

TEST_F(PopupsTest, HostageShotWithFortySecondsLeftGivesFifteenSecondsAfterHelp) {
    // Exactly the price of the help, so the purchase below leaves 0.
    save->SetPlayerDiamond(10);
    // Type 5 with a 60 s limit and no arrow count; 20 s after "go" the clock reads 40.
    Start(5, 0, 10, 20, 30, 60);
    Seconds(3.5f + 20); // the clock starts with "go"
    ASSERT_NEAR(panel->GameTime, 40, 0.1f);
    panel->GetScore(5, UIPVEFightPanel::kHostageMessage);
    Seconds(2);

    ASSERT_TRUE(Open(supple->This_Ga));
    EXPECT_EQ(supple->Txt_Title->text, "时间结束!");
    EXPECT_EQ(supple->Txt_Number->Shown(), "+15秒");
    EXPECT_EQ(supple->Img_Icon->sprite, ui->SpriteList_Time.front());
    EXPECT_LT(panel->GameTime, 39) << "the clock runs behind the offer";
    EXPECT_FALSE(Active(supple->BtnBlack));

    Click(supple->BtnBuy);
    EXPECT_EQ(save->playerData.PlayerDiamond, 0);
    EXPECT_FALSE(Open(supple->This_Ga));
    // The clock stood near 38 when the help was bought, so adding would have given about 53.
    EXPECT_NEAR(panel->GameTime, 15, 1.0f / 60 + 1e-4f) << "set, not added (the tap's frame has run on)";
    EXPECT_FALSE(panel->TimeUp);
    Seconds(1.5f);
    // 15 less 1.5 s is about 13.5, and the text shows 13: the fraction is dropped, not rounded up.
    EXPECT_EQ(panel->Txt_ArrowNumber->text, "13");
    EXPECT_TRUE(gm->OnceGameStart);
}

TEST_F(PopupsTest, AnOfferRemadeWhileTheVideoPlaysStillGrantsTheHelpItWasPaidFor) {
    // The hostage offer is answered with a video; the clock runs out behind it and makes the
    // offer again, arming a fresh close action. The video then pays.
    qv::LogCapture log;
    ads->RewardedAdIsLoad = true;
    // With an 8 s limit the clock is near 7.5 after the first wait and 5.5 once the offer is open,
    // so it runs out during the 7 s that the video is left unpaid.
    Start(5, 0, 10, 20, 30, 8);
    Seconds(4);
    panel->GetScore(0, UIPVEFightPanel::kHostageMessage);
    Seconds(2);
    ASSERT_TRUE(Open(supple->This_Ga));
    Click(supple->BtnWV);
    Seconds(7);
    ASSERT_TRUE(panel->TimeUp);
    // An armed close action would end the stage if the popup were simply closed. Paying has to
    // close it without running that action, which the absence of "showMessage:" confirms.
    ASSERT_TRUE(supple->IsArmed()) << "the clock's offer came while the video played";

    PayVideo();
    Seconds(0.5f);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_EQ(Count(log, "showMessage:"), 0);
    // Set to 15 by the payment, then 0.5 s of play.
    EXPECT_NEAR(panel->GameTime, 14.5f, 0.05f);
}

// --- pause ---

TEST_F(PopupsTest, PauseFreezesTheStageAndAsksForAnInterstitialOnlyAfterStageFive) {
    struct Case {
        int stage;
        int interstitials;
    };
    // The two rows sit on either side of the limit: stage 5 asks for no interstitial, stage 6 for
    // one per pause.
    for (const Case c : {Case{5, 0}, Case{6, 1}}) {
        SCOPED_TRACE(c.stage);
        qv::LogCapture log;
        Start(3, 0, 10, 20, 30, 60, c.stage);
        Seconds(4);
        Click(panel->BtnReturnMenu);
        // Read after the click, when time is already frozen, so the comparison 2 s later can ask
        // for the same value.
        const float before = panel->GameTime;
        EXPECT_EQ(qv::Time::timeScale(), 0);
        EXPECT_EQ(Count(log, "ShowInterstitial"), c.interstitials);
        ASSERT_TRUE(Active(panel->GaWatchVideoForHelp));
        EXPECT_EQ(panel->WV_Txt_Title->text, "暂停");
        EXPECT_FALSE(Active(panel->Ga_ImgHelp));
        EXPECT_TRUE(Active(panel->WV_Txt_Pause));
        EXPECT_FALSE(Active(panel->WV_Txt_Contiune));
        EXPECT_FALSE(Active(panel->WV_Btn_WatchVideo));
        EXPECT_TRUE(Active(panel->WV_Btn_Leave));
        EXPECT_TRUE(Active(panel->WV_Btn_Resume));
        EXPECT_FALSE(Active(panel->BtnReturnMenu));
        Seconds(2);
        EXPECT_FLOAT_EQ(panel->GameTime, before) << "the clock stands still";

        // Resume and close both go back to the stage.
        for (qv::Node* out : {panel->WV_Btn_Resume.get(), panel->WV_Btn_Close.get()}) {
            SCOPED_TRACE(out->name);
            Click(out);
            EXPECT_EQ(qv::Time::timeScale(), 1);
            EXPECT_FALSE(Active(panel->GaWatchVideoForHelp));
            EXPECT_TRUE(Active(panel->BtnReturnMenu));
            EXPECT_TRUE(log.Contains(":::" + out->name));
            // Resume has closed the panel, so the stage is paused again to give the close button
            // something to close. That makes two pauses per row, hence twice the interstitials
            // below.
            if (out == panel->WV_Btn_Resume.get()) Click(panel->BtnReturnMenu);
        }
        EXPECT_EQ(Count(log, "ShowInterstitial"), 2 * c.interstitials);
        Seconds(1);
        EXPECT_LT(panel->GameTime, before);
        // Ends the running stage by hand so that the next row starts from a stopped game.
        gm->OnceGameStart = false;
    }
}

TEST_F(PopupsTest, LeavingFromThePauseFailsTheStageEvenWithStarsAndRunsFromAZombieHunt) {
    qv::LogCapture log;
    Start(1, 5, 10, 20, 30);
    Seconds(4);
    panel->GetScore(25);
    Seconds(2);
    // 25 passes the thresholds 10 and 20 but not 30. Leaving must wipe these two stars, or the
    // stage would count as won.
    ASSERT_EQ(panel->ResultStar, 2);
    Click(panel->BtnReturnMenu);
    Click(panel->WV_Btn_Leave);
    EXPECT_EQ(qv::Time::timeScale(), 1);
    EXPECT_EQ(panel->ResultStar, 0);
    EXPECT_FALSE(Active(panel->GaWatchVideoForHelp));
    Seconds(3.5f);
    EXPECT_TRUE(log.Contains("showMessage:FINISH"));
    EXPECT_TRUE(Active(panel->FailedPanel));
    EXPECT_FALSE(Active(panel->SuccessPanel));

    // A zombie hunt is left by running: the stage ends at once, with no banner.
    panel->ResultBtnClick(panel->BtnFP_Close);
    // Drops the FINISH of the first stage, so the count of 0 below speaks for the zombie hunt
    // alone.
    log.messages.clear();
    Start(2, 0, 10, 20, 30);
    Seconds(4);
    Click(panel->BtnReturnMenu);
    Click(panel->WV_Btn_Leave);
    // Checked with no wait after the click: this stage type is over at once, though the failed
    // panel still takes its time to appear.
    EXPECT_FALSE(gm->OnceGameStart);
    Seconds(3.5f);
    EXPECT_EQ(Count(log, "showMessage:"), 0);
    EXPECT_TRUE(Active(panel->FailedPanel));
}

// --- declining help ---

TEST_F(PopupsTest, DecliningHelpEndsTheStageByItsType) {
    struct Case {
        int type;
        const char* end;
    };
    // Types 1 and 4 run out of arrows and end with FINISH; types 3 and 5 run out of time and end
    // with TIME UP.
    for (const Case c : {Case{1, "FINISH"}, Case{4, "FINISH"}, Case{3, "TIME UP"}, Case{5, "TIME UP"}}) {
        SCOPED_TRACE(c.type);
        qv::LogCapture log;
        // A timed row gets 5 s and no arrow count, the others a single arrow and no limit. That
        // one arrow, scoring 0, is enough to bring up the offer.
        const bool timed = c.type == 3 || c.type == 5;
        Start(c.type, timed ? 0 : 1, 10, 20, 30, timed ? 5 : 0);
        Seconds(4);
        if (timed) {
            Seconds(5.1f); // the clock runs out below the third threshold
        } else {
            panel->GetScore(0);
            Seconds(2);
        }
        ASSERT_TRUE(Open(supple->This_Ga));
        // Switched off by hand, so the check after closing would catch a decline that switched the
        // archer back on, as granted help does.
        player->SetEnabled(false);
        TakeVoices();
        Click(supple->BtnClose);
        EXPECT_FALSE(Open(supple->This_Ga));
        EXPECT_TRUE(Heard(TakeVoices(), "按钮音效3"));
        EXPECT_EQ(qv::Time::timeScale(), 1);
        EXPECT_FALSE(player->enabled()) << "the stage is over: the archer rests";
        Seconds(0.2f);
        EXPECT_EQ(Count(log, std::string("showMessage:") + c.end), 1);
        // Together with the check above: one banner in total, and it is the expected one.
        EXPECT_EQ(Count(log, "showMessage:"), 1);
        Seconds(3.5f);
        EXPECT_TRUE(Active(panel->FailedPanel));
        panel->ResultBtnClick(panel->BtnFP_Close);
    }
}

// --- revive ---

struct TargetRig {
    qv::Node* node = nullptr;
    TargetPrefab* prefab = nullptr;
    TargetAnimation* anim = nullptr;
};

class ReviveTest : public PopupsTest {
protected:
    // A target sliding 2 units to the right and back every 2 s from x.
    TargetRig Slider(const std::string& name, float x, bool animal, NewType type = NewType::未设置) {
        qv::Node* n = scene->CreateNode(name);
        n->localPosition = {x, 1, 20};
        TargetRig t{n, n->AddComponent<TargetPrefab>(), n->AddComponent<TargetAnimation>()};
        t.prefab->Animal = animal;
        t.anim->newType = type;
        // A hostage board gets its two named children before the animation's initial state is
        // saved.
        if (type == NewType::人质A) {
            scene->CreateNode("Hostage", n);
            scene->CreateNode("Cateran", n);
        }
        t.anim->AnimationNumber = 1;
        t.anim->AnimationList_Move = {Animation_Move::水平移动};
        t.anim->AnimationList_Rotate = {Animation_Rotate::不旋转};
        t.anim->IsLoop = true;
        t.anim->MoveDistance = 2;
        t.anim->MoveTime = 1;
        // Comes after position and settings, because this is the state that a revived target
        // returns to: (x, 1, 20).
        t.anim->SaveInitialState();
        auto& list = gm->TargetList;
        // Adds the target only if it is not listed yet, so it has one entry even if its component
        // has already registered itself.
        if (std::none_of(list.begin(), list.end(), [&](const qv::Ref<TargetPrefab>& r) { return r.get() == t.prefab; }))
            list.emplace_back(t.prefab);
        return t;
    }
    // A hit: the target is finished and falls over.
    static void Shoot(TargetRig& t) {
        t.prefab->Shooted = true;
        t.anim->AnimalDead();
    }
};

TEST_F(ReviveTest, HelpRestartsEveryAnimalOrHostageShotOrNotAndLeavesTheRestAlone) {
    struct Case {
        int type;
        bool animals; // otherwise hostage boards
    };
    for (const Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.type);
        // Empties the list so that help in this row meets just the three targets made below.
        gm->TargetList.clear();
        Start(c.type, 2, 10, 20, 30, 60);
        const NewType special = c.animals ? NewType::未设置 : NewType::人质A;
        TargetRig shot = Slider("Shot", 0, c.animals, special);
        TargetRig unshot = Slider("Unshot", 10, c.animals, special);
        TargetRig plain = Slider("Plain", 20, false);
        // Two full cycles of 2 s bring each target back to its start x, so half a second later a
        // slide at 2 units per second has covered 1 unit.
        Seconds(4); // one slide and back, twice
        Shoot(shot);
        Seconds(0.5f);
        ASSERT_NEAR(shot.node->localPosition.y, 0, 1e-4f) << "down";
        const float plainX = plain.node->localPosition.x;
        ASSERT_NEAR(unshot.node->localPosition.x, 11, 0.1f);
        ASSERT_NEAR(plainX, 21, 0.1f);

        // Both special targets are reset, shot or not, and no frame runs before the checks, so
        // they must stand exactly at their start, and the plain one exactly where it was.
        panel->WatchVideoToGetHelp();
        for (TargetRig* t : {&shot, &unshot}) {
            SCOPED_TRACE(t->node->name);
            EXPECT_FALSE(t->prefab->Shooted);
            EXPECT_FLOAT_EQ(t->node->localPosition.x, t == &shot ? 0 : 10) << "back at its start";
            EXPECT_FLOAT_EQ(t->node->localPosition.y, 1);
        }
        EXPECT_FLOAT_EQ(plain.node->localPosition.x, plainX);
        Seconds(0.5f);
        // Half a second at 2 units per second from x = 0. The unshot target reaches 11 again
        // because it was reset to 10 as well.
        EXPECT_NEAR(shot.node->localPosition.x, 1, 0.1f) << "moving again from its first step";
        EXPECT_NEAR(unshot.node->localPosition.x, 11, 0.1f);
        for (TargetRig* t : {&shot, &unshot, &plain}) qv::DestroyImmediate(t->node);
        gm->OnceGameStart = false;
    }
}

} // namespace
