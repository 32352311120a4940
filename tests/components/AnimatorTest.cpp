#include "components/Animator.h"

#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Time.h"
#include "scene/Scene.h"

using namespace qv;

namespace {
// A machine with a 2 s "BowDraw" state scaled by "SingSpeed" and a 1 s "Idle" state.
struct Rig {
    Scene scene;
    Animator* anim = nullptr;
    Rig() {
        Time::Reset();
        Node* n = scene.CreateNode("Hand");
        anim = n->AddComponent<Animator>();
        anim->stateNames = {"BowDraw", "Idle"};
        anim->stateLengths = {2, 1};
        anim->stateSpeedParameters = {"SingSpeed", ""};
        anim->floatNames = {"SingSpeed"};
        anim->floatValues = {1};
        scene.Begin();
    }
    ~Rig() { Time::Reset(); }
    void Run(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) scene.Frame(1.0f / 60);
    }
};
} // namespace

TEST(Animator, NormalizedTimeRunsByParameterTimesSpeedOverLengthWithoutClamping) {
    struct Step {
        float singSpeed, speed, seconds, expected;
    };
    // Each row continues from the previous one.
    const Step steps[] = {
        {1, 1, 1, 0.5f},       // half of a 2 s state
        {1, 1, 1.5f, 1.25f},   // forward past the end: not clamped
        {-1, 1, 2, 0.25f},     // backward
        {-1, 2, 0.5f, -0.25f}, // past the start: below 0
        {0, 1, 1, -0.25f},     // parameter 0 holds it
    };
    Rig r;
    for (auto& s : steps) {
        r.anim->SetFloat("SingSpeed", s.singSpeed);
        r.anim->speed = s.speed;
        r.Run(s.seconds);
        EXPECT_NEAR(r.anim->normalizedTime(), s.expected, 1e-4) << s.singSpeed << " x " << s.speed;
    }
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, -0.25f, 1e-4);
    EXPECT_TRUE(r.anim->GetCurrentAnimatorStateInfo(0).IsName("BowDraw"));
}

TEST(Animator, PlayKeepsTheTimeOfTheCurrentStateUnlessGivenOneAndStopsWhenDisabled) {
    LogCapture log;
    Rig r;
    r.Run(1);
    r.anim->Play("BowDraw"); // already current: the hand carries on from where it is
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f, 1e-4);
    r.anim->Play("BowDraw", 0, 0);
    EXPECT_EQ(r.anim->normalizedTime(), 0);
    r.anim->Play("Idle"); // another state starts at its beginning; no parameter: rate 1/length
    r.Run(0.5f);
    EXPECT_EQ(r.anim->CurrentState(), "Idle");
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f, 1e-4);

    r.anim->SetEnabled(false);
    r.Run(1);
    EXPECT_NEAR(r.anim->normalizedTime(), 0.5f, 1e-4);
    r.anim->SetEnabled(true);
    r.Run(0.25f);
    EXPECT_NEAR(r.anim->normalizedTime(), 0.75f, 1e-4);

    r.anim->Play("Nothing");
    r.anim->Play("BowDraw", 3);
    EXPECT_EQ(r.anim->CurrentState(), "Idle");
    EXPECT_TRUE(log.Contains("no state 'Nothing'"));
    EXPECT_TRUE(log.Contains("no layer 3"));

    r.anim->SetBool("BeginShoot", true);
    EXPECT_TRUE(r.anim->GetBool("BeginShoot"));
    EXPECT_FALSE(r.anim->GetBool("Other"));
    EXPECT_EQ(r.anim->GetFloat("Other"), 0);
}

TEST(Animator, AuthoredStatesThatDisagreeAreReported) {
    Animator a;
    a.stateNames = {"A", "A"};
    a.stateLengths = {1, 0};
    a.stateSpeedParameters = {"Missing", ""};
    auto problems = a.CheckFields();
    const char* expected[] = {"stateLengths[1] must be above 0", "state 'A' is named twice",
                              "speed parameter 'Missing' is not among floatNames"};
    ASSERT_EQ(problems.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(problems[i], expected[i]);
}
