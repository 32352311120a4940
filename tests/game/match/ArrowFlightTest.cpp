/*
 * Flies arrows through the match scene and checks where they go, how the shot camera follows and
 * how a shot is closed. Some tests clone the arrow template and loose it directly; others hold and
 * lift the finger, so the shot passes through the player's states from Aim to WaitForEnd. ShootEnd
 * closes a flight: it reports the score, waits, removes the shot camera and hands the player back
 * to Stay, after which the next arrow is nocked. The landing tests read the scope's screen point
 * before the release, turn it into a world point at some depth, and compare that with where the
 * arrow crosses or strikes.
 */
#include "MatchFixture.h"

#include "Games/TargetPrefab.h"
#include "components/Collider.h"
#include "components/Renderer.h"

#include <cmath>

namespace {

class FlightTest : public MatchTest {
protected:
    // A copy of the template, loosed along +Z from `at` as the player's spawn node looses it.
    Arrow* Loose(bool isPlayer = true, qv::Vec3 at = {0, 6.8f, 1}) {
        // The template itself is kept inactive, so the copy has to be switched on before it can
        // fly.
        qv::Node* n = scene->Instantiate(player->ArrowPrefab->gameObject(), nullptr);
        n->SetActive(true);
        n->SetPosition(at);
        // An arrow flies along its negative up axis, and a turn of -90 degrees about X points that
        // axis along +Z.
        n->SetLocalEulerAngles({-90, 0, 0});
        auto* a = n->GetComponent<Arrow>();
        // Must be set before ShootBegin, which gives a shot camera only to the player's arrow.
        a->IsPlayer = isPlayer;
        a->ShootBegin();
        return a;
    }
    // Null for an arrow without a camera, and again once the hand-back has removed it.
    static qv::Node* CameraOf(Arrow* a) { return a->ArrowCamera ? a->ArrowCamera->gameObject() : nullptr; }

