// Tweens and timers driven through whole scene frames.
#include "tween/Tween.h"

#include <cmath>

#include "core/Log.h"
#include "scene/SceneFixture.h"

using namespace qv;
using qvtest::Lines;

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct EaseCase {
    Ease ease;
    float t, want;
};

TEST(EaseValue, MatchesTheStandardFormulas) {
    // At t = 0.5, InBack wants 2.70158 * 0.125 - 1.70158 * 0.25 = about -0.088. Eased values may
    // therefore leave 0..1 between the ends, and callers can't treat them as a clamped fraction.
    const float c1 = 1.70158f, c3 = c1 + 1;
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.25f, 0.0625f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.25f, 1 - 0.75f * 0.75f * 0.75f},
        {Ease::InOutCubic, 0.75f, 1 - 0.125f / 2},
        {Ease::InSine, 0.5f, 1 - std::cos(kPi / 4)},
        {Ease::OutSine, 0.5f, std::sin(kPi / 4)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(kPi / 4)) / 2},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuint, 0.5f, 1 - 0.03125f},
        {Ease::OutExpo, 0.5f, 1 - 1 / 32.0f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::InBack, 0.5f, c3 * 0.125f - c1 * 0.25f},
        {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
    };
    for (const EaseCase& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, 1e-5f) << int(c.ease) << " at " << c.t;
    // Walks the enum by its integer values, so an ease is covered only while it lies between
    // Linear and InOutBounce. Whatever the curve does in between, it must start at 0 and end at 1,
    // or a tween would jump at its ends.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        EXPECT_NEAR(EaseValue(Ease(e), 0), 0.0f, 1e-5f) << e;
        EXPECT_NEAR(EaseValue(Ease(e), 1), 1.0f, 1e-5f) << e;
    }
}

class Tweens : public qvtest::SceneTest {
protected:
    // The base class has already built the scene when this body runs, so the node can be made
    // here.
    Tweens() { n = scene.CreateNode("N"); }
    Node* n;
    Lines done;
    // The text is captured by value because the callback runs frames later, when the argument is
    // gone. Completions append to one list, so a comparison checks their order as well as their
    // number.
    std::function<void()> Note(std::string what) {
        return [this, what] { done.push_back(what); };
    }
};

TEST_F(Tweens, MoveFollowsTheEaseAndDefaultsToOutQuad) {
    DOLocalMoveX(n, 8, 1).SetEase(Ease::InQuad).OnComplete(Note("x"));
    // No ease is set here, so this tween shows the default. At t = 0.25 the InQuad x is 8 * 0.0625
    // = 0.5, while the OutQuad y is already 4 * (1 - 0.5625) = 1.75.
    DOLocalMoveY(n, 4, 1);
    for (float t : {0.25f, 0.5f, 0.75f}) {
        Frames(1, 0.25f);
        EXPECT_NEAR(n->localPosition.x, 8 * t * t, 1e-5f) << t;
        EXPECT_NEAR(n->localPosition.y, 4 * (1 - (1 - t) * (1 - t)), 1e-5f) << t;
        EXPECT_TRUE(done.empty());
    }
    Frames(1, 0.25f);
    // Compared exactly, unlike the samples on the way: a finished tween must leave the end value
    // itself, not one close to it.
    EXPECT_EQ(n->localPosition, Vec3(8, 4, 0));
    EXPECT_EQ(done, (Lines{"x"}));
    // Another full second passes to show that the completion isn't repeated.
    Frames(4, 0.25f);
    EXPECT_EQ(done, (Lines{"x"}));
    EXPECT_FALSE(scene.Tweens().IsTweening(n));
}

TEST_F(Tweens, StartValueIsReadWhenTheDelayEnds) {
    Tween& t = DOLocalMoveX(n, 10, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    TweenHandle h(t);
    Frames(1, 0.25f);
    EXPECT_EQ(n->localPosition.x, 0);
    n->localPosition.x = 4; // changed during the delay: this is the start
    // Half of the delay is used up by now. If the delay ran on during the pause, the next four
    // frames would end it and play 0.75 s of the move, putting x at 4 + 6 * 0.75 = 8.5.
    h.Pause();
    Frames(4, 0.25f); // a paused tween's delay is paused too
    h.Play();
    // This frame uses up the last 0.25 s of the delay, so the start is captured as 4 with no time
    // played. Half a second later x is 4 + (10 - 4) * 0.5 = 7.
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 4, 1e-5f);
    Frames(1, 0.5f);
    EXPECT_NEAR(n->localPosition.x, 7, 1e-5f);
    Frames(1, 0.5f);
    EXPECT_NEAR(n->localPosition.x, 10, 1e-5f);
}

