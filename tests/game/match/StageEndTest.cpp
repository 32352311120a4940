// A stage ends once, by any route, and afterwards nothing of it goes on: the real rig held at full
// draw with one more arrow of ours in flight, a score voice on its way, then the end; then every
// late event a player could meet. Next the following stage starts at rest.
#include "MatchFixture.h"

#include "Manager/AudioManager.h"
#include "UI/UISupplePanel.h"
#include "ui/Canvas.h"
#include "ui/LayoutFile.h"
#include "ui/RectTransform.h"
#include "ui/Widgets.h"

#include <algorithm>

namespace {

class StageEndTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        audio = scene->CreateNode("AudioManager");
        audio->AddComponent<AudioManager>();
        qv::Node* canvas = scene->CreateNode("UIRoot");
        canvas->AddComponent<qv::RectTransform>();
        canvas->AddComponent<qv::Canvas>();
        qv::Node* popup = qv::LoadLayout("UISupplePanel", canvas);
        ASSERT_TRUE(popup);
        for (const auto& c : popup->components()) qv::BindWidgetFields(*c, popup);
        supple = UISupplePanel::_inst;
        ASSERT_TRUE(supple);
        for (auto* slot : {&panel->WV_Btn_Leave, &panel->GaWatchVideoForHelp}) *slot = scene->CreateNode("PausePart");
        // The score popup, so a shot's end is checked when it leaves, as in the game.
        qv::Node* bg = scene->CreateNode("ScoreBG", canvas);
        bg->AddComponent<qv::RectTransform>();
        panel->Img_GetScoreBG1 = bg->AddComponent<qv::Image>();
        qv::Node* txt = scene->CreateNode("ScoreText", canvas);
        txt->AddComponent<qv::RectTransform>();
        panel->Txt_GetScore1 = txt->AddComponent<qv::Text>();
        Frame();
    }

    // A stage as the match starts it, handed to the player after the ready/go sequence.
    void StartStage(int type) {
        StageData& s = gm->NowStageData;
        s.StageID = 2;
        s.StageType = type;
        s.ArrowNumber = type == 1 || type == 4 ? 3 : 0;
        s.TimeLimit = type == 3 || type == 5 ? 60 : 0;
        s.Star1 = 10;
        s.Star2 = 20;
        s.Star3 = 30;
        gm->GameStart_PVE();
        ASSERT_GE(FramesUntil([this] { return player->enabled(); }, 400), 0);
        if (type == 2) Frames(70); // the zombie hunt's fly-in hands over a second later
    }
    // Looses a copy of the arrow template as the player's spawn node looses it.
    Arrow* Loose() {
        qv::Node* n = scene->Instantiate(player->ArrowPrefab->gameObject(), nullptr);
        n->SetActive(true);
        n->SetPosition({0, 6.8f, 1});
        n->SetLocalEulerAngles({-90, 0, 0});
        auto* a = n->GetComponent<Arrow>();
        a->IsPlayer = true;
        a->ShootBegin();
        return a;
    }
    std::vector<std::string> Voices() const {
        std::vector<std::string> out;
        for (int i = 0; i < audio->childCount(); ++i)
            if (!audio->GetChild(i)->IsMarkedForDestroy()) out.push_back(audio->GetChild(i)->name);
        return out;
    }
    int Flying() const {
        int n = 0;
        for (Arrow* a : scene->Root()->GetComponentsInChildren<Arrow>()) n += a->arrowState == ArrowState::Shoot;
        return n;
    }
    qv::Node* audio = nullptr;
    UISupplePanel* supple = nullptr;
};

// The music and the sounds of the end and its results; nothing else may start after the end.
bool EndSound(const std::string& v) {
    return v == "场景音乐1" || v == "背景音乐" || v == "关卡结束音效" || v == "过关成功音效" || v == "过关失败音效" ||
           v == "人声_finish" || v == "人声_timeup" || v == "人声_youaredead" || v == "按钮音效3";
}