    // Plays a whole draw with the finger down, then holds `still` frames; leaves the state at Aim.
    void DrawFully() {
        Frame({Down()});
        // FramesUntil gives the number of frames it took, or a negative number if the state never
        // came. A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Aim; }), 0);
    }
    Arrow* Flying() {
        // Spent arrows are in Finish and a nocked one is in Wait, so only the arrow in the air
        // matches. Callers must check for null.
        for (Arrow* a : scene->Root()->GetComponentsInChildren<Arrow>())
            if (a->arrowState == ArrowState::Shoot) return a;
        return nullptr;
    }
    // Where the flying arrow crosses world depth z (linear between frames).
    qv::Vec3 Crossing(Arrow* a, float z) {
        qv::Vec3 prev = a->gameObject()->position();
        // The 600 frames, ten seconds at 60 a second, only keep a lost arrow from looping for
        // ever.
        for (int i = 0; i < 600; ++i) {
            Frame({Up()});
            const qv::Vec3 p = a->gameObject()->position();
            // At 100 units a second a frame covers about 1.67 units, far coarser than the
            // tolerances used, hence the interpolation. From z 59 to 60.67 with 60 wanted, the
            // factor is 1 / 1.67 = 0.6. The arrow must start short of z, or this would
            // extrapolate.
            if (p.z >= z) return glm::mix(prev, p, (z - prev.z) / (p.z - prev.z));
            prev = p;
        }
        ADD_FAILURE() << "the arrow never reached z " << z;
        return prev;
    }
};

TEST_F(FlightTest, WindDriftsTheArrowAtAConstantSpeed) {
    struct Case {
        float angle;
        qv::Vec2 drift;
    }; // units per second at power 20
    // The drift is (sin, cos) of the angle, so 0 blows up and 90 blows right: 30 degrees gives
    // (0.5, 0.866). Power 20 amounts to one unit per second.
    const std::vector<Case> cases = {{90, {1, 0}}, {270, {-1, 0}}, {30, {0.5f, 0.8660254f}}, {0, {0, 1}}};
    for (const Case& c : cases) {
        player->SetWind(20, c.angle);
        Arrow* a = Loose();
        const qv::Vec3 start = a->gameObject()->position();
        // Sixty frames are one second, so the distance moved can be compared directly with a
        // speed.
        Frames(60);
        const qv::Vec3 moved = a->gameObject()->position() - start;
        EXPECT_NEAR(moved.x, c.drift.x, 1e-3) << c.angle;
        EXPECT_NEAR(moved.y, c.drift.y, 1e-3) << c.angle;
        EXPECT_NEAR(moved.z, a->ShootSpeed, 1e-2) << c.angle;
        EXPECT_EQ(a->gameObject()->eulerAngles(), qv::Vec3(270, 0, 0)); // no turning in flight
        // Closes this flight before the next case looses another arrow.
        a->ShootEnd(false);
    }
    EXPECT_FLOAT_EQ(Loose()->ShootSpeed, dm->GetBowPower() * 100);
}

TEST_F(FlightTest, NoWindSwitchAndOtherArrowsFlyStraight) {
    player->SetWind(40, 60);
    ui->GM_NoWind = true;
    Arrow* a = Loose();
    Frames(30);
    EXPECT_NEAR(a->gameObject()->position().x, 0, 1e-5);
    EXPECT_NEAR(a->gameObject()->position().y, 6.8f, 1e-5);
    // The wind is back on for the second arrow, so only its not being the player's can explain the
    // straight flight.
    ui->GM_NoWind = false;
    Arrow* b = Loose(false);
    EXPECT_FALSE(b->ArrowCamera); // flies without a camera
    Frames(30);
    EXPECT_NEAR(b->gameObject()->position().x, 0, 1e-5);
    EXPECT_GT(b->gameObject()->position().z, 40);
}

TEST_F(FlightTest, TheShotCameraStartsAtItsPoseThenChasesAtFiftyUnitsASecond) {
    Arrow* a = Loose();
    EXPECT_FALSE(gm->MainCamera->gameObject()->activeSelf());
    EXPECT_FALSE(gm->AimCamera->gameObject()->activeSelf());
    qv::Node* root = scene->FindAnywhere("ArrowCameraParent");
    ASSERT_TRUE(root);
    qv::Node* cam = CameraOf(a);
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->parent(), root);
    EXPECT_EQ(cam->name, "ArrowCamera");
    EXPECT_FLOAT_EQ(a->ArrowCamera->fieldOfView, 60);
    EXPECT_FLOAT_EQ(a->ArrowCamera->depth, 10);
    // The mask has bits 0, 9, 10 and 13 set (1 + 512 + 1024 + 8192), so it includes layer 9, where
    // the targets are, and layer 0, where a finished arrow ends up.
    EXPECT_EQ(a->ArrowCamera->cullingMask, 9729);
    EXPECT_FLOAT_EQ(a->ArrowCamera->farClipPlane, 6000);
    EXPECT_EQ(cam->position(), config->ArrowCameraPos_Begin);

    Frames(2); // 0.05 s of standing still first
    EXPECT_EQ(cam->position(), config->ArrowCameraPos_Begin);
    for (int i = 0; i < 40; ++i) {
        if (i == 20) a->SetPause(true); // the hit flash: the arrow stands, the camera does not
        // Both positions are taken before the frame because the camera turns from its old place
        // towards the arrow's old place and only then steps. Comparing with the new positions
        // would show a small angle.
        const qv::Vec3 before = cam->position();
        const qv::Vec3 arrowBefore = a->gameObject()->position();
        Frame();
        // The step is capped at 50 / 60 = 0.83 units per frame.
        EXPECT_LE(glm::length(cam->position() - before), 50 * kDt + 1e-4);
        // The first frames may still belong to the 0.05 s of standing still, so a full step is not
        // demanded of them.
        if (i > 2) {
            EXPECT_GT(glm::length(cam->position() - before), 50 * kDt - 1e-3);
        }
        if (i >= 20) {
            EXPECT_EQ(a->gameObject()->position(), arrowBefore);
        }
        // It turned to the arrow, then moved.
        EXPECT_NEAR(glm::dot(cam->forward(), glm::normalize(arrowBefore - before)), 1, 1e-5);
    }
}

