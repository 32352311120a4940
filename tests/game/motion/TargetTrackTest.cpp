// Track following, falling dead and the layers of a nesting target.
#include <gtest/gtest.h>

#include "Games/TrueTrack.h"
#include "assets/Model.h"
#include "assets/Prefab.h"
#include "components/Collider.h"
#include "components/LineRenderer.h"
#include "components/Renderer.h"
#include "core/Log.h"
#include "game/motion/MotionFixture.h"

using namespace motiontest;

namespace {

// Builds targets in a scene, plays them, steps time and compares their poses with values worked
// out by hand. A track test loads the track first and then makes a runner; playing the runner
// looks for a track with the same link number and moves the runner under that track's line. RunTo
// takes a time counted from Play, not a duration, so the calls within a test name growing times.
// The falling and nesting tests use no track: they set the hit mark on the prefab, call the
// animation's handler for the hit and read back the node, its components and the score.
class TrackTest : public MotionTest {
protected:
    // The fixture track: link number 7, points (0,0,0) (5,0,0) (5,5,0) (0,5,0) on its child
    // "Line", 2 units per second, so every leg (the straight way back included) takes 2.5 s.
    qv::Node* LoadTrack() {
        std::vector<qv::ContentProblem> problems;
        // The problem check does not stop the test, so a failed load can still hand null to the
        // caller, which has to assert before using the track.
        qv::Node* track = qv::LoadPrefabFile(
            scene, std::string(QUELVAR_SOURCE_DIR) + "/tests/fixtures/motion/Track_7.json", problems, parent);
        EXPECT_TRUE(problems.empty());
        return track;
    }
    Target Runner(int link, std::vector<std::pair<int, int>> steps = {{5, 0}}) {
        Target t = Make("Runner", {-3, 1, 25}, [&](TargetAnimation& a) {
            Steps(a, steps);
            a.RotateSpeed = 90;
        });
        // Scale 0.5 and a start away from the track are chosen to differ from the attached pose,
        // so the later checks for scale 1 and the first point prove that attaching wrote them.
        t.node->localScale = Vec3(0.5f);
        t.prefab->AnimationNumber = link;
        return t;
    }
};

// In the space of "Line", so these compare directly with the localPosition of a runner once it is
// a child of that node.
const Vec3 P[] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};