TEST_F(Tweens, ZeroDurationCompletesAtTheFirstAdvance) {
    DOLocalMoveZ(n, 5, 0).OnComplete(Note("z"));
    EXPECT_EQ(n->localPosition.z, 0) << "nothing happens before a tween phase";
    Frames(1);
    EXPECT_EQ(n->localPosition.z, 5);
    EXPECT_EQ(done, (Lines{"z"}));
}

TEST_F(Tweens, TweenMadeInUpdateAdvancesInTheSameFrame) {
    scene.Begin();
    auto* r = Rec(n, "r");
    r->onUpdate = [&](qvtest::Recorder& self) {
        // The hook clears itself first, so later updates would not stack up more tweens on the
        // node.
        self.onUpdate = nullptr;
        DOLocalMoveX(n, 1, 0.5f).SetEase(Ease::Linear);
    };
    Frames(1, 0.25f);
    // 0.25 s of a 0.5 s tween has been played, which holds only if the tween phase comes after
    // Update and takes in tweens made during it.
    EXPECT_NEAR(n->localPosition.x, 0.5f, 1e-5f);
}

// Sample times must be in ascending order and multiples of 0.25 within 15 s, since the loop below
// matches them exactly, one after another. For an endless tween completesAt must be exactly -1,
// the value completedAt keeps when nothing completes.
struct LoopCase {
    int loops;
    LoopType type;
    std::vector<std::pair<float, float>> timeAndX; // sampled at these times
    float completesAt;                             // < 0: never
};

TEST_F(Tweens, LoopsRestartOrGoBackAndForthAndCompleteAfterTheLastCycle) {
    // In a yoyo, odd cycles counted from 0 run backwards: at 1.25 s the phase is 0.25 into cycle
    // 1, so x is 1 - 0.25 = 0.75. Two cycles therefore end at 0 and three at 1, while a restart
    // ends at 1.
    const LoopCase cases[] = {
        {3, LoopType::Restart, {{0.25f, 0.25f}, {1.25f, 0.25f}, {2.5f, 0.5f}, {2.75f, 0.75f}, {3, 1}}, 3},
        {2, LoopType::Yoyo, {{0.25f, 0.25f}, {0.75f, 0.75f}, {1.25f, 0.75f}, {1.75f, 0.25f}, {2, 0}}, 2},
        {3, LoopType::Yoyo, {{1.25f, 0.75f}, {2.25f, 0.25f}, {3, 1}}, 3},
        {-1, LoopType::Yoyo, {{1.5f, 0.5f}, {10.25f, 0.25f}, {11.25f, 0.75f}}, -1},
        {-1, LoopType::Restart, {{9.5f, 0.5f}}, -1},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        // The tween takes its start from the node, so x left over from the previous case would
        // shift every sample.
        n->localPosition = {0, 0, 0};
        float completedAt = -1;
        float now = 0;
        DOLocalMoveX(n, 1, 1).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] { completedAt = now; });
        size_t next = 0;
        for (int frame = 1; frame <= 60; ++frame) {
            now = frame * 0.25f;
            Frames(1, 0.25f);
            // Comparing floats with == works here because every time is a multiple of 0.25, which
            // a float holds exactly.
            if (next < c.timeAndX.size() && c.timeAndX[next].first == now) {
                EXPECT_NEAR(n->localPosition.x, c.timeAndX[next].second, 1e-5f) << "at " << now;
                ++next;
            }
        }
        // A sample time that was never met would otherwise skip its check unnoticed.
        EXPECT_EQ(next, c.timeAndX.size());
        EXPECT_EQ(completedAt, c.completesAt);
        // The endless cases are still running. Left alive, they would go on writing x during the
        // next case, and their callback refers to locals of this iteration.
        DOKill(n);
    }
}