TEST_F(FlightTest, ShootEndActsOnceAndHandsBackAfterItsWait) {
    struct Case {
        bool camera;
        float wait;
    };
    for (const Case c : {Case{false, 0.5f}, Case{true, 2.0f}}) {
        SCOPED_TRACE(c.camera ? "stuck" : "missed");
        // Loose bypasses the player, so the state a real release would leave is set by hand.
        // Otherwise the return to Stay could not be observed.
        player->playerState = PlayerState::WaitForEnd;
        Arrow* a = Loose();
        Frames(10);
        qv::LogCapture log;
        a->ShootEnd(c.camera);
        a->ShootEnd(c.camera);
        // The repeat with the opposite flag must not change the outcome either; the first call
        // alone decides between stuck and missed.
        a->ShootEnd(!c.camera);
        int reports = 0;
        for (auto& m : log.messages) reports += m.rfind("shot score ", 0) == 0;
        EXPECT_EQ(reports, 1);
        EXPECT_TRUE(log.Contains("shot score 0"));
        EXPECT_EQ(a->AllScore, 0);
        EXPECT_EQ(a->arrowState, ArrowState::Finish);
        EXPECT_EQ(a->gameObject()->layer, 0);
        // A missed arrow's model is shrunk to nothing, while a stuck one stays visible at full
        // size.
        EXPECT_EQ(a->gameObject()->GetChild(0)->localScale, c.camera ? qv::Vec3(1) : qv::Vec3(0));
        const qv::Vec3 stopped = a->gameObject()->position();
        Frames(3);
        EXPECT_EQ(a->gameObject()->position(), stopped);
        EXPECT_FALSE(a->Tail && a->Tail->activeSelf()) << "no trail on a spent arrow";

        qv::Node* cam = CameraOf(a);
        const qv::Vec3 camAt = cam->position();
        const int back = FramesUntil([this] { return player->playerState == PlayerState::Stay; });
        // Three frames have already passed since ShootEnd and are added back. A wait of 0.5 s is
        // 30 frames, and the tolerance of one and a half allows for frame rounding.
        EXPECT_NEAR((back + 3) * kDt, c.wait, 1.5f * kDt);
        EXPECT_FALSE(a->ArrowCamera);
        EXPECT_EQ(scene->FindAnywhere("ArrowCameraParent"), nullptr);
        EXPECT_TRUE(gm->MainCamera->gameObject()->activeSelf());
        if (!c.camera) {
            EXPECT_NE(camAt, qv::Vec3(0));
        }
    }
}

TEST_F(FlightTest, TheStuckArrowsCameraGlidesToItsEndPose) {
    Arrow* a = Loose();
    Frames(20);
    a->ShootEnd(true);
    qv::Node* cam = CameraOf(a);
    // The goal is an offset from the arrow, which is fixed because ShootEnd has stopped it.
    const qv::Vec3 goal = a->gameObject()->position() + config->ArrowCameraPos_End;
    // Just over half a second: long enough for the glide, yet within the two-second wait after
    // which the camera is removed.
    Frames(31);
    EXPECT_NEAR(glm::length(cam->position() - goal), 0, 1e-4);
    const qv::Vec3 toArrow = glm::normalize(a->gameObject()->position() - cam->position());
    EXPECT_NEAR(glm::dot(cam->forward(), toArrow), 1, 1e-4);
}

// --- the rig: the arrow lands where the scope points ---

TEST_F(FlightTest, AnArrowLoosedAtRestLandsUnderTheScopesCentre) {
    DrawFully();
    Frames(3);
    const float depth = 60;
    // Taken before the release, because the shot then swaps the cameras and changes the player's
    // state.
    const qv::Vec3 expected = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, depth});
    EXPECT_NEAR(player->m_pos1.x, 270, 1e-3); // the scope sits in the middle of the screen at rest
    EXPECT_NEAR(player->m_pos1.y, 480, 1e-3);
    Frame({Up()});
    EXPECT_EQ(player->playerState, PlayerState::WaitForEnd);
    Arrow* a = Flying();
    ASSERT_TRUE(a);
    const qv::Vec3 hit = Crossing(a, depth);
    EXPECT_NEAR(glm::length(hit - expected), 0, 1e-3)
        << hit.x << " " << hit.y << " vs " << expected.x << " " << expected.y;
}

