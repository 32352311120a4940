// The heads-up display: reset, mission box texts, the score feed with its sounds and stars, the
// shot-end check, the wind box and the stage clock with its red flashes.
#include "HudFixture.h"

#include "Games/Player.h"
#include "tween/Tween.h"

namespace {

using Lines = std::vector<std::string>;

TEST_F(HudTest, StartResetsTheMissionBoxAndPlacesTheStarsAlongTheBar) {
    Start(1, 5, 20, 35, 45);
    EXPECT_EQ(panel->Txt_Target->Shown(), "目标分数: <color=#ffff00>20</color>");
    EXPECT_EQ(panel->Txt_Point->text, "<color=#ffff00>0</color>/45");
    EXPECT_EQ(panel->Txt_ArrowTitle->text, "箭");
    EXPECT_EQ(panel->Txt_ArrowNumber->text, "5/5");
    EXPECT_FALSE(Active(panel->Img_TimeLine));
    EXPECT_FALSE(Active(panel->PointProfess));
    EXPECT_TRUE(panel->TimePause);
    EXPECT_NEAR(panel->ImgStar1->gameObject()->localPosition.x, 20.0f / 45 * 334 - 300, 1e-3);
    EXPECT_NEAR(panel->ImgStar2->gameObject()->localPosition.x, 35.0f / 45 * 334 - 300, 1e-3);
    EXPECT_NEAR(panel->ImgStar3->gameObject()->localPosition.x, 34, 1e-3);
    EXPECT_EQ(panel->ImgStar1->color, qv::Color(0.75f, 0.75f, 0.75f, 1));

    // The mission box drops in from 300 above its home, which is recorded once.
    qv::Node* box = panel->Ga_MissionData;
    const qv::Vec3 home = panel->HomePositions().at("Ga_MissionData");
    EXPECT_NEAR(box->localPosition.y, home.y + 300, 1e-3);
    Seconds(2.1f);
    EXPECT_NEAR(box->localPosition.y, home.y, 1e-3);
    Start(1, 5, 20, 35, 45);
    EXPECT_EQ(panel->HomePositions().at("Ga_MissionData"), home);

    // The go at 3.5 s releases the clock.
    Seconds(3.6f);
    EXPECT_FALSE(panel->TimePause);
}

TEST_F(HudTest, ScoresAreAnnouncedByTheirTable) {
    struct Case {
        int score;
        std::string popup;
        Lines sounds; // in the order they start: the voice at 0.5 s, then the applause at 0.75 s
    };
    const std::vector<Case> cases = {
        {0, "未击中", {}},
        {3, "3", {"人声_3分", "鼓掌音效4"}},
        {7, "7", {"人声_7分", "鼓掌音效3"}},
        {9, "9", {"人声_9分", "鼓掌音效2"}},
        {15, "15", {"人声_15分", "鼓掌音效1"}},
        {16, "16", {"人声_wonderful", "鼓掌音效1"}},
        {-2, "-2", {"人声_wonderful", "鼓掌音效1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Start(1, 5, 100, 200, 300);
        Seconds(4);
        TakeVoices();
        panel->GetScore(c.score);
        EXPECT_EQ(panel->Txt_GetScore1->text, c.popup);
        EXPECT_TRUE(Active(panel->Img_GetScoreBG1));
        Seconds(0.45f);
        EXPECT_TRUE(TakeVoices().empty()); // nothing before half a second
        Seconds(0.4f);
        EXPECT_EQ(TakeVoices(), c.sounds);
        EXPECT_EQ(panel->NowPoint, c.score);
        Seconds(1.0f);
        EXPECT_FALSE(Active(panel->Img_GetScoreBG1)); // gone after 0.35 + 1 + 0.35 s
        EXPECT_FALSE(Active(panel->Txt_GetScore1));
    }
}

TEST_F(HudTest, OneShotCrossingEveryThresholdEarnsAllThreeStars) {
    Start(1, 5, 10, 20, 30);
    Seconds(4);
    TakeVoices();
    panel->NowPoint = 8;
    panel->GetScore(25); // 8 -> 33
    EXPECT_EQ(TakeVoices(), (Lines{"铜牌成绩", "银牌成绩", "金牌成绩"}));
    EXPECT_EQ(panel->ResultStar, 3);
    EXPECT_EQ(panel->NowPoint, 33);
    EXPECT_EQ(panel->NowArrows, 4);
    EXPECT_EQ(panel->Txt_ArrowNumber->text, "4/5");
    // The bar is full and stays full above the top threshold.
    EXPECT_TRUE(Active(panel->PointProfess));
    EXPECT_NEAR(panel->PointProfess->offsetMax().x, 0, 1e-3);
    for (qv::Image* star : {panel->ImgStar1.get(), panel->ImgStar2.get(), panel->ImgStar3.get()})
        EXPECT_TRUE(scene->Tweens().IsTweening(star->gameObject()));
    Seconds(0.55f);
    for (qv::Image* star : {panel->ImgStar1.get(), panel->ImgStar2.get(), panel->ImgStar3.get()}) {
        EXPECT_EQ(star->color, qv::Color::White());
        EXPECT_NEAR(star->gameObject()->localScale.x, 0.8f, 1e-3);
    }
    // A later shot never lowers the stars, and a threshold already passed is not announced again.
    TakeVoices();
    panel->GetScore(-20);
    EXPECT_EQ(panel->ResultStar, 3);
    EXPECT_TRUE(TakeVoices().empty());
}

TEST_F(HudTest, PartialProgressSetsTheBarsRightEdge) {
    Start(1, 5, 10, 20, 40);
    Seconds(4);
    panel->GetScore(10);
    EXPECT_NEAR(panel->PointProfess->offsetMax().x, -650 * 0.75f, 1e-3);
    EXPECT_EQ(panel->ResultStar, 1);
}

TEST_F(HudTest, DebugSwitchesDoubleTheScoreAndMakeArrowsAndTimeEndless) {
    ui->GM_DoubleScore = true;
    Start(1, 3, 100, 200, 300);
    Seconds(4);
    TakeVoices();
    panel->GetScore(5);
    Seconds(0.8f);
    EXPECT_EQ(TakeVoices(), (Lines{"人声_10分", "鼓掌音效1"}));
    EXPECT_EQ(panel->NowPoint, 10);
    EXPECT_EQ(panel->Txt_GetScore1->text, "10");

    ui->GM_DoubleScore = false;
    ui->GM_Infinite = true;
    Start(1, 3, 100, 200, 300);
    Seconds(4);
    for (int shot = 0; shot < 4; ++shot) {
        panel->GetScore(1);
        EXPECT_EQ(panel->NowArrows, 5);
        Seconds(2);
    }
    EXPECT_TRUE(gm->OnceGameStart); // never out of arrows
    Start(3, 0, 100, 200, 300, 60);
    EXPECT_EQ(panel->GameTime, 6000);
    panel->GetScore(1);
    EXPECT_EQ(panel->NowArrows, 5); // for any stage type
}

// Every stage type shows the counter it is played by: arrows, or the seconds of a timed stage.
TEST_F(HudTest, TheCounterShowsArrowsOrTimeByStageType) {
    struct Case {
        int type;
        const char* title;
        const char* number;
    };
    for (const Case& c : {Case{1, "箭", "5/5"}, Case{2, "箭", "∞"}, Case{3, "时间", "10"}, Case{4, "箭", "5/5"},
                          Case{5, "时间", "10"}}) {
        SCOPED_TRACE(c.type);
        const bool timed = c.type == 3 || c.type == 5;
        Start(c.type, timed ? 0 : 5, 100, 200, 300, timed ? 10 : 0);
        EXPECT_EQ(panel->Txt_ArrowTitle->text, c.title);
        EXPECT_EQ(panel->Txt_ArrowNumber->text, c.number);
        EXPECT_EQ(Active(panel->Img_TimeLine), timed);
    }
}

TEST_F(HudTest, TimedStageCountsDownAndFlashesRedFromFiveToZero) {
    Start(3, 0, 100, 200, 300, 10);
    Seconds(4); // the ready/go sequence has released the clock
    ASSERT_FALSE(panel->TimePause);
    panel->GameTime = 7.3f;
    panel->Txt_ArrowNumber->text = "7";
    struct Shown {
        std::string text;
        bool flash;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    std::string last = "7";
    for (int i = 0; i < 60 * 9 && !panel->TimeUp; ++i) {
        Frames(1);
        if (panel->Txt_ArrowNumber->text != last) {
            last = panel->Txt_ArrowNumber->text;
            shown.push_back({last, panel->RedPanel->color.a == 1.0f});
        }
    }
    const std::vector<Shown> expected = {{"6", false}, {"5", true}, {"4", true}, {"3", true},
                                         {"2", true},  {"1", true}, {"0", true}};
    EXPECT_EQ(shown.size(), expected.size());
    for (size_t i = 0; i < std::min(shown.size(), expected.size()); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text);
        EXPECT_EQ(shown[i].flash, expected[i].flash) << shown[i].text;
    }
    // The clock ran out below the top threshold with help left: time help is offered, the
    // stage goes on.
    EXPECT_TRUE(panel->TimeUp);
    EXPECT_LE(panel->GameTime, 0);
    EXPECT_TRUE(gm->OnceGameStart);
    EXPECT_NEAR(panel->Img_TimeLine->fillAmount, panel->GameTime / 10, 0.02f);
    EXPECT_EQ(panel->Txt_ArrowTitle->text, "时间");

    // A shot reported after the clock reached 0 changes nothing.
    TakeVoices();
    panel->GetScore(50);
    Seconds(1);
    EXPECT_EQ(panel->NowPoint, 0);
    EXPECT_FALSE(Active(panel->Img_GetScoreBG1));
    EXPECT_TRUE(TakeVoices().empty());
}

TEST_F(HudTest, HostageShotInATimedStageOffersHelpFirst) {
    Start(5, 0, 1, 2, 3, 30);
    Seconds(4);
    panel->GetScore(5, UIPVEFightPanel::kHostageMessage);
    EXPECT_EQ(panel->Txt_GetScore1->text, "YOU SHOT THE HOSTAGE");
    EXPECT_EQ(panel->ResultStar, 3); // the points still count
    Seconds(2);
    EXPECT_TRUE(gm->OnceGameStart); // help left: the time offer, not the end
}

TEST_F(HudTest, ShotEndCheckOfArrowStages) {
    struct Case {
        const char* what;
        int arrowsLeftAfter; // arrows given = this + 1 (one shot)
        int score;
        bool ends;
    };
    // Thresholds 10 / 20 / 30.
    const std::vector<Case> cases = {
        {"arrows left, top threshold reached", 2, 30, true},
        {"arrows left, below the top threshold", 2, 29, false},
        {"last arrow, exactly the first threshold", 0, 10, true},
        {"last arrow, below the first threshold, help left", 0, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(1, c.arrowsLeftAfter + 1, 10, 20, 30);
        Seconds(4);
        panel->GetScore(c.score);
        Seconds(1.6f);
        EXPECT_TRUE(gm->OnceGameStart); // the check waits for the popup to leave
        Seconds(0.2f);
        EXPECT_EQ(!gm->OnceGameStart, c.ends);
        gm->OnceGameStart = false;
        Seconds(4); // let any result sequence finish before the next case
    }
}

TEST_F(HudTest, WindBoxShowsThePowerAndFollowsTheStage) {
    // The player only holds the wind here: it never runs.
    auto owned = std::make_unique<Player>();
    owned->SetEnabled(false);
    auto* player = static_cast<Player*>(scene->CreateNode("Player")->AddComponent(std::move(owned)));
    Start(1, 5, 10, 20, 30);
    qv::Node* box = panel->WindBox();
    const qv::Vec3 home = panel->HomePositions().at(box->name);
    for (auto [power, text] : std::vector<std::pair<float, std::string>>{
             {35, "风速 3.5"}, {7, "风速 0.7"}, {40, "风速 4.0"}, {0, "风速 0.0"}}) {
        player->WindPower = power;
        player->WindJD = 250;
        panel->SetNewWind();
        EXPECT_EQ(panel->Txt_WindForce->Shown(), text);
    }
    EXPECT_NEAR(panel->GaWindJD->localEulerAngles().z, 110, 1e-3); // -250 read back in [0, 360)
    EXPECT_NEAR(box->localPosition.y, 200, 1e-3);
    Seconds(0.1f);
    EXPECT_FALSE(box->activeSelf()); // no wind: hidden every frame
    player->WindPower = 12;
    panel->SetNewWind();
    Seconds(2);
    EXPECT_TRUE(box->activeSelf());
    EXPECT_NEAR(box->localPosition.x, home.x, 1e-3);
    EXPECT_NEAR(box->localPosition.y, home.y, 1e-3);
    EXPECT_NEAR(panel->GaWindJD->localScale.x, 1, 1e-3);
    gm->OnceGameStart = false;
    Frames(1);
    EXPECT_FALSE(box->activeSelf());
}

TEST_F(HudTest, ZombieWarningPulsesFasterAndStopsWhenTheLastZombieDies) {
    Start(2, 0, 1, 2, 3);
    EXPECT_EQ(panel->Txt_ArrowNumber->text, "∞");
    panel->ShowRedPanel(true);
    EXPECT_EQ(panel->RedPanelInterval(), 1.0f);
    std::vector<int> pulses;
    for (int i = 0; i < 60 * 6; ++i) {
        const float before = panel->RedPanel->color.a;
        Frames(1);
        if (panel->RedPanel->color.a > before + 0.5f) pulses.push_back(i);
    }
    ASSERT_GE(pulses.size(), 4u);
    // Intervals shrink towards the minimum.
    EXPECT_GT(pulses[1] - pulses[0], pulses.back() - pulses[pulses.size() - 2]);
    EXPECT_NEAR(panel->RedPanelInterval(), 0.4f, 0.01f); // 1 s less 0.1 s per second, for 6 s
    panel->ShowRedPanel(false);
    Frames(1);
    EXPECT_EQ(panel->RedPanel->color, qv::Color(1, 1, 1, 0));
}

} // namespace