TEST_F(StageEndTest, AfterEveryEndNothingOfTheStageGoesOnAndTheNextStartsAtRest) {
    struct Route {
        const char* name;
        int type;
        bool win; // the result the end stands for
        std::function<void()> end;
    };
    const std::vector<Route> routes = {
        {"top score", 1, true,
         [this] {
             panel->GetScore(30);
             Frames(120);
         }},
        {"last arrow", 1, true,
         [this] {
             panel->NowArrows = 1;
             panel->GetScore(11);
             Frames(120);
         }},
        {"help declined", 1, false,
         [this] {
             panel->NowArrows = 1;
             panel->GetScore(0); // out of arrows below the first star: the help offer
             Frames(120);
             ASSERT_TRUE(supple->This_Ga->activeSelf());
             panel->IsWathcVideo(false);
         }},
        {"time out", 3, false,
         [this] {
             panel->WatchVideoToGetHelp(); // the one help of the stage is spent
             panel->GameTime = 0.05f;
             Frames(5);
         }},
        {"hostage shot", 5, false,
         [this] {
             panel->WatchVideoToGetHelp();
             panel->GetScore(0, UIPVEFightPanel::kHostageMessage);
             Frames(120);
         }},
        {"zombie at the line", 2, false,
         [this] {
             gm->_GameZombieState = GameZombieState::Dead;
             panel->GameEnd("YOU ARE DEAD", 0);
         }},
        {"leaving from the pause with two stars", 1, false,
         [this] {
             panel->GetScore(21);
             panel->ShowPause(0);
             panel->WV_BtnClick(panel->WV_Btn_Leave);
         }},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.name);
        qv::Time::SetTimeScale(1);
        StartStage(r.type);
        SaveManager* save = SaveManager::_inst;
        save->playerData.PlayerDiamond = 40;
        const int coins0 = save->playerData.PlayerMoney, diamonds0 = save->playerData.PlayerDiamond;

        // Full draw: the drawn-bow loop plays; another arrow of ours flies; a score voice waits.
        Frame({Down()});
        ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Aim; }), 0);
        ASSERT_TRUE(std::ranges::count(Voices(), "拉弓音效3"));
        Loose();
        panel->GetScore(1);

        r.end();
        Frame();
        ASSERT_FALSE(gm->OnceGameStart) << "the route ends the stage " << panel->NowPoint << " " << panel->NowArrows
                                        << " " << panel->Star3_Need << " " << int(gm->NowStageData.StageType) << " "
                                        << player->enabled() << panel->gameObject()->activeInHierarchy();
        const int points = panel->NowPoint, stars = panel->ResultStar, arrows = panel->NowArrows;
        const float clock = panel->GameTime;
        EXPECT_EQ(stars > 0, r.win);
        EXPECT_EQ(Flying(), 0) << "the arrow in flight is discarded";
        EXPECT_FALSE(std::ranges::count(Voices(), "拉弓音效3")) << "the drawn-bow loop stops";
        EXPECT_EQ(player->playerState, PlayerState::Stay);
        EXPECT_EQ(Bow()->localPosition, Player::kBowRest);

        // The late events: a hit, a help trigger (and a paid help), a release, the clock.
        panel->GetScore(10);
        panel->ShowPause(1);
        panel->ShowPause(2);
        panel->ShowPause(0);
        panel->WatchVideoToGetHelp();
        Frame({Up()});
        Frames(90);
        EXPECT_EQ(panel->NowPoint, points);
        EXPECT_EQ(panel->ResultStar, stars);
        EXPECT_EQ(panel->NowArrows, arrows);
        EXPECT_FLOAT_EQ(panel->GameTime, clock) << "the clock stopped";
        EXPECT_FALSE(supple->This_Ga->activeSelf()) << "no offer over the results";
        EXPECT_FALSE(panel->GaWatchVideoForHelp->activeSelf()) << "no pause over the results";
        EXPECT_EQ(qv::Time::timeScale(), 1);
        EXPECT_EQ(Flying(), 0) << "the release looses nothing";
        for (const std::string& v : Voices()) EXPECT_TRUE(EndSound(v)) << v << " plays on after the end";
        EXPECT_EQ(save->playerData.PlayerDiamond, diamonds0) << "no diamonds move";
        Frames(240); // the results open and pay what the end earned, and only that
        const qv::Vec3 row = config->StageCoinList[1];
        const int paid = stars >= 3 ? int(row.z) : stars == 2 ? int(row.y) : stars == 1 ? int(row.x) : 0;
        EXPECT_EQ(save->playerData.PlayerMoney, coins0 + paid);
        EXPECT_EQ(save->playerData.PlayerDiamond, diamonds0);

        // A press made over the end does not draw in the next stage; a fresh one does.
        Frame({Down()});
        StartStage(1);
        Frames(30);
        EXPECT_EQ(player->playerState, PlayerState::Stay) << "held over the end: no draw";
        EXPECT_EQ(Bow()->localPosition, Player::kBowRest);
        Frame({Up()});
        EXPECT_EQ(Flying(), 0) << "its release looses nothing";
        Frame({Down()});
        Frame();
        EXPECT_EQ(player->playerState, PlayerState::DrawBow) << "a fresh press draws";
        panel->GameEnd("FINISH");
        Frame({Up()});
        Frames(240);
    }
}

} // namespace
