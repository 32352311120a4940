#include "MatchFixture.h"

#include "components/LineRenderer.h"
#include "tween/Tween.h"

#include <cmath>

namespace {

// Frame numbers of the draw's milestones, counted from the press.
struct DrawTimes {
    int travel = -1; // the bow's travel starts (its draw time is logged)
    int cue = -1;    // the mid-draw cue
    int aim = -1;    // full draw: the state is Aim
};

class DrawTest : public MatchTest {
protected:
    // Presses and holds; releases at frame releaseAt (when >= 0). Runs `frames` frames.
    DrawTimes Draw(int frames, int releaseAt = -1, const std::function<void(int)>& each = nullptr) {
        qv::LogCapture log;
        DrawTimes t;
        size_t seen = 0;
        for (int f = 0; f < frames; ++f) {
            std::vector<qv::InputEvent> ev;
            if (f == 0) ev.push_back(Down());
            if (f == releaseAt) ev.push_back(Up());
            Frame(ev);
            for (; seen < log.messages.size(); ++seen) {
                if (t.travel < 0 && log.messages[seen].rfind("draw time: ", 0) == 0) t.travel = f;
                if (t.cue < 0 && log.messages[seen] == "bow draw: mid-draw cue") t.cue = f;
            }
            if (t.aim < 0 && player->playerState == PlayerState::Aim) t.aim = f;
            if (each) each(f);
        }
        return t;
    }
};

TEST_F(DrawTest, BowTravelAndCueTakeTheirShareOfTheDrawTime) {
    // Known times for the fixture's HandBowTime 1.5 and OpenBowTime 0.5, in seconds: the hand
    // reaches 90 % of its 0.6 s clip (0.54 / (1.5 x draw speed)); the cue and the aim follow it
    // after 70 % and all of the open time T = 0.5 x (3 - draw speed), the aim 0.05 s later.
    struct Case {
        int openBowSpeed;
        float drawSpeed, travel, cue, aim;
    };
    for (const Case c : {Case{100, 1.0f, 0.36f, 0.7f, 1.05f}, Case{150, 1.5f, 0.24f, 0.525f, 0.8f}}) {
        SCOPED_TRACE("draw speed " + std::to_string(c.drawSpeed));
        Equip(c.openBowSpeed, 0, 0, 0);
        ASSERT_EQ(dm->GetDrawSpeed(), c.drawSpeed) << "the catalogue's draw speed";
        player->playerState = PlayerState::Stay;
        const DrawTimes t = Draw(int((c.aim + 1.5f) * 60));
        ASSERT_GE(t.travel, 0);
        EXPECT_NEAR(t.travel * kDt, c.travel, 2.5f * kDt);
        ASSERT_GE(t.cue, 0);
        EXPECT_NEAR((t.cue - t.travel) * kDt, c.cue, 1.5f * kDt);
        ASSERT_GE(t.aim, 0);
        EXPECT_NEAR((t.aim - t.travel) * kDt, c.aim, 2.5f * kDt);
        EXPECT_EQ(Bow()->localPosition, Player::kBowDrawn);
        EXPECT_FLOAT_EQ(Scope()->focalLength, 50);
        // Release and come back to rest for the next case.
        Frame({Up()});
        EXPECT_EQ(player->playerState, PlayerState::WaitForEnd);
        player->playerState = PlayerState::Stay;
        Frames(2);
    }
}

TEST_F(DrawTest, AnEarlyReleaseNeverMovesTheBowAndReturnsToStayAfterHalfTheOpenTime) {
    const float open = config->OpenBowTime;
    int stayAt = -1;
    const DrawTimes t = Draw(60, 6, [&](int f) {
        EXPECT_EQ(Bow()->localPosition, Player::kBowRest) << "frame " << f;
        if (f > 6 && stayAt < 0 && player->playerState == PlayerState::Stay) stayAt = f;
    });
    EXPECT_EQ(t.travel, -1);
    EXPECT_EQ(t.cue, -1);
    EXPECT_EQ(t.aim, -1);
    ASSERT_GE(stayAt, 0);
    EXPECT_NEAR((stayAt - 6) * kDt, 0.5f * open, 1.5f * kDt);
    // The hand settles just past the start of its clip; no arrow flew.
    EXPECT_GE(player->ShootAnimator->normalizedTime(), 0);
    EXPECT_LT(player->ShootAnimator->normalizedTime(), 0.1f);
    EXPECT_EQ(scene->FindAnywhere("ArrowCameraParent"), nullptr);
    ASSERT_TRUE(player->NowArrow);
    EXPECT_EQ(player->NowArrow->arrowState, ArrowState::Wait);
}

TEST_F(DrawTest, AReleaseAfterTheTravelStartedStopsTheCueAndTheFullDraw) {
    // Once just after the travel starts, once in the last wait after the bow arrived.
    const DrawTimes full = Draw(120);
    ASSERT_GE(full.aim, 0);
    Frame({Up()});
    player->playerState = PlayerState::Stay;
    Frames(30);
    for (int releaseAt : {full.travel + 2, full.aim - 1}) {
        SCOPED_TRACE("release at frame " + std::to_string(releaseAt));
        player->playerState = PlayerState::Stay;
        Frames(2);
        float zBefore = 0;
        const DrawTimes t = Draw(120, releaseAt, [&](int f) {
            if (f == releaseAt - 1) zBefore = Bow()->localPosition.z;
        });
        if (releaseAt == full.aim - 1) {
            EXPECT_FLOAT_EQ(zBefore, Player::kBowDrawn.z); // the bow had arrived: the last wait ran
        }
        if (releaseAt < full.cue) {
            EXPECT_EQ(t.cue, -1);
        }
        EXPECT_EQ(t.aim, -1);
        EXPECT_EQ(player->playerState, PlayerState::Stay);
        EXPECT_EQ(Bow()->localPosition, Player::kBowRest);
    }
}

TEST_F(DrawTest, AMountedBowShowsOneStringThatBendsWithTheHand) {
    for (const char* model : {"Bow_1", "Bow_6"}) {
        EquipmentDataPrefab bow;
        bow.equipmentID = 95;
        bow.equipmentType = EquipmentType::弓;
        bow.equipmentMeshName = model;
        bow.openBowSpeed = 100;
        dm->Dic_EquipmentData[95] = bow;
        dm->BowPrefabList = {assets->Template(model, scene.get())};
        SaveManager::_inst->playerData.NowChooseBow = 95;
        player->SetBow();
        ASSERT_TRUE(player->Mesh_Bow) << model;
        // A model that brings a straight string of its own has it hidden; the rig's string is the one shown.
        if (qv::Node* own = player->Mesh_Bow->Find("Bow/String")) {
            EXPECT_FALSE(own->activeInHierarchy()) << model << ": the model's straight string is hidden";
        }

        auto* line = Bow()->Find("String")->GetComponent<qv::LineRenderer>();
        ASSERT_TRUE(line && line->enabled() && line->positionCount() == 3);
        const qv::Node* at = line->gameObject();
        auto end = [&](int i) { return at->TransformPoint(line->GetPosition(i)); };
        struct {
            const char* model;
        } c{model};

        // The arrow waiting in Stay lies nocked: its nock (the modelled arrow's back end) at the hand.
        Frame();
        ASSERT_TRUE(player->NowArrow) << model;
        std::string error;
        auto arrowModel = assets->GetModel("Arrow_1", error);
        ASSERT_TRUE(arrowModel) << error;
        float tipToNock = 0; // the arrow's node is its tip, 0.465 ahead of the model's origin
        for (const auto& n : arrowModel->nodes)
            for (const auto& part : n.parts)
                for (const auto& v : part.mesh->positions) tipToNock = std::max(tipToNock, 0.465f - v.z);
        auto expectNocked = [&](const char* when) {
            ASSERT_TRUE(player->NowArrow) << model << when;
            EXPECT_NEAR(player->NowArrow->gameObject()->position().z - tipToNock, player->Ga_Finger->position().z,
                        0.01f)
                << model << when;
        };
        expectNocked("");

        // The string's ends ride on the limb tips, which the draw bends back towards the archer
        // (in the bow's own space: the whole bow travels too).
        const qv::Vec3 restTop = line->GetPosition(0), restBottom = line->GetPosition(2);
        auto tipOf = [&](const char* limb, const qv::Vec3& end) {
            return player->Mesh_Bow->Find(std::string("Bow/") + limb)->InverseTransformPoint(at->TransformPoint(end));
        };
        const qv::Vec3 topOnLimb = tipOf("LimbTop", restTop), bottomOnLimb = tipOf("LimbBottom", restBottom);

        // Through the draw the nock is the hand's, behind the line between the tips.
        float deepest = 0;
        Draw(200, -1, [&](int) {
            const qv::Vec3 hand = player->Ga_Finger->position();
            EXPECT_NEAR(end(1).y, hand.y, 1e-4) << c.model;
            EXPECT_NEAR(end(1).z, hand.z, 1e-4) << c.model;
            EXPECT_LT(end(1).z, end(0).z) << c.model;
            deepest = std::max(deepest, end(0).z - end(1).z);
            EXPECT_NEAR(glm::distance(tipOf("LimbTop", line->GetPosition(0)), topOnLimb), 0.0f, 1e-4) << c.model;
            EXPECT_NEAR(glm::distance(tipOf("LimbBottom", line->GetPosition(2)), bottomOnLimb), 0.0f, 1e-4) << c.model;
        });
        ASSERT_EQ(player->playerState, PlayerState::Aim) << c.model;
        EXPECT_GT(deepest, 0.06f) << c.model << ": the string bends as the hand nocks";
        EXPECT_LT(end(1).z, end(0).z - 0.06f) << c.model << ": and the hand holds it drawn at full draw";
        for (const auto& [rest, now] : {std::pair{restTop, line->GetPosition(0)}, {restBottom, line->GetPosition(2)}}) {
            EXPECT_LT(now.z, rest.z - 0.02f) << c.model << ": the limbs flex back at full draw";
            EXPECT_NEAR(std::abs(now.y), std::abs(rest.y), 0.02f) << c.model;
        }
        // While the arrow flies the clip alone poses the hand, so the next arrow, drawn when the
        // shot ends, lies nocked at the hand again.
        Frame({Up()});
        ASSERT_EQ(player->playerState, PlayerState::WaitForEnd) << c.model;
        Frames(60);
        player->playerState = PlayerState::Stay;
        Frames(2);
        expectNocked(" after a shot");

        // Back at rest the limbs straighten again.
        player->StageReset();
        Frame();
        EXPECT_NEAR(glm::distance(line->GetPosition(0), restTop), 0.0f, 1e-4) << c.model;
        EXPECT_NEAR(glm::distance(line->GetPosition(2), restBottom), 0.0f, 1e-4) << c.model;
        Frames(2);
    }
}

TEST_F(DrawTest, AFingerKeptDownDrawsAgainWithoutANewPress) {
    Frame({Down()});
    EXPECT_EQ(player->playerState, PlayerState::DrawBow);
    player->playerState = PlayerState::WaitForEnd;
    Frames(3);
    player->playerState = PlayerState::Stay; // the shot ended
    Frame();
    EXPECT_EQ(player->playerState, PlayerState::DrawBow);
}

// --- aiming ---

TEST_F(MatchTest, LensShiftsSplitTheAimOffsetBetweenScopeAndWorld) {
    struct Case {
        qv::Vec2 offset, scope, world;
    };
    const std::vector<Case> cases = {{{0.5f, 0.2f}, {-0.3f, -0.2f}, {0.2f, 0}},
                                     {{0.2f, 0.5f}, {-0.2f, -0.3f}, {0, 0.2f}},
                                     {{-0.8f, -0.3f}, {0.3f, 0.3f}, {-0.5f, 0}},
                                     {{0, 0}, {0, 0}, {0, 0}}};
    player->playerState = PlayerState::Aim;
    for (const Case& c : cases) {
        player->shift = c.offset;
        player->Pos_Axis = {0, 0};
        Frame({Down()});
        EXPECT_NEAR(Scope()->lensShift.x, c.scope.x, 1e-6);
        EXPECT_NEAR(Scope()->lensShift.y, c.scope.y, 1e-6);
        EXPECT_NEAR(World()->lensShift.x, c.world.x, 1e-6);
        EXPECT_NEAR(World()->lensShift.y, c.world.y, 1e-6);
    }
}

TEST_F(MatchTest, TheAimKeepsDriftingAfterTheDragUntilTheEdgeUnlessInertiaIsOff) {
    config->BowMoveSpeed = 1;
    for (bool inertia : {true, false}) {
        SCOPED_TRACE(inertia ? "with inertia" : "without inertia");
        ui->GM_NoBowInertia = !inertia;
        player->AimReset(false);
        player->playerState = PlayerState::Aim;
        Frame({Down(270, 480)});
        for (int i = 1; i <= 10; ++i) Frame({Move(270 + 10.0f * i, 480)});
        const float afterDrag = player->shift.x;
        EXPECT_GT(afterDrag, 0);
        EXPECT_FLOAT_EQ(player->shift.y, 0);
        if (inertia) {
            EXPECT_LE(player->Pos_Axis.x, player->SlidingMax);
        }
        Frames(5); // the finger holds still
        if (inertia) {
            EXPECT_NEAR(player->shift.x, afterDrag + 5 * player->Pos_Axis.x, 1e-5);
            Frames(600);
            EXPECT_FLOAT_EQ(player->shift.x, 0.8f);
        } else {
            EXPECT_FLOAT_EQ(player->shift.x, afterDrag);
        }
    }
}

TEST_F(MatchTest, TheAimPointStaysUnderTheScopesCentre) {
    player->playerState = PlayerState::Aim;
    for (qv::Vec2 offset : {qv::Vec2(0, 0), qv::Vec2(0.25f, -0.1f), qv::Vec2(-0.6f, 0.45f)}) {
        player->shift = offset;
        player->Pos_Axis = {0, 0};
        Frame({Down()});
        Frame({Down()}); // the aim point follows the lenses of the frame before
        const qv::Vec3 seen = ScreenToWorld(*World(), {player->m_pos1.x, player->m_pos1.y, 200});
        EXPECT_NEAR(glm::length(player->Cube->position() - seen), 0, 1e-3);
        // Ga_AimToWorld faces it.
        const qv::Vec3 dir = glm::normalize(seen - player->Ga_AimToWorld->position());
        EXPECT_NEAR(glm::dot(player->Ga_AimToWorld->forward(), dir), 1, 1e-5);
    }
}

// --- zoom ---

TEST_F(MatchTest, ZoomFollowsTheBowFromRestToFullDraw) {
    Equip(100, 0, 0, 100);
    ASSERT_EQ(dm->GetMagnifierDistance(), 24) << "the catalogue's magnifier distance";
    player->playerState = PlayerState::DrawBow; // Stay would pin the bow at rest
    struct Case {
        float z, width, focal;
    };
    const std::vector<Case> cases = {{4.138f, 36, 60}, {3.089f, 30, 55}, {2.04f, 24, 50}};
    for (const Case& c : cases) {
        Bow()->localPosition.z = c.z;
        Frame();
        EXPECT_NEAR(World()->sensorSize.x, c.width, 1e-4) << "z " << c.z;
        EXPECT_NEAR(Scope()->focalLength, c.focal, 1e-4) << "z " << c.z;
        EXPECT_FLOAT_EQ(World()->sensorSize.y, 24);
    }
    // The drawn view (the last case) is 36 / 24 = 1.5 times the rest view's magnification.
    EXPECT_FLOAT_EQ(36 / World()->sensorSize.x, 1.5f);
}

TEST_F(MatchTest, StayPinsTheBowAtRestAndAimResetClearsTheAim) {
    Bow()->localPosition = Player::kBowDrawn;
    player->playerState = PlayerState::Stay;
    Frame();
    EXPECT_EQ(Bow()->localPosition, Player::kBowRest);
    EXPECT_FLOAT_EQ(World()->sensorSize.x, 36);

    player->shift = {0.4f, 0.4f};
    player->Pos_Axis = {0.001f, 0.001f};
    Scope()->lensShift = {-0.3f, -0.3f};
    World()->lensShift = {0.1f, 0.1f};
    player->Ga_AimToWorld->SetLocalEulerAngles({5, 5, 0});
    Bow()->localPosition = Player::kBowDrawn;
    player->AimReset(true);
    EXPECT_EQ(player->shift, qv::Vec2(0, 0));
    EXPECT_EQ(player->Pos_Axis, qv::Vec2(0, 0));
    EXPECT_EQ(Scope()->lensShift, qv::Vec2(0, 0));
    EXPECT_EQ(World()->lensShift, qv::Vec2(0, 0));
    EXPECT_EQ(player->Ga_Aim->localPosition, qv::Vec3(0, 6.8f, 0));
    EXPECT_EQ(Bow()->localPosition, Player::kBowRest);
    EXPECT_FLOAT_EQ(Scope()->focalLength, 60);
}

TEST_F(MatchTest, OutOfArrowsOnlyTheAimPointMoves) {
    gm->NowStageData.StageType = 1;
    panel->NowArrows = 0;
    Frame({Down()});
    EXPECT_EQ(player->playerState, PlayerState::Stay);
    panel->NowArrows = 1;
    Frame({Down()});
    EXPECT_EQ(player->playerState, PlayerState::DrawBow);
}

TEST_F(MatchTest, DebugKeysF2AndF4ActOnlyWithTheDebugSwitch) {
    auto key = [this](const char* k) {
        Frame({{qv::InputEvent::Key, {}, k}});
        Frame({{qv::InputEvent::KeyUp, {}, k}});
    };
    player->playerState = PlayerState::WaitForEnd;
    key("F4");
    EXPECT_EQ(player->playerState, PlayerState::WaitForEnd);
    key("F2");
    EXPECT_FLOAT_EQ(player->ShootAnimator->speed, 0);
    ConfigureManager::debugEnabled = true;
    key("F4");
    EXPECT_EQ(player->playerState, PlayerState::Stay);
    player->playerState = PlayerState::WaitForEnd;
    key("F2");
    EXPECT_FLOAT_EQ(player->ShootAnimator->speed, 2);
}

} // namespace