TEST_F(FlightTest, AnAimedArrowLandsUnderTheScopesCentreToo) {
    ui->GM_NoBowInertia = true; // the aim stops with the finger
    DrawFully();
    // The finger travels 25 steps of (10, -4) from the centre, ending at (520, 380), still inside
    // the 540 x 960 screen.
    for (int i = 1; i <= 25; ++i) Frame({Move(270 + 10.0f * i, 480 - 4.0f * i)});
    Frames(3);
    ASSERT_GT(player->shift.x, 0.3f); // beyond the scope's own travel: the world view moved too
    const float depth = 80;
    const qv::Vec3 expected = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, depth});
    Frame({Up()});
    Arrow* a = Flying();
    ASSERT_TRUE(a);
    const qv::Vec3 hit = Crossing(a, depth);
    // Makes sure the aim is well off centre; otherwise a shot that ignored the drag could pass.
    EXPECT_GT(std::abs(expected.x), 5.0f);
    EXPECT_NEAR(glm::length(hit - expected), 0, 2e-3);
}

// As the player sees it: a drag then a release lands the arrow on the drag's side of where a
// still release lands it, with and without bow inertia.
TEST_F(FlightTest, TheArrowLandsOnTheSideTheFingerDragged) {
    struct Case {
        const char* name;
        qv::Vec2 step;
    }; // pixels per frame, screen y up
    const std::vector<Case> cases = {{"right", {6, 0}}, {"left", {-6, 0}}, {"up", {0, 6}}, {"down", {0, -6}}};
    const float depth = 60;
    auto land = [&](qv::Vec2 step) {
        // Clears the aim left by the previous shot, so every landing starts from the same pose and
        // can be compared with the still one.
        player->AimReset(false);
        DrawFully();
        // Ten steps of 6 pixels make a drag of 60. A zero step holds the finger at the centre and
        // gives the reference shot.
        for (int i = 1; i <= 10; ++i) Frame({Move(270 + step.x * i, 480 + step.y * i)});
        Frame({Up()});
        Arrow* a = Flying();
        if (!a) {
            // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
            // recorded and a dummy point returned.
            ADD_FAILURE() << "no arrow loosed";
            return qv::Vec3(0);
        }
        const qv::Vec3 hit = Crossing(a, depth);
        a->ShootEnd(false);
        // Skips the half-second wait by handing back at once; the two frames then let the next
        // arrow be nocked.
        player->playerState = PlayerState::Stay;
        Frames(2);
        return hit;
    };
    for (bool inertia : {true, false}) {
        ui->GM_NoBowInertia = !inertia;
        // Shot anew for each inertia setting, so a drag is compared only with a still release
        // under the same setting.
        const qv::Vec3 still = land({0, 0});
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inertia ? " with inertia" : " without inertia"));
            const qv::Vec3 hit = land(c.step);
            const qv::Vec2 moved(hit.x - still.x, hit.y - still.y);
            const qv::Vec2 dir = glm::normalize(c.step);
            EXPECT_GT(glm::dot(moved, dir), 0.5f) << moved.x << ", " << moved.y;
            // The 2D cross product is the sideways part of the move. Keeping it under a quarter of
            // the length holds the landing within about 14 degrees of the drag; for a drag to the
            // right it is simply the vertical offset.
            EXPECT_LT(std::abs(moved.x * dir.y - moved.y * dir.x), 0.25f * glm::length(moved));
        }
    }
}