TEST_F(Tweens, EaseAppliesToEachCycle) {
    DOLocalMoveX(n, 1, 1).SetEase(Ease::InQuad).SetLoops(2, LoopType::Yoyo);
    Frames(5, 0.25f); // 1.25 s: a quarter into the way back
    // The way back replays the eased curve in reverse: InQuad at 1 - 0.25 = 0.75 gives 0.5625.
    // Easing the return time on its own would give 1 - 0.0625 = 0.9375.
    EXPECT_NEAR(n->localPosition.x, 0.75f * 0.75f, 1e-5f);
}

TEST_F(Tweens, PauseResumeAndKillActOnOneTargetOnly) {
    Node* other = scene.CreateNode("Other");
    Node* child = scene.CreateNode("Child", n);
    DOLocalMoveX(n, 1, 1).SetEase(Ease::Linear).OnComplete(Note("n"));
    DOLocalMoveY(n, 1, 1).SetEase(Ease::Linear).OnComplete(Note("n-y"));
    DOLocalMoveX(other, 1, 1).SetEase(Ease::Linear).OnComplete(Note("other"));
    DOLocalMoveX(child, 1, 1).SetEase(Ease::Linear).OnComplete(Note("child"));
    Frames(1, 0.25f);

    // The returned count covers the two tweens on n; the child's tween isn't included, although
    // its node hangs below n.
    EXPECT_EQ(DOPause(n), 2);
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 0.25f, 1e-5f);
    EXPECT_NEAR(other->localPosition.x, 0.5f, 1e-5f);
    EXPECT_NEAR(child->localPosition.x, 0.5f, 1e-5f) << "children are separate targets";
    EXPECT_EQ(DOPlay(n), 2);
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 0.5f, 1e-5f);

    EXPECT_EQ(DOKill(n), 2);
    EXPECT_EQ(DOKill(child, true), 1);
    EXPECT_EQ(child->localPosition.x, 1) << "kill-with-complete jumps to the end";
    EXPECT_EQ(done, (Lines{"child"}));
    // Two more seconds let the tween on other reach its end and give any killed tween time to show
    // itself by moving x or completing.
    Frames(8, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 0.5f, 1e-5f) << "killed tweens leave the value where it was";
    EXPECT_EQ(done, (Lines{"child", "other"})) << "no completion for a plain kill";
}

// Tweens are reached by target and by id: a tween given another target answers to that one
// only, and an ended tween is reached by neither.
TEST_F(Tweens, TargetAndIdReachOnlyLiveTweensOfThatTarget) {
    // Only the address matters: a target is a plain key and need not be a node. The tween goes on
    // moving n even though it now answers to the key.
    int key = 0;
    Tween& moved = DOLocalMoveX(n, 1, 1).SetEase(Ease::Linear);
    moved.SetTarget(&key);
    const TweenHandle handle(moved);
    const TweenHandle shortOne(DOLocalMoveY(n, 1, 0.25f));
    EXPECT_TRUE(scene.Tweens().IsTweening(&key));
    EXPECT_TRUE(scene.Tweens().IsTweening(n));
    EXPECT_EQ(DOPause(n), 1) << "the re-targeted tween no longer answers to the node";
    Frames(1, 0.25f);
    EXPECT_TRUE(shortOne.IsActive()) << "paused before it began, it does not end";
    EXPECT_EQ(DOPlay(n), 1);
    // Here shortOne plays its whole 0.25 s and ends, while the re-targeted tween, which was never
    // paused, reaches 0.5.
    Frames(1, 0.25f);
    EXPECT_FALSE(shortOne.IsActive());
    EXPECT_FALSE(scene.Tweens().IsTweening(n)) << "a completed tween is gone from its target";
    EXPECT_NEAR(n->localPosition.x, 0.5f, 1e-5f);
    EXPECT_EQ(DOKill(&key), 1);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_FALSE(scene.Tweens().IsTweening(&key));
    // A second kill finds nothing, so an ended tween is neither counted nor ended twice.
    EXPECT_EQ(DOKill(&key), 0);
    EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(Tweens, KillWithCompleteOfAnUnstartedTweenCapturesThenEnds) {
    n->localPosition.x = 2;
    DOLocalMoveX(n, 6, 1).SetDelay(5).OnComplete(Note("n"));
    // No frame has run, so the tween hasn't read its start and all 5 s of the delay remain.
    // Completing it skips the delay, yet still writes the end value and runs the callback.
    DOKill(n, true);
    EXPECT_EQ(n->localPosition.x, 6);
    EXPECT_EQ(done, (Lines{"n"}));
}

TEST_F(Tweens, CompletionMayStartTheNextPhaseOnTheSameTarget) {
    DOLocalMoveX(n, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        done.push_back("1");
        DOKill(n); // stopping the target first, as the game's chains do, must not hit the new phase
        DOLocalMoveX(n, 3, 0.5f).SetEase(Ease::Linear).OnComplete(Note("2"));
    });
    // The second frame ends the first phase and runs its callback. The new tween gets no time in
    // that same phase, so x stays at 1; the next 0.25 s takes it halfway from 1 to 3.
    Frames(2, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 1, 1e-5f);
    EXPECT_EQ(done, (Lines{"1"}));
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 2, 1e-5f) << "the new phase runs from the next tween phase";
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 3, 1e-5f);
    Frames(4, 0.25f);
    EXPECT_EQ(done, (Lines{"1", "2"}));
}

