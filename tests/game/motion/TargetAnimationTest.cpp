// Motion patterns played through headless frames: poses at chosen times, within one frame's movement.
#include "Games/TargetAnimation.h"

#include <gtest/gtest.h>

#include "components/Renderer.h"
#include "core/Log.h"
#include "game/motion/MotionFixture.h"

using namespace motiontest;

namespace {

// --- loops ---

struct LoopCase {
    // The name serves twice: it labels failures through SCOPED_TRACE and becomes the name of the
    // scene node.
    const char* name;
    // Chooses what IsLoop does after the last step: false plays the pattern back the way it came,
    // true starts it again from wherever the target now stands.
    bool loopFromFirst;
    // Times must ascend within a case, because RunTo cannot go back.
    std::vector<std::pair<float, float>> xAt; // pattern time, local x
};

TEST_F(MotionTest, OneMoveStepLoopsBackAndForthOrOnwards) {
    // One step (1, 0) with IsLoop, 2 units over 1 s from x = 5.
    const LoopCase cases[] = {
        {"back and forth", false, {{0.5f, 6}, {1, 7}, {1.5f, 6}, {2, 5}, {2.5f, 6}, {3.25f, 6.5f}}},
        {"from first", true, {{0.5f, 6}, {1, 7}, {1.5f, 8}, {2, 9}, {3.25f, 11.5f}}},
    };
    // The fixture's scene outlives a case, so each pass builds its own target, restarts pattern
    // time with Play and removes the target at the end.
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        Target t = Make(c.name, {5, 1, 20}, [&](TargetAnimation& a) {
            Steps(a, {{1, 0}});
            a.IsLoop = true;
            a.LoopFromFirst = c.loopFromFirst;
            a.MoveDistance = 2;
            a.MoveTime = 1;
        });
        Play();
        // At 3.25 s the back-and-forth target has finished three legs and stands at 7, then comes
        // back a quarter of 2 units to 6.5. The onward one has gone 3.25 * 2 = 6.5 units from 5,
        // which gives 11.5.
        for (auto [time, x] : c.xAt) {
            RunTo(time);
            // At 2 units a second one frame moves the target 2 / 60, so a sample may be off by a
            // single frame and no more.
            EXPECT_NEAR(t.node->localPosition.x, x, 2 * kFrame) << "at " << time;
            EXPECT_FLOAT_EQ(t.node->localPosition.y, 1);
        }
        // Without this the looping target would keep running in the shared scene during the next
        // case.
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, AMotionTextDrivesThePattern) {
    // The setup callback is empty, so the pattern comes from the text alone. It is applied after
    // Make has recorded the starting pose and before the first frame starts the pattern.
    Target t = Make("Text", {0, 1.2f, 25}, [](TargetAnimation&) {});
    ASSERT_TRUE(t.anim->StrDataToTargetAnimation(
        "[AnimationNumber:1] [AnimationListMove0:1] [AnimationListRotate0:0] [IsLoop:True] [MoveDistance:2] "
        "[MoveTime:1.5]"));
    Play();
    RunTo(0.75f);
    EXPECT_NEAR(t.node->localPosition.x, 1, 2 / 1.5f * kFrame);
    // 2.25 s is half way through the second leg, so x is 1 again. A pattern that had missed IsLoop
    // would stand at 2, and one that looped onwards would be at 3.
    RunTo(2.25f);
    EXPECT_NEAR(t.node->localPosition.x, 1, 2 / 1.5f * kFrame);
}

TEST_F(MotionTest, TurnaroundsWithAndWithoutLoopIgnore) {
    struct Case {
        bool loopIgnore;
        // One entry a step: the step number, then + when played forwards or - when played
        // backwards. With LoopIgnore the end steps 0 and 2 are played once at a turn, a cycle of
        // four steps; without it they are played once in each direction, a cycle of six.
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {true, {"0+", "1+", "2+", "1-", "0-", "1+", "2+", "1-", "0-", "1+"}},
        {false, {"0+", "1+", "2+", "2-", "1-", "0-", "0+", "1+", "2+", "2-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopIgnore ? "LoopIgnore" : "plain");
        Target t = Make("Three", {0, 1, 20}, [&](TargetAnimation& a) {
            // The third step moves nothing and lasts StandWaitTime, which is why that is set equal
            // to MoveTime: all steps then take 0.5 s and the sampling below stays in phase.
            Steps(a, {{1, 0}, {2, 0}, {6, 0}});
            a.IsLoop = true;
            a.LoopIgnore = c.loopIgnore;
            a.MoveDistance = 1;
            a.MoveTime = 0.5f;
            a.StandWaitTime = 0.5f;
        });
        Play();
        // Ten steps of 0.5 s each; sample mid-step so no sample lands on a change of step.
        std::vector<std::string> seq;
        for (int i = 0; i < 10; ++i) {
            // Samples fall at 0.25, 0.75, ... 4.75 s.
            RunTo(0.25f + 0.5f * float(i));
            seq.push_back(std::to_string(t.anim->NowAnimationNumber) + (t.anim->PlayingBackwards() ? "-" : "+"));
        }
        EXPECT_EQ(seq, c.want);
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, AnEndMarkerTurnsThePatternOrEndsIt) {
    // (1, 0), (2, 0), (0, 0), (6, 0): the marker turns the pattern around at once; step 3 (a
    // long wait that would freeze the target) is never reached.
    struct Case {
        bool loop;
        // The marker takes no time, so the looping case has a period of 4 s: right, up, down,
        // left. Positions at 5 and 6 s therefore equal those at 1 and 2 s. Played once, the target
        // stays at (1, 2, 20) where the marker ended the pattern.
        std::vector<std::pair<float, Vec3>> posAt;
    };
    const Case cases[] = {
        {true,
         {{1, {1, 1, 20}},
          {2, {1, 2, 20}},
          {2.5f, {1, 1.5f, 20}},
          {3, {1, 1, 20}},
          {4, {0, 1, 20}},
          {5, {1, 1, 20}},
          {6, {1, 2, 20}},
          {6.5f, {1, 1.5f, 20}}}},
        {false, {{1, {1, 1, 20}}, {2, {1, 2, 20}}, {3, {1, 2, 20}}, {6, {1, 2, 20}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop ? "IsLoop" : "once");
        Target t = Make("Marker", {0, 1, 20}, [&](TargetAnimation& a) {
            Steps(a, {{1, 0}, {2, 0}, {0, 0}, {6, 0}});
            a.IsLoop = c.loop;
            a.MoveDistance = 1;
            a.MoveTime = 1;
            // Far longer than the test runs, so a pattern that entered step 3 would still be in it
            // at the end. That makes the single check of the step number after the loop enough.
            a.StandWaitTime = 100;
        });
        Play();
        for (auto [time, pos] : c.posAt) {
            RunTo(time);
            // The distance covers all three axes at once. The target moves 1 unit a second, so the
            // limit is one and a half frames of movement.
            EXPECT_NEAR(glm::length(t.node->localPosition - pos), 0, 1.5f * kFrame) << "at " << time;
        }
        EXPECT_NE(t.anim->NowAnimationNumber, 3);
        qv::DestroyImmediate(t.node);
    }
}

// --- halves: move and rotate kinds ---

struct KindCase {
    // Shared by the rotate and the move test. The first reads `at` as Euler angles and the second
    // as positions; startEuler is used by the rotate test alone.
    const char* name;
    // The two halves of the one step a case plays, as kind numbers. They run side by side, and a 0
    // leaves that half without any motion.
    int move, rotate;
    bool loop;
    std::function<void(TargetAnimation&)> set;
    Vec3 startEuler;
    std::vector<std::pair<float, Vec3>> at; // pattern time, expected local Euler (or position)
    float tolerance;                        // one frame's movement
};

void SetNothing(TargetAnimation&) {}

TEST_F(MotionTest, RotateKindsTurnTheTargetAsTheirTableSays) {
    const KindCase cases[] = {
        // full angle: 450 degrees is more than a turn; half way is 225, not the shortest 45
        {"single turn about y",
         0,
         2,
         false,
         [](TargetAnimation& a) {
             // 450 degrees in 1 s is 7.5 degrees a frame, which is this case's tolerance. The end
             // is written as 90 because orientations are compared, and 450 and 90 are the same
             // one.
             a.RotateAngle = 450;
             a.RotateTime = 1;
         },
         {},
         {{0.5f, {0, 225, 0}}, {1, {0, 90, 0}}, {2, {0, 90, 0}}},
         7.5f},
        {"single turn, back again",
         0,
         2,
         true,
         [](TargetAnimation& a) {
             a.RotateAngle = 90;
             a.RotateTime = 1;
         },
         {},
         {{1, {0, 90, 0}}, {1.5f, {0, 45, 0}}, {2, {0, 0, 0}}, {3, {0, 90, 0}}},
         1.5f},
        {"single turn about x",
         0,
         4,
         false,
         [](TargetAnimation& a) {
             a.RotateAngle = 60;
             a.RotateTime = 1;
         },
         {},
         {{0.5f, {30, 0, 0}}, {1, {60, 0, 0}}},
         1},
        {"spin about x", 0, 5, false, [](TargetAnimation& a) { a.RotateSpeed = 90; }, {}, {{0.5f, {45, 0, 0}}}, 1.5f},
        {"roll",
         0,
         6,
         false,
         [](TargetAnimation& a) { a.RollSpeed = 90; },
         {},
         {{1, {0, 0, 90}}, {3, {0, 0, 270}}},
         1.5f},
        {"lie down facing front",
         0,
         7,
         false,
         [](TargetAnimation& a) {
             // The timeline is 0.5 s down, 1 s lying, 0.5 s up, so the target is flat from 0.5 to
             // 1.5 s and upright again at 2 s. 90 degrees in 0.5 s make 3 degrees a frame.
             a.LieTime = 0.5f;
             a.LieWaitTime = 1;
         },
         {},
         {{0.25f, {45, 0, 0}}, {0.5f, {90, 0, 0}}, {1.5f, {90, 0, 0}}, {1.75f, {45, 0, 0}}, {2, {0, 0, 0}}},
         3},
        {"lie down facing back",
         0,
         7,
         false,
         [](TargetAnimation& a) {
             // Same timing as facing front, but a target turned to 200 degrees tilts to -90 about
             // x instead of 90, and keeps its yaw throughout.
             a.LieTime = 0.5f;
             a.LieWaitTime = 1;
         },
         {0, 200, 0},
         {{0.5f, {-90, 200, 0}}, {2, {0, 200, 0}}},
         3},
        {"stand up and lie again",
         0,
         12,
         false,
         [](TargetAnimation& a) {
             // The same two times in reverse roles: LieTime is the length of each movement and
             // LieWaitTime now the time spent standing between them.
             a.LieTime = 0.5f;
             a.LieWaitTime = 1;
         },
         {90, 0, 0},
         {{0.5f, {0, 0, 0}}, {1.5f, {0, 0, 0}}, {1.75f, {45, 0, 0}}, {2, {90, 0, 0}}},
         3},
        // quarter swings of 0.5 s: OutSine out, InSine back
        {"sway sideways",
         0,
         10,
         false,
         [](TargetAnimation& a) {
             // Four quarters of 0.5 s make one sway of 2 s, after which the target stays upright.
             // Half way out, OutSine gives 20 * sin 45 = 14.1; half way back, InSine has covered
             // 0.29289 of the return. The steepest part of the curve is about 1.05 degrees a
             // frame, hence the tolerance.
             a.RockAngle = 20;
             a.RockTime = 0.5f;
         },
         {},
         {{0.25f, {0, 0, 20 * 0.70711f}},
          {0.5f, {0, 0, 20}},
          {1, {0, 0, 0}},
          {1.5f, {0, 0, -20}},
          {1.75f, {0, 0, -20 * (1 - 0.29289f)}},
          {2, {0, 0, 0}},
          {3, {0, 0, 0}}},
         1.1f},
        {"sway back and forth",
         0,
         11,
         false,
         [](TargetAnimation& a) {
             // The same sway about x instead of z, sampled at its two extremes and at its end.
             a.RockAngle = 20;
             a.RockTime = 0.5f;
         },
         {},
         {{0.5f, {20, 0, 0}}, {1.5f, {-20, 0, 0}}, {2, {0, 0, 0}}},
         1.1f},
        {"rock twice",
         0,
         8,
         false,
         [](TargetAnimation& a) {
             // One rock is four quarters of 0.25 s, so two rocks last 2 s with their extremes at
             // 0.25, 0.75, 1.25 and 1.75 s.
             a.RockAngle = 10;
             a.RockTime = 0.25f;
             a.RockNumber = 2;
         },
         {},
         {{0.25f, {0, 0, 10}},
          {0.5f, {0, 0, 0}},
          {0.75f, {0, 0, -10}},
          {1.25f, {0, 0, 10}},
          {1.75f, {0, 0, -10}},
          {2, {0, 0, 0}},
          {2.5f, {0, 0, 0}}},
         0.7f},
        {"rock none: tilts and stays",
         0,
         8,
         false,
         [](TargetAnimation& a) {
             // RockNumber is left unset here. The first tilt still takes place, reaching 10
             // degrees at 0.25 s, and nothing brings the target back.
             a.RockAngle = 10;
             a.RockTime = 0.25f;
         },
         {},
         {{0.25f, {0, 0, 10}}, {1, {0, 0, 10}}},
         0.7f},
        // the 180-degree turn after the move, with the default ease OutQuad: 135 at half time
        {"turn after the move",
         1,
         1,
         true,
         [](TargetAnimation& a) {
             // A step is 1 s of moving plus 0.5 s of turning. Backwards it also moves first, from
             // 1.5 to 2.5 s, and then turns back to 0 by 3 s. OutQuad starts at twice the mean
             // speed, 720 degrees a second or 12 a frame, which sets the tolerance.
             a.MoveDistance = 2;
             a.MoveTime = 1;
             a.OverTurnTime = 0.5f;
         },
         {},
         {{1, {0, 0, 0}},
          {1.25f, {0, 135, 0}},
          {1.5f, {0, 180, 0}},
          {2.5f, {0, 180, 0}},
          {3, {0, 0, 0}},
          {4, {0, 0, 0}},
          {4.5f, {0, 180, 0}}},
         12},
        {"spin for good",
         0,
         3,
         false,
         [](TargetAnimation& a) { a.RotateSpeed = 90; },
         {},
         {{1, {0, 90, 0}}, {3, {0, 270, 0}}, {6, {0, 180, 0}}},
         1.5f},
        {"spin this way, then that way",
         6,
         3,
         true,
         [](TargetAnimation& a) {
             // The spin has no end of its own; the 1 s stand-by of the move half ends the step.
             // Each change of direction then reverses the spin: up to 90 at 1 s, back to 0 at 2 s.
             a.RotateSpeed = 90;
             a.StandWaitTime = 1;
         },
         {},
         {{0.5f, {0, 45, 0}}, {1, {0, 90, 0}}, {1.5f, {0, 45, 0}}, {2, {0, 0, 0}}, {3, {0, 90, 0}}},
         1.5f},
        {"unknown rotate kind does nothing", 0, 13, false, SetNothing, {}, {{1, {0, 0, 0}}}, 0},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Target t = Make(
            c.name, {0, 1, 20},
            [&](TargetAnimation& a) {
                Steps(a, {{c.move, c.rotate}});
                a.IsLoop = c.loop;
                // Runs inside Make, before the starting pose is recorded and before the first
                // frame, so the pattern starts with these values.
                c.set(a);
            },
            c.startEuler);
        Play();
        for (auto [time, euler] : c.at) {
            RunTo(time);
            // Comparing orientations avoids false failures where one pose has several Euler forms,
            // such as 270 and -90, or a target lying at 90 about x.
            const float off = AngleBetween(t.node->localRotation, qv::EulerToQuat(euler));
            EXPECT_LE(off, c.tolerance + 0.01f) << "at " << time << ": " << t.node->localEulerAngles().x << ", "
                                                << t.node->localEulerAngles().y << ", " << t.node->localEulerAngles().z;
        }
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, MoveKindsMoveTheTargetAsTheirTableSays) {
    // The zombie row has two separate ends. From z = 20 it reaches 15 after 5 / 3 s, while x
    // drifts from 2 to 0.5 at 3 / 8 units a second and needs 4 s. At 1 s it is therefore at z = 17
    // and x = 1.625.
    const KindCase cases[] = {
        {"vertical",
         2,
         0,
         true,
         [](TargetAnimation& a) {
             a.MoveDistance = 3;
             a.MoveTime = 1;
         },
         {},
         {{0.5f, {2, 2.5f, 20}}, {1, {2, 4, 20}}, {2, {2, 1, 20}}},
         3 * kFrame},
        // two hops of height 1 over 1 s: top of the first hop at a quarter of the way
        {"jump",
         3,
         0,
         false,
         [](TargetAnimation& a) {
             // 4 units in 1 s take x from 2 to 6. Each hop lasts 0.5 s, so y peaks at 2 at 0.25
             // and 0.75 s and is back at 1 at 0.5 and 1 s.
             a.JumpDistance = 4;
             a.JumpTime = 1;
             a.JumpHeight = 1;
             a.JumpNumber = 2;
         },
         {},
         {{0.25f, {3, 2, 20}}, {0.5f, {4, 1, 20}}, {0.75f, {5, 2, 20}}, {1, {6, 1, 20}}, {2, {6, 1, 20}}},
         4 * kFrame + 0.01f},
        // the step lasts as long as its longer half
        {"stand-by of the rotate half",
         1,
         9,
         true,
         [](TargetAnimation& a) {
             // The move is done at 0.5 s, but the 1 s stand-by holds the step open, so the target
             // waits at x = 3 and starts back at 1 s. It then waits at x = 2 from 1.5 to 2 s.
             a.MoveDistance = 1;
             a.MoveTime = 0.5f;
             a.StandWaitTime = 1;
         },
         {},
         {{0.5f, {3, 1, 20}}, {1, {3, 1, 20}}, {1.25f, {2.5f, 1, 20}}, {1.5f, {2, 1, 20}}, {2, {2, 1, 20}}},
         2 * kFrame},
        {"circle: nothing, for ever",
         4,
         2,
         false,
         [](TargetAnimation& a) {
             // This test compares positions only, so the quick turn of the other half has no
             // effect on the result.
             a.RotateAngle = 90;
             a.RotateTime = 0.1f;
         },
         {},
         {{1, {2, 1, 20}}},
         0},
        // walks to z = 15 at 3 units/s, drifting to a quarter of its x at an eighth of that
        {"zombie",
         7,
         0,
         false,
         [](TargetAnimation& a) { a.MoveSpeed = 3; },
         {},
         {{1, {2 - 0.375f, 1, 17}}, {4, {0.5f, 1, 15}}},
         3 * kFrame},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Target t = Make(c.name, {2, 1, 20}, [&](TargetAnimation& a) {
            Steps(a, {{c.move, c.rotate}});
            a.IsLoop = c.loop;
            c.set(a);
        });
        Play();
        for (auto [time, pos] : c.at) {
            RunTo(time);
            // The small addition allows for rounding in the row whose tolerance is 0.
            EXPECT_NEAR(glm::length(t.node->localPosition - pos), 0, c.tolerance + 1e-4f) << "at " << time;
        }
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, SwayingHidesMassAndTrack) {
    Target t = Make("Sway", {0, 1, 20}, [](TargetAnimation& a) {
        Steps(a, {{0, 10}});
        a.RockAngle = 10;
        a.RockTime = 0.25f;
    });
    std::vector<qv::MeshRenderer*> renderers;
    // The children are added before Play, whose one frame starts the sway and hides them. Board is
    // there to show that other renderers are left alone.
    for (const char* name : {"Mass", "Track", "Board"})
        renderers.push_back(scene.CreateNode(name, t.node)->AddComponent<qv::MeshRenderer>());
    Play();
    EXPECT_FALSE(renderers[0]->enabled());
    EXPECT_FALSE(renderers[1]->enabled());
    EXPECT_TRUE(renderers[2]->enabled());
    // The sway is four quarters of 0.25 s, so at 2 s it has been over for a second.
    RunTo(2);
    EXPECT_FALSE(renderers[0]->enabled()); // they stay off
}

TEST_F(MotionTest, StartPoseOverTurnAndTheHostageBoard) {
    // The turn is in place as soon as Make returns, with no frame run. It replaces the starting
    // yaw of 30 rather than adding to it, which would give 210.
    Target turned = Make("Turned", {0, 1, 20}, [](TargetAnimation& a) { a.IsOverTurn = true; }, {0, 30, 0});
    EXPECT_LE(AngleBetween(turned.node->localRotation, qv::EulerToQuat({0, 180, 0})), 0.01f);

    Target board = Make("Board", {0, 1, 20}, [](TargetAnimation& a) {
        a.newType = NewType::人质A;
        Steps(a, {{0, 0}});
    });
    // Both children start with an angle of their own, so that their reset to no rotation can be
    // seen. They are found by the time the first frame ends.
    qv::Node* hostage = scene.CreateNode("Hostage", board.node);
    qv::Node* cateran = scene.CreateNode("Cateran", board.node);
    hostage->SetLocalEulerAngles({0, 40, 0});
    cateran->SetLocalEulerAngles({10, 0, 0});
    EXPECT_FALSE(board.anim->Playing());
    Play();
    // Playing stays true although the only step, (0, 0), has nothing to run.
    EXPECT_TRUE(board.anim->Playing());
    EXPECT_LE(AngleBetween(board.node->localRotation, qv::EulerToQuat({90, 0, 0})), 0.01f);
    EXPECT_EQ(board.anim->Ga_Hostage.get(), hostage);
    EXPECT_EQ(board.anim->Ga_Cateran.get(), cateran);
    EXPECT_LE(AngleBetween(hostage->localRotation, qv::Quat(1, 0, 0, 0)), 0.01f);
    EXPECT_LE(AngleBetween(cateran->localRotation, qv::Quat(1, 0, 0, 0)), 0.01f);
}

// --- hit, stop and play ---

TEST_F(MotionTest, AHitMidMoveFinishesThatTweenAndStartsNoMoreSteps) {
    Target t = Make("Hit", {0, 1, 20}, [](TargetAnimation& a) {
        Steps(a, {{1, 3}, {2, 0}});
        a.IsLoop = true;
        a.MoveDistance = 2;
        a.MoveTime = 1;
        a.RotateSpeed = 90;
    });
    Play();
    RunTo(0.5f);
    // Setting the flag directly stands for a hit. The spin is at about 45 degrees by now and must
    // stay there, while the move tween already under way still runs to its end.
    t.prefab->Shooted = true;
    const qv::Quat facing = t.node->localRotation;
    RunTo(1);
    EXPECT_NEAR(t.node->localPosition.x, 2, kFrame);
    RunTo(3);
    // Exact equality is possible because the finished tween leaves the target on its end value.
    // Step 1 would have raised y from 1 s on.
    EXPECT_EQ(t.node->localPosition, Vec3(2, 1, 20));              // no vertical step
    EXPECT_LE(AngleBetween(t.node->localRotation, facing), 0.01f); // the spin stopped with the hit
    EXPECT_EQ(t.anim->NowAnimationNumber, 0);
}

TEST_F(MotionTest, StopPutsTheStartingPoseBackAndPlayReplaysFromStepZero) {
    // The starting yaw of 10 makes a restored pose differ from a merely zeroed one.
    Target t = Make("Stop", {0, 1, 20},
                    [](TargetAnimation& a) {
                        Steps(a, {{1, 2}});
                        a.IsLoop = true;
                        a.MoveDistance = 2;
                        a.MoveTime = 1;
                        a.RotateAngle = 90;
                        a.RotateTime = 1;
                    },
                    {0, 10, 0});
    Play();
    RunTo(1.5f); // on the way back
    ASSERT_TRUE(t.anim->PlayingBackwards());
    // The pose is checked straight after the call, with no frame between, so the reset must be
    // immediate.
    t.anim->AnimationStop();
    EXPECT_EQ(t.node->localPosition, Vec3(0, 1, 20));
    EXPECT_LE(AngleBetween(t.node->localRotation, qv::EulerToQuat({0, 10, 0})), 0.01f);
    EXPECT_FALSE(t.anim->Playing());
    // A tween that survived the stop would move the target during this second.
    RunTo(2.5f);
    EXPECT_EQ(t.node->localPosition, Vec3(0, 1, 20)); // nothing left running
    t.anim->AnimationPlay();
    // Half a second after the replay: x is half of 2, and the yaw is 10 + 45 = 55.
    RunTo(3);
    EXPECT_NEAR(t.node->localPosition.x, 1, kFrame); // forwards again, from the starting pose
    EXPECT_LE(AngleBetween(t.node->localRotation, qv::EulerToQuat({0, 55, 0})), 1.5f);
}

TEST_F(MotionTest, StopDoesNothingForATargetWhoseStartingPoseIsZero) {
    // Position and angles are both zero, and the stop leaves such a target playing: the tween goes
    // on from x = 1 and reaches 2 on time.
    Target t = Make("Zero", {0, 0, 0}, [](TargetAnimation& a) {
        Steps(a, {{1, 0}});
        a.MoveDistance = 2;
        a.MoveTime = 1;
    });
    Play();
    RunTo(0.5f);
    t.anim->AnimationStop();
    EXPECT_NEAR(t.node->localPosition.x, 1, kFrame);
    EXPECT_TRUE(t.anim->Playing());
    RunTo(1);
    EXPECT_NEAR(t.node->localPosition.x, 2, kFrame);
}

TEST_F(MotionTest, AWaitLeftFromBeforeAStopDoesNotMoveTheNewRunOn) {
    // (6, 7), (1, 0): stopped at 1.5 s, only the latest wait is killed; the 2 s stand-by of
    // the move half would still end at 2 s and count as a half of the replayed step 0.
    Target t = Make("Revive", {0, 1, 20}, [](TargetAnimation& a) {
        Steps(a, {{6, 7}, {1, 0}});
        a.StandWaitTime = 2;
        a.LieTime = 0.25f;
        a.LieWaitTime = 0.5f;
        a.MoveDistance = 1;
        a.MoveTime = 1;
    });
    Play();
    RunTo(1.5f);
    // Stop and play follow each other without a frame between, so the leftover wait is still
    // pending when the new run begins.
    t.anim->AnimationStop();
    t.anim->AnimationPlay();
    // The replayed stand-by ends at 1.5 + 2 = 3.5 s, so step 0 must still be running. Had the old
    // wait counted, step 1 would have begun at 2.5 s, when the replayed lying half ends, and x
    // would be about 0.9 here.
    RunTo(3.4f);
    EXPECT_EQ(t.anim->NowAnimationNumber, 0);
    EXPECT_EQ(t.node->localPosition, Vec3(0, 1, 20));
    // Step 1 has run for 0.5 s of its 1 s.
    RunTo(4);
    EXPECT_NEAR(t.node->localPosition.x, 0.5f, kFrame);
}

TEST_F(MotionTest, ATargetDestroyedBeforeItsPatternStartsLeavesNothingRunning) {
    Target t = Make("Gone", {0, 1, 20}, [](TargetAnimation& a) { Steps(a, {{0, 0}}); });
    scene.Begin();
    // The phases are called one by one, since the target has to disappear between the update that
    // sets the timer and the tween phase that would complete it.
    scene.UpdatePhase(); // first run: the start timer is set
    qv::DestroyImmediate(t.node);
    scene.TweenPhase();
    scene.LatePhase();
    // The start timer must go with its target; left behind, it would call into a destroyed
    // component.
    EXPECT_EQ(scene.Tweens().Count(), 0u);
}

// --- pause ---

TEST_F(MotionTest, PauseHoldsTweensWaitsAndTheSpin) {
    Target t = Make("Spin", {0, 1, 20}, [](TargetAnimation& a) {
        Steps(a, {{6, 3}, {1, 0}});
        a.StandWaitTime = 1;
        a.RotateSpeed = 90;
        a.MoveDistance = 1;
        a.MoveTime = 1;
    });
    Play();
    RunTo(0.5f);
    Pause(*t.anim);
    const qv::Quat held = t.node->localRotation;
    // Two seconds pass while paused. An unpaused stand-by would have ended at 1 s and moved the
    // pattern on to step 1.
    RunTo(2.5f);
    EXPECT_LE(AngleBetween(t.node->localRotation, held), 0.01f);
    EXPECT_EQ(t.anim->NowAnimationNumber, 0);
    Resume(*t.anim);
    // Only 0.5 s of pattern time has passed since the resume, 1 s in all: the spin reaches 90 just
    // as the stand-by ends. Step 1 then has half a second until the last check.
    RunTo(3);
    EXPECT_LE(AngleBetween(t.node->localRotation, qv::EulerToQuat({0, 90, 0})), 1.5f);
    RunTo(3.5f);
    EXPECT_NEAR(t.node->localPosition.x, 0.5f, kFrame);
}

TEST_F(MotionTest, AStepThatStartsDuringAPauseStartsOnTheFirstFrameAfterIt) {
    // (6, 7): the lying half is done at 1 s; the 2 s stand-by of the move half, no longer the
    // latest wait, runs on through the pause and ends at 2 s, starting step 0 again (backwards).
    Target t = Make("Lie", {0, 1, 20}, [](TargetAnimation& a) {
        Steps(a, {{6, 7}});
        a.IsLoop = true;
        a.StandWaitTime = 2;
        a.LieTime = 0.25f;
        a.LieWaitTime = 0.5f;
    });
    Play();
    RunTo(1.5f);
    Pause(*t.anim);
    RunTo(3);
    // The direction has already changed during the pause, although neither half of the new step is
    // running yet.
    EXPECT_TRUE(t.anim->PlayingBackwards());
    EXPECT_EQ(t.anim->HalvesRunning(), 0); // the step has not started
    EXPECT_LE(AngleBetween(t.node->localRotation, qv::Quat(1, 0, 0, 0)), 0.01f);
    Resume(*t.anim);
    RunTo(3 + kFrame);
    EXPECT_EQ(t.anim->HalvesRunning(), 2);
    // The 0.25 s lie leg is 15 frames long and runs evenly, so one frame gives 6 degrees. This
    // shows that the step starts and advances within the first frame after the resume.
    EXPECT_NEAR(t.node->localEulerAngles().x, 90.0f / 15, 0.01f); // one frame into the first lie leg
    RunTo(3.25f);
    EXPECT_NEAR(t.node->localEulerAngles().x, 90, 0.01f);
}

// --- steps that finish at once ---

TEST_F(MotionTest, APatternOfStepsThatFinishAtOnceGoesOnFrameByFrame) {
    // Without a guard a (0, 0) loop would restart itself inside the same call for ever.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> steps;
        bool loopFromFirst;
    };
    const Case cases[] = {
        {"(0, 0)", {{0, 0}}, false},
        {"(0, 0) from first", {{0, 0}}, true},
        {"two markers", {{0, 0}, {0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target t = Make(c.name, {0, 1, 20}, [&](TargetAnimation& a) {
            Steps(a, c.steps);
            a.IsLoop = true;
            a.LoopFromFirst = c.loopFromFirst;
        });
        Play();
        RunTo(1);
        // The pattern must neither end nor lock up: it is still playing after 60 frames without
        // having moved the target.
        EXPECT_TRUE(t.anim->Playing());
        EXPECT_LE(scene.Tweens().Count(), 1u); // one deferred change of step, no pile-up
        EXPECT_EQ(t.node->localPosition, Vec3(0, 1, 20));
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, ALoopingZombieWalksAtItsSpeedWithDurationsRecomputed) {
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "IsLoop" : "once");
        // From z = 30 the walk to 15 takes 15 / 3 = 5 s. The drift from x = 4 to 1 runs at 3 / 8
        // units a second and takes 8 s. The expected values are the same with and without IsLoop.
        Target t = Make("Zombie", {4, 0, 30}, [&](TargetAnimation& a) {
            Steps(a, {{7, 0}});
            a.IsLoop = loop;
            a.MoveSpeed = 3;
        });
        Play();
        RunTo(1);
        EXPECT_NEAR(t.node->localPosition.z, 27, 3 * kFrame);
        EXPECT_NEAR(t.node->localPosition.x, 4 - 3.0f / 8, 3 * kFrame);
        RunTo(4);
        EXPECT_NEAR(t.node->localPosition.z, 18, 3 * kFrame);
        RunTo(6);
        // The walk ended at 5 s, so z must be exact apart from rounding, while x is still drifting
        // and at 4 - 2.25 = 1.75.
        EXPECT_NEAR(t.node->localPosition.z, 15, 1e-4f);
        EXPECT_NEAR(t.node->localPosition.x, 4 - 6 * 3.0f / 8, 3 * kFrame);
        qv::DestroyImmediate(t.node);
    }
}

} // namespace