TEST_F(FlightTest, TheBowAndScopeHideFromTheShotCameraWhileTheArrowFlies) {
    auto shown = [this] {
        int on = 0, all = 0;
        for (qv::Node* n : {Bow(), player->MagnifierMass.get()})
            for (qv::Renderer* r : n->GetComponentsInChildren<qv::Renderer>(true)) {
                ++all;
                on += r->enabled();
            }
        // 1 means everything is drawn, 0 nothing, and -1 a mixture, which fails either
        // expectation. A rig with no renderers gives 0, so the first check also proves there is
        // something to hide.
        return all > 0 && on == all ? 1 : on == 0 ? 0 : -1;
    };
    EXPECT_EQ(shown(), 1);
    // No stage is started here, so the stage type and arrow count that a stage would supply are
    // filled in by hand.
    gm->NowStageData.StageType = 1;
    panel->NowArrows = 5;
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "the last arrow" : "arrows left");
        DrawFully();
        EXPECT_EQ(shown(), 1);
        Frame({Up()});
        Arrow* a = Flying();
        ASSERT_TRUE(a);
        EXPECT_EQ(shown(), 0);
        // A camera draws a layer when the bit of that number is set in its mask.
        EXPECT_TRUE(a->ArrowCamera->cullingMask & (1 << a->gameObject()->layer)) << "the arrow itself still shows";
        if (last) panel->NowArrows = 0; // the stage waits on its help offer: the rig is not left hidden
        a->ShootEnd(false);
        ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Stay; }), 0);
        Frame();
        EXPECT_EQ(shown(), 1);
    }
}

TEST_F(FlightTest, AFlightThatMeetsNothingEndsAsAMissAfterABoundedTime) {
    Arrow* a = Loose();
    // The opposite turn to the one Loose gives, so the arrow now flies along -Z.
    a->gameObject()->SetLocalEulerAngles({90, 0, 0}); // away from every target and the backstop
    qv::LogCapture log;
    // Stops half a second short of the limit; the 60 frames after it go half a second past.
    Frames(int((Arrow::kMaxFlightSeconds - 0.5f) * 60));
    EXPECT_EQ(a->arrowState, ArrowState::Shoot);
    Frames(60);
    EXPECT_EQ(a->arrowState, ArrowState::Finish);
    EXPECT_TRUE(log.Contains("shot score 0"));
}

TEST_F(FlightTest, TheNextArrowIsNockedAfterTheHandBack) {
    DrawFully();
    Frame({Up()});
    Arrow* a = Flying();
    ASSERT_TRUE(a);
    // The release gives the arrow away, so the player holds none until the hand-back.
    EXPECT_FALSE(player->NowArrow);
    a->ShootEnd(false);
    ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Stay; }), 0);
    // Nocking happens in the player's next update after it is back in Stay, so one more frame is
    // needed.
    Frame();
    ASSERT_TRUE(player->NowArrow);
    EXPECT_NE(player->NowArrow.get(), a);
    EXPECT_TRUE(player->NowArrow->IsPlayer);
    EXPECT_EQ(player->NowArrow->arrowState, ArrowState::Wait);
    EXPECT_FALSE(player->ArrowPrefab->gameObject()->activeSelf());
}

} // namespace

namespace {

// A board on the targets' layer whose face is centred at `face`, with its score.
TargetPrefab* Board(qv::Scene& scene, qv::Vec3 face, qv::Vec3 size, int score) {
    qv::Node* root = scene.CreateNode("Target_44");
    root->layer = 9;
    // The root stands at height 0 and the board carries the height, so the face ends up at
    // `face.y`.
    root->SetPosition({face.x, 0, face.z});
    auto* t = root->AddComponent<TargetPrefab>();
    t->Score = score;
    qv::Node* board = scene.CreateNode("Board", root);
    board->layer = 9;
    // The collider is centred on its node, so the board is pushed back by half its thickness to
    // put the front at `face.z`: with a thickness of 0.1 its centre lies 0.05 behind.
    board->localPosition = {0, face.y, size.z / 2};
    board->AddComponent<qv::BoxCollider>()->size = size;
    return t;
}

qv::Node* HitMark(qv::Node* target) {
    qv::Node* board = target->Find("Board");
    // Null when the board was never struck, which is how the tests tell a hit from a miss.
    return board ? board->Find("Hit") : nullptr;
}

TEST_F(FlightTest, AShotAtRestStrikesTheBoardUnderTheScopesCentre) {
    const float depth = 40;
    DrawFully();
    Frames(2);
    const qv::Vec3 aim = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, depth});
    // Only 0.1 to each side of the aimed point, so even a small error between scope and flight
    // misses the board.
    TargetPrefab* t = Board(*scene, aim, {0.2f, 0.2f, 0.1f}, 3);
    Frames(2); // the board joins the stage
    qv::LogCapture log;
    Frame({Up()});
    ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Stay; }), 0);
    EXPECT_TRUE(log.Contains("shot score 3"));
    qv::Node* mark = HitMark(t->gameObject());
    ASSERT_TRUE(mark);
    EXPECT_NEAR(mark->position().x, aim.x, 1e-3);
    EXPECT_NEAR(mark->position().y, aim.y, 1e-3);
    EXPECT_NEAR(mark->position().z, depth, 0.05f);
    // An arrow that hits is re-parented under the target, so it is looked for there.
    Arrow* stuck = t->gameObject()->GetComponentInChildren<Arrow>();
    ASSERT_TRUE(stuck);
    EXPECT_EQ(stuck->AllScore, 3);
    EXPECT_EQ(stuck->arrowState, ArrowState::Finish);
}