TEST_F(TrackTest, TheTrackIsVisitedInEitherOrderAtTrackSpeed) {
    struct Case {
        const char* name;
        bool goBack;
        int points;
        std::vector<int> visits; // the point reached at the end of each 2.5 s leg
    };
    // With 4 points, going straight back closes the loop (3, then 0), while TrackGoBack turns
    // round at the last point (3, then 2, 1, 0). With 2 points left the runner just alternates
    // between (5,0,0) and (0,0,0).
    const Case cases[] = {
        {"straight back", false, 4, {1, 2, 3, 0, 1, 2, 3}},
        {"back through the points", true, 4, {1, 2, 3, 2, 1, 0, 1}},
        {"two points shuttle", false, 2, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qv::Node* track = LoadTrack();
        ASSERT_TRUE(track);
        auto* tt = track->GetComponentInChildren<TrueTrack>();
        ASSERT_TRUE(tt);
        EXPECT_FLOAT_EQ(tt->TrackSpeed, 2); // authored in the file
        // Order and point count are changed before Play, so the run has them from its first leg.
        tt->TrackGoBack = c.goBack;
        track->GetComponentInChildren<qv::LineRenderer>()->SetPositionCount(c.points);
        Target t = Runner(7);
        Play();
        EXPECT_EQ(t.node->parent(), tt->node());
        EXPECT_EQ(t.node->localScale, Vec3(1));
        EXPECT_EQ(t.node->localPosition, P[0]);
        EXPECT_EQ(t.anim->Track(), tt);
        RunTo(1.25f);
        // At 1.25 s and 2 units per second the runner is 2.5 units along, at (2.5,0,0). The
        // tolerance of 2 * kFrame is the distance covered in one frame at that speed.
        EXPECT_NEAR(glm::length(t.node->localPosition - (P[0] + P[1]) * 0.5f), 0, 2 * kFrame);
        for (size_t i = 0; i < c.visits.size(); ++i) {
            RunTo(2.5f * float(i + 1));
            // The tolerance is the same for each leg, so a timing error that piled up from leg to
            // leg would show at the later ones.
            EXPECT_NEAR(glm::length(t.node->localPosition - P[c.visits[i]]), 0, 1e-3f) << "leg " << i;
        }
        // The runner hangs under the track, so it goes first, while its pointer is still good. The
        // track must go too, or the next row would have two tracks with link number 7.
        qv::DestroyImmediate(t.node);
        qv::DestroyImmediate(track);
    }
}

TEST_F(TrackTest, ReattachingKeepsTheWorldPoseUntilThePointIsSet) {
    qv::Node* track = LoadTrack();
    Target t = Runner(7);
    // Taken before Play, because attaching changes the parent, and a rotation kept as a local
    // value would turn with the new one.
    const qv::Quat worldRotation = t.node->rotation();
    Play();
    EXPECT_LE(AngleBetween(t.node->rotation(), worldRotation), 0.01f);
    // Unlike the rotation, the position is not kept: it jumps to the first track point, compared
    // here in world space.
    EXPECT_NEAR(glm::length(t.node->position() - track->Find("Line")->TransformPoint(P[0])), 0, 1e-4f);
}

TEST_F(TrackTest, ASecondStartLeavesTheTargetTravelling) {
    qv::Node* track = LoadTrack();
    Target t = Runner(7);
    Play();
    RunTo(1);
    // Called 2 units into the first leg. Had this restarted the travel, the runner would be at
    // (3,0,0) at 2.5 s instead of at the second point.
    t.anim->AnimationPlay();
    EXPECT_EQ(t.node->parent(), track->Find("Line"));
    RunTo(2.5f);
    EXPECT_NEAR(glm::length(t.node->localPosition - P[1]), 0, 1e-3f);
    RunTo(5);
    EXPECT_NEAR(glm::length(t.node->localPosition - P[2]), 0, 1e-3f);
}

TEST_F(TrackTest, AHitEndsTravelAtTheNextPoint) {
    LoadTrack();
    Target t = Runner(7);
    Play();
    RunTo(1);
    // Setting the mark does not stop the runner on the spot, 2 units along: it finishes the leg at
    // 2.5 s and stays there. Without the hit it would be at P[2] by 5 s.
    t.prefab->Shooted = true;
    RunTo(5);
    EXPECT_NEAR(glm::length(t.node->localPosition - P[1]), 0, 1e-3f);
}

TEST_F(TrackTest, WithoutAPartnerNothingIsAttachedAndTheRotateHalfDoesNotStart) {
    LoadTrack();
    qv::LogCapture log;
    // Link number 8 matches nothing, since the fixture track has 7. The 3 asks for a rotate half
    // as well, so zero spin rates below mean it was held back, not that none was requested.
    Target t = Runner(8, {{5, 3}});
    Play();
    RunTo(1);
    EXPECT_EQ(t.anim->Track(), nullptr);
    EXPECT_EQ(t.node->parent(), parent);
    EXPECT_EQ(t.node->localPosition, Vec3(-3, 1, 25));
    EXPECT_EQ(t.anim->SpinRates(), Vec3(0));
    EXPECT_TRUE(log.Contains("Runner has no track partner with link number 8"));
}

// --- falling dead ---

TEST_F(MotionTest, ADeadTargetFallsAwayFromTheWayItFaces) {
    struct Case {
        float facing, fall;
    };
    // The sign depends on the yaw: 200 and 270 fall by -90, the others by 90. The 270 row pins
    // down that edge, and -30 checks a negative yaw.
    const Case cases[] = {{200, -90}, {300, 90}, {90, 90}, {-30, 90}, {0, 90}, {270, -90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        Target t = Make("Animal", {2, 1.5f, 20},
                        [](TargetAnimation& a) {
                            Steps(a, {{1, 0}});
                            // 3 units in 1 s from x = 2 gives x = 3.5 at the hit at 0.5 s. Had the
                            // move gone on, x would be 4.25 at 0.75 s.
                            a.MoveDistance = 3;
                            a.MoveTime = 1;
                        },
                        {0, c.facing, 0});
        auto* walk = t.node->AddComponent<qv::ModelAnimation>(); // a modelled figure's walk
        Play();
        RunTo(0.5f);
        t.prefab->Shooted = true; // as the hit marks it before the fall
        t.anim->AnimalDead();
        EXPECT_TRUE(t.anim->TrueDead);
        EXPECT_FALSE(walk->enabled()) << "a fallen figure stops walking";
        RunTo(0.75f);
        // The fall is a pitch added to the unchanged yaw, finished within 0.25 s together with the
        // drop from y = 1.5 to the ground.
        EXPECT_LE(AngleBetween(t.node->localRotation, qv::EulerToQuat({c.fall, c.facing, 0})), 0.01f);
        EXPECT_NEAR(t.node->localPosition.y, 0, 1e-5f);
        EXPECT_NEAR(t.node->localPosition.x, 3.5f, 1e-4f); // the move stopped where it was
        RunTo(2);
        EXPECT_NEAR(t.node->localPosition.x, 3.5f, 1e-4f);

        // revived: the hit mark cleared, stopped and played again
        t.prefab->Shooted = false;
        t.anim->AnimationStop();
        t.anim->AnimationPlay();
        EXPECT_FALSE(t.anim->TrueDead);
        EXPECT_TRUE(walk->enabled());
        EXPECT_EQ(t.node->localPosition, Vec3(2, 1.5f, 20));
        // The replay began at 2 s, so this is again 0.5 s into the move and x is 3.5 once more.
        RunTo(2.5f);
        EXPECT_NEAR(t.node->localPosition.x, 3.5f, 1e-4f);
        qv::DestroyImmediate(t.node);
    }
}

// --- nesting target ---

TEST_F(MotionTest, ANestingTargetShrinksLayerByLayerAndGoesWithItsLast) {
    struct Layer {
        float scale;
        int score;
        bool shown;
    };
    struct Case {
        int layers;
        std::vector<Layer> afterHit;
    };
    // Each hit that leaves a layer takes 0.25 off the scale and adds 2 to the score: 1, 0.75, 0.5
    // and 1, 3, 5. The hit on the last layer changes neither and leaves the target hidden. A count
    // of 0 behaves like 1.
    const Case cases[] = {
        {3, {{0.75f, 3, true}, {0.5f, 5, true}, {0.5f, 5, false}}},
        {1, {{1, 1, false}}},
        {0, {{1, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layers);
        Target t = Make("Baby", {0, 1, 20}, [&](TargetAnimation& a) {
            a.BabyLayerNumber = c.layers;
            a.BabyOutsideScale = 1;
            a.BabyOnceLayerScale = 0.25f;
            a.BabyOutsideScore = 1;
            a.BabyOnceLayerScore = 2;
        });
        t.prefab->SetBaby = true;
        t.prefab->Score = 1;
        // A child with its own renderer and collider shows that hiding and restoring reach below
        // the target's root.
        qv::Node* inner = scene.CreateNode("Inner", t.node);
        std::vector<qv::MeshRenderer*> meshes{t.node->AddComponent<qv::MeshRenderer>(),
                                              inner->AddComponent<qv::MeshRenderer>()};
        std::vector<qv::MeshCollider*> shapes{t.node->AddComponent<qv::MeshCollider>(),
                                              inner->AddComponent<qv::MeshCollider>()};
        Play();
        for (size_t i = 0; i < c.afterHit.size(); ++i) {
            SCOPED_TRACE(i);
            // the hit: hidden and without collision shapes, the mark cleared, a layer peeled
            t.prefab->ClearMeshAndCollision(true);
            t.prefab->Shooted = false;
            t.anim->Baby_Hit();
            const Layer& want = c.afterHit[i];
            for (auto* m : meshes) EXPECT_EQ(m->enabled(), want.shown);
            // Renderers are checked straight after the hit, but colliders switch at the next
            // update, so a frame has to pass before they are read.
            scene.Frame(kFrame);
            for (auto* s : shapes) EXPECT_EQ(s->enabled(), want.shown);
            EXPECT_EQ(t.node->localScale, Vec3(want.scale));
            EXPECT_EQ(t.prefab->Score, want.score);
        }
        qv::DestroyImmediate(t.node);
    }
}

TEST_F(MotionTest, ClearCollisionSwitchesShapesAtTheNextUpdateOrTwoSecondsLater) {
    Target t = Make("Ring", {0, 1, 20}, [](TargetAnimation&) {});
    auto* shape = scene.CreateNode("Band", t.node)->AddComponent<qv::MeshCollider>();
    auto* mesh = t.node->AddComponent<qv::MeshRenderer>();
    Play();
    t.prefab->ClearCollision(true);
    EXPECT_TRUE(t.prefab->Shooted);
    EXPECT_TRUE(shape->enabled());
    scene.Frame(kFrame);
    EXPECT_FALSE(shape->enabled());
    EXPECT_TRUE(mesh->enabled()); // the renderers are not touched
    // The mark clears at once while the shapes wait 2 s; the checks at 1.9 s and 2.1 s bracket
    // that delay.
    t.prefab->ClearCollision(false);
    EXPECT_FALSE(t.prefab->Shooted);
    RunTo(1.9f);
    EXPECT_FALSE(shape->enabled());
    RunTo(2.1f);
    EXPECT_TRUE(shape->enabled());
}

} // namespace