TEST_F(Tweens, KillWithCompleteRunsEveryCompletionOnceEvenWhenOneKillsOtherTweens) {
    Node* other = scene.CreateNode("Other");
    // Made before the tweens on n, so that removing it from inside the first completion would move
    // the later ones if the list closed up at once.
    DOLocalMoveX(other, 1, 1);
    DOLocalMoveX(n, 1, 1).OnComplete([&] {
        done.push_back("a");
        DOKill(other); // a nested kill must not shift the outer one past a tween
    });
    DOLocalMoveY(n, 1, 1).OnComplete(Note("b"));
    DOLocalMoveZ(n, 1, 1).OnComplete(Note("c"));
    Frames(1);                                             // now active, not pending
    DOLocalRotate(n, {0, 90, 0}, 1).OnComplete(Note("d")); // still pending
    // Three active tweens and one pending make 4; the one on other, ended by the nested kill,
    // isn't counted. Completions run in the order in which the tweens were made.
    EXPECT_EQ(DOKill(n, true), 4);
    EXPECT_EQ(done, (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(n->localPosition, Vec3(1, 1, 1));
    // 70 frames are longer than the one-second durations, so a tween that was completed but not
    // removed would complete again here.
    Frames(70);
    EXPECT_EQ(done, (Lines{"a", "b", "c", "d"}));
}

TEST_F(Tweens, DestroyedTargetEndsItsTweensSilently) {
    DOLocalMoveX(n, 1, 1).OnComplete(Note("move"));
    // The timer moves nothing; giving it the node as target is what ties its life to that node.
    DelayTimer(1, Note("timer")).SetTarget(n);
    TweenHandle h = DOScale(n, 2, 1);
    Frames(1, 0.25f);
    Destroy(n); // removed at the end of the next frame, before the timer's second is up
    // Two seconds go by, well past the time when the move and the timer would have completed had
    // the node lived.
    Frames(8, 0.25f);
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(Tweens, KillOnAnImmediatelyDestroyedTargetTouchesNothing) {
    DOLocalMoveX(n, 1, 1).OnComplete(Note("move"));
    DelayTimer(0.5f, Note("timer")).SetTarget(n);
    Frames(1, 0.25f);
    // Kept only as an address to look up; it is never dereferenced after the node is gone.
    const void* stale = n;
    DestroyImmediate(n);
    // The address may be reused by the next node; the old tweens must not answer to it.
    EXPECT_EQ(DOKill(stale, true), 0);
    EXPECT_EQ(DOPause(stale), 0);
    EXPECT_FALSE(scene.Tweens().IsTweening(stale));
    // One more second takes the clock past the timer's 0.5 s and the end of the move, so a
    // surviving callback would show up.
    Frames(4, 0.25f);
    EXPECT_TRUE(done.empty());
}

TEST_F(Tweens, TimeScaleZeroHoldsTweensAndTimers) {
    DelayTimer(0.5f, Note("timer"));
    DOLocalMoveX(n, 1, 1).SetEase(Ease::Linear);
    // 15 frames of 1/60 s make 0.25 s. The 300 frames at scale 0 must add nothing, so the 0.5 s
    // timer fires on the 30th scaled frame: after 14 more it is still waiting, and the next one
    // ends it.
    Frames(15);
    Time::SetTimeScale(0);
    Frames(300);
    EXPECT_TRUE(done.empty());
    EXPECT_NEAR(n->localPosition.x, 0.25f, 1e-5f);
    Time::SetTimeScale(1);
    Frames(14);
    EXPECT_TRUE(done.empty());
    Frames(1);
    EXPECT_EQ(done, (Lines{"timer"}));
}

TEST_F(Tweens, WholeNumberOfFramesEndsOnThatFrame) {
    // 60 frames of 1/60 s sum to a little under 1 s in float; the second must still end on frame 60.
    for (float seconds : {1.0f, 2.5f, 10.0f}) {
        const int frames = int(std::lround(seconds * 60));
        int timerAt = -1, tweenAt = -1, frame = 0;
        DelayTimer(seconds, [&] { timerAt = frame; });
        // The move goes from 0 to 0 because only its timing matters.
        DOLocalMoveX(n, 0, 1).SetDelay(seconds).OnComplete([&] { tweenAt = frame; });
        // Reuses the outer frame variable, which the callbacks read to note when they ran. The
        // loop goes one frame past the expected end, so a completion that is one frame late is
        // reported as such and not as -1.
        for (frame = 1; frame <= frames + 61; ++frame) scene.Frame(1.0f / 60);
        EXPECT_EQ(timerAt, frames) << seconds;
        EXPECT_EQ(tweenAt, frames + 60) << "a delay of " << seconds << " then one second";
    }
}

TEST_F(Tweens, DelayTimerHandlePausesByHandleOrByTargetKey) {
    TweenHandle h = DelayTimer(0.5f, Note("h"));
    int key = 0;
    DelayTimer(0.5f, Note("key")).SetTarget(&key);
    Frames(1, 0.25f);
    h.Pause();
    EXPECT_EQ(DOPause(&key), 1);
    // A full second passes with 0.25 s left on both timers, so either would fire here if its pause
    // didn't hold.
    Frames(4, 0.25f);
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(h.IsActive());
    h.Play();
    EXPECT_EQ(DOPlay(&key), 1);
    Frames(1, 0.25f);
    EXPECT_EQ(done, (Lines{"h", "key"}));
    EXPECT_FALSE(h.IsActive());

    DelayTimer(0.5f, Note("killed")).SetTarget(&key);
    EXPECT_EQ(DOKill(&key), 1);
    // Neither killed timer may fire in the second that follows, whether it was stopped through its
    // target or through its handle.
    TweenHandle h2 = DelayTimer(0.5f, Note("killed by handle"));
    h2.Kill();
    Frames(4, 0.25f);
    EXPECT_EQ(done, (Lines{"h", "key"}));
}

TEST_F(Tweens, JumpAddsHopsOnTopOfTheMove) {
    DOLocalJump(n, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 1, 1e-5f);
    // At a quarter of the single hop the rise is half done, and OutQuad at 0.5 is 0.75, so y is 2
    // * 0.75 = 1.5. The linear ease set on the tween shapes only the travel along x.
    EXPECT_NEAR(n->localPosition.y, 2 * (1 - 0.25f), 1e-5f) << "out-quad on the way up";
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 2, 1e-5f);
    EXPECT_NEAR(n->localPosition.y, 2, 1e-5f) << "full height at mid-hop";
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.y, 2 * (1 - 0.25f), 1e-5f) << "in-quad on the way down";
    Frames(1, 0.25f);
    EXPECT_NEAR(n->localPosition.x, 4, 1e-5f);
    EXPECT_NEAR(n->localPosition.y, 0, 1e-5f);

    Node* m = scene.CreateNode("M");
    // The end equals the start, so the height comes from the hops alone. Two hops share the
    // second: each lasts 0.5 s, peaks at 0.25 s and is back on the ground at 0.5 s.
    DOLocalJump(m, {0, 0, 0}, 1, 2, 1).SetEase(Ease::Linear);
    Frames(1, 0.25f);
    EXPECT_NEAR(m->localPosition.y, 1, 1e-5f) << "two hops: the first peaks at a quarter";
    Frames(1, 0.25f);
    EXPECT_NEAR(m->localPosition.y, 0, 1e-5f);
}

TEST_F(Tweens, FullAngleRotationTurnsAsManyTimesAsAsked) {
    // 720 degrees is the same orientation as 0, so a shortest-way turn would stand still. This
    // mode sweeps the angle itself: 720 * 0.125 = 90 degrees per frame, read back within one turn.
    DOLocalRotate(n, {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    const float wantY[] = {90, 180, 270, 0, 90, 180, 270, 0};
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.125f);
        EXPECT_NEAR(n->localEulerAngles().y, wantY[i], 1e-2f) << "at " << (i + 1) / 8.0f;
    }
    // The start is read in [0, 360): -90 reads as 270, so 270 -> 360 turns +90.
    Node* m = scene.CreateNode("M");
    m->SetLocalEulerAngles({0, -90, 0});
    DOLocalRotate(m, {0, 360, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(4, 0.125f);
    // Half of the second has passed: 270 + 90 / 2 = 315. Starting from -90 instead would give -90
    // + 450 / 2 = 135.
    EXPECT_NEAR(m->localEulerAngles().y, 315, 1e-2f);
}

TEST_F(Tweens, ShortestWayRotationSlerps) {
    DOLocalRotate(n, {0, 270, 0}, 1).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    // Halfway along the short way is -45, read as 315; the long way round would read 135.
    EXPECT_NEAR(n->localEulerAngles().y, 315, 1e-2f) << "270 is reached by turning -90";
    Frames(2, 0.25f);
    EXPECT_NEAR(n->localEulerAngles().y, 270, 1e-2f);

    Node* w = scene.CreateNode("World", n); // world rotation under a turned parent
    // The parent stands at 270, so reaching world zero means the child's local rotation has to
    // cancel the parent's. Leaving the local rotation at zero would keep it facing the parent's
    // way.
    DORotate(w, {0, 0, 0}, 1).SetEase(Ease::Linear);
    Frames(4, 0.25f);
    // Comparing directions avoids the angle wrap, where a tiny error around 0 can read as almost
    // 360.
    EXPECT_NEAR(glm::dot(w->forward(), Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

TEST_F(Tweens, ColourTweensAllChannelsFadeOnlyAlpha) {
    Color c(1, 0, 0, 1);
    DOColor([&] { return c; }, [&](Color v) { c = v; }, Color(0, 1, 0, 0), 1).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    EXPECT_NEAR(c.r, 0.5f, 1e-5f);
    EXPECT_NEAR(c.g, 0.5f, 1e-5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
    Color f(0.2f, 0.3f, 0.4f, 1);
    DOFade([&] { return f; }, [&](Color v) { f = v; }, 0, 1).SetEase(Ease::Linear);
    Frames(2, 0.25f);
    // Exact, because a fade must hand the other channels back untouched and not recompute them.
    EXPECT_EQ(f.r, 0.2f);
    EXPECT_NEAR(f.a, 0.5f, 1e-5f);
}

// A tween's owner may die by another road than its target: a tween moved to another key, one
// owned by a component (its target or not), one on a scene other than its node's. None may
// write to its freed owner (the sanitized build catches that) or go on moving what stays.
TEST_F(Tweens, EveryOwnerEndsItsTweensWhereverTheyAreKept) {
    enum class Way { Retargeted, ComponentOwned, ComponentOwnedNodeTarget, OtherScene };
    for (Way way : {Way::Retargeted, Way::ComponentOwned, Way::ComponentOwnedNodeTarget, Way::OtherScene}) {
        SCOPED_TRACE(int(way));
        Node* m = scene.CreateNode("M");
        std::unique_ptr<Scene> other;
        if (way == Way::OtherScene) other = std::make_unique<Scene>(); // now current: the tween goes there
        // Picked before the tween is made, so the checks below look at the manager that really
        // holds it.
        TweenManager& tweens = other ? other->Tweens() : scene.Tweens();
        int key = 0;
        // Endless, so it can't finish by itself: if it is gone at the end, its owner's death ended
        // it, and the completion must not have run.
        Tween& t = DOLocalMoveX(m, 1, 1).SetEase(Ease::Linear).SetLoops(-1).OnComplete(Note("ended"));
        const bool byComponent = way == Way::ComponentOwned || way == Way::ComponentOwnedNodeTarget;
        Component* owner = byComponent ? Rec(m, "r") : nullptr;
        if (way == Way::Retargeted) t.SetTarget(&key);
        if (way == Way::ComponentOwned) t.SetTarget(owner);
        // The link ties the tween to the component's life independently of the target, which in
        // one of the two component cases is still the node.
        if (owner) t.SetLink(owner);
        const TweenHandle h(t);
        // Advances the scene that holds the tween, which in the last case isn't the scene of the
        // node.
        const auto frame = [&] { other ? other->Frame(0.25f) : Frames(1, 0.25f); };
        frame();
        if (byComponent) {
            Destroy(owner);
            Frames(1, 0.25f); // removed at the end of this frame
            const float x = m->localPosition.x;
            Frames(2, 0.25f);
            EXPECT_EQ(m->localPosition.x, x) << "the node stays; its owner's tween stopped";
        } else {
            // The node goes at once and a frame follows, so a tween still alive would write to a
            // freed node.
            DestroyImmediate(m);
            frame();
        }
        EXPECT_FALSE(h.IsActive());
        EXPECT_EQ(tweens.Count(), 0u);
        EXPECT_FALSE(tweens.IsTweening(&key));
        // m may be freed by now; its address serves only as a key.
        EXPECT_FALSE(tweens.IsTweening(m));
        EXPECT_TRUE(done.empty());
        if (byComponent) DestroyImmediate(m);
    }
}

// Tweens that end give their room to new ones: a live tween's reference and handle keep reaching
// it, and an ended tween's handle never reaches the tween made in its place.
TEST_F(Tweens, EndedTweensMakeRoomWithoutDisturbingTheLiveOnes) {
    Tween& slow = DOLocalMoveX(n, 10, 100).SetEase(Ease::Linear);
    const TweenHandle slowHandle(slow);
    std::vector<TweenHandle> ended;
    int completions = 0;
    for (int round = 0; round < 3; ++round) {
        std::vector<TweenHandle> now;
        for (int i = 0; i < 700; ++i) {
            Node* m = scene.CreateNode("M");
            now.push_back(DOLocalMoveY(m, 1, 0.25f).OnComplete([&] { ++completions; }));
            // Odd ones are killed before they ever advance and even ones end in the frame below,
            // so room is given back both by kills and by completions, 350 of each per round.
            if (i % 2) DOKill(m);
        }
        Frames(1, 0.25f);
        // Handles from earlier rounds are checked while hundreds of newer tweens have come after
        // them; a handle that only remembered a place could answer for its new occupant.
        for (const TweenHandle& h : ended) EXPECT_FALSE(h.IsActive());
        ended.insert(ended.end(), now.begin(), now.end());
    }
    EXPECT_EQ(completions, 3 * 350);
    for (const TweenHandle& h : ended) EXPECT_FALSE(h.IsActive());
    ASSERT_TRUE(slowHandle.IsActive());
    // The address must not change while the tween lives, since callers keep the reference they got
    // when making it.
    EXPECT_EQ(slowHandle.get(), &slow);
    EXPECT_EQ(slow.Target(), n);
    // Three frames of 0.25 s make 0.75 s, and 10 units over 100 s give x = 0.075, so the slow
    // tween missed no frame and got none twice.
    EXPECT_NEAR(slow.Elapsed(), 0.75f, 1e-5f);
    EXPECT_NEAR(n->localPosition.x, 0.075f, 1e-5f);
    EXPECT_EQ(scene.Tweens().Count(), 1u);
}

// Uses no fixture, because the fixture's own scene would be current and would take the timer.
TEST(TweenWithoutScene, IsReportedAndNeverRuns) {
    ASSERT_EQ(TweenManager::Current(), nullptr);
    LogCapture cap;
    bool ran = false;
    DelayTimer(0, [&] { ran = true; });
    EXPECT_TRUE(cap.Contains("no scene"));
    // The timer has no delay, so it would fire in the first frame if a scene made later picked it
    // up.
    Scene scene;
    scene.Frame(1.0f / 60);
    EXPECT_FALSE(ran);
    EXPECT_EQ(TweenManager::Current(), &scene.Tweens());
}

} // namespace