TEST_F(FlightTest, AStuckArrowDrawsItsWholeModelBackToTheMark) {
    // An authored arrow model: head, shaft and fletching must stay together.
    DrawFully();
    // The model is hung on the nocked arrow before the release, so that it flies and sticks with
    // it.
    qv::Node* model = assets->Instantiate("Arrow_1", player->NowArrow->gameObject()->Find("Prefab"), scene.get());
    ASSERT_TRUE(model);
    auto part = [](qv::Node* arrow, const char* name) { return arrow->Find("Prefab")->GetChild(0)->Find(name); };
    Frames(2);
    const float depth = 40;
    const qv::Vec3 aim = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, depth});
    TargetPrefab* t = Board(*scene, aim, {0.2f, 0.2f, 0.1f}, 3);
    Frames(2);
    Frame({Up()});
    ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Stay; }), 0);
    Arrow* stuck = t->gameObject()->GetComponentInChildren<Arrow>();
    qv::Node* mark = HitMark(t->gameObject());
    ASSERT_TRUE(stuck && mark);
    qv::Node* arrow = stuck->gameObject();
    // At 100 units a second the arrow's node ends well inside the board; its tip does not.
    ASSERT_GT(arrow->position().z - mark->position().z, 0.2f);
    qv::Node* head = part(arrow, "Head");
    qv::Node* shaft = part(arrow, "Shaft");
    ASSERT_TRUE(head && shaft);
    // The arrow's direction of travel, its negative up axis, which still holds after sticking
    // because arrows do not turn in flight.
    const qv::Vec3 flight = -arrow->up();
    // The distance from the mark to the head's centre, measured along the flight, plus half the
    // head's length. Zero puts the tip exactly on the mark, with the centre 0.035 in front of it.
    const float tip = glm::dot(head->position() - mark->position(), flight) + 0.035f; // the cone's half height
    EXPECT_NEAR(tip, 0, 0.01f);
    EXPECT_EQ(shaft->localPosition, qv::Vec3(0, 0, 0)) << "the parts keep their places in the model";
    // Head and shaft keep their spacing, which shows that the model was moved as a whole.
    EXPECT_NEAR(glm::distance(head->position(), shaft->position()), 0.43f, 1e-4);
}

TEST_F(FlightTest, AnAimedShotStrikesTheSmallBoardTheScopeShows) {
    ui->GM_NoBowInertia = true;
    DrawFully();
    // Twenty steps of (9, 7) from the centre bring the finger to (450, 620), up and to the right.
    for (int i = 1; i <= 20; ++i) Frame({Move(270 + 9.0f * i, 480 + 7.0f * i)});
    Frames(3);
    const float depth = 70;
    const qv::Vec3 aim = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, depth});
    ASSERT_GT(aim.x, 4); // a drag to the right past the scope's travel pulls the world view along
    // Placed only after the aim has settled, at the point the scope shows then. If the world view
    // moved again before the release, a board this small would be missed.
    TargetPrefab* t = Board(*scene, aim, {0.2f, 0.2f, 0.1f}, 5);
    Frames(2);
    qv::LogCapture log;
    Frame({Up()});
    ASSERT_GE(FramesUntil([this] { return player->playerState == PlayerState::Stay; }), 0);
    EXPECT_TRUE(log.Contains("shot score 5"));
    ASSERT_TRUE(HitMark(t->gameObject()));
}

} // namespace
