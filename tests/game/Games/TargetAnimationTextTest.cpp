/*
 * Checks the motion text of a target, a row of [key:value] pieces, against the structure it fills.
 * Reading changes an existing structure in place, so the starting values matter: absent keys keep
 * them, and a failed read leaves earlier changes behind. The result object carries what has no
 * place in the structure, such as pose vectors, unknown keys and the error. Vector parsing and the
 * version that writes to the log are tested at the end.
 */
#include "Games/TargetAnimationText.h"

#include "core/Log.h"

#include <gtest/gtest.h>

namespace {

// A pattern whose every field differs from the default, with awkward numbers.
TargetAnimationData Everything() {
    TargetAnimationData a;
    a.AnimationNumber = 3;
    // The last items of both lists are cast straight from numbers, 9 and -1, to show that the text
    // carries the number itself and is not limited to the kinds used in the stages.
    a.AnimationList_Move = {Animation_Move::丧尸, Animation_Move::跳跃, Animation_Move(9)};
    a.AnimationList_Rotate = {Animation_Rotate::站立, Animation_Rotate::晃动, Animation_Rotate(-1)};
    a.newType = NewType::人质A;
    a.IsLoop = a.LoopIgnore = a.LoopFromFirst = a.IsOverTurn = true;
    // The sign flips and the size grows at every step: 0.1, -0.37, 1.369 and so on. Two swapped
    // fields would therefore show up in the comparison.
    float v = 0.1f;
    for (float* f :
         {&a.MoveDistance, &a.MoveTime, &a.MoveSpeed, &a.RollSpeed, &a.RotateSpeed, &a.RotateAngle, &a.RotateTime,
          &a.OverTurnTime, &a.StandWaitTime, &a.LieWaitTime, &a.LieTime, &a.RockAngle, &a.RockTime, &a.JumpDistance,
          &a.JumpTime, &a.JumpHeight, &a.BabyOutsideScale, &a.ZombieRandomX, &a.BabyOnceLayerScale}) {
        *f = v;
        v = v * -3.7f;
    }
    // Very small and very large values replace two of the generated ones, to test exponent form.
    a.MoveTime = 1e-7f;
    a.RotateSpeed = 3e12f;
    a.RockNumber = 4;
    a.JumpNumber = -2;
    a.BabyOutsideScore = 7;
    a.BabyLayerNumber = 3;
    a.BabyOnceLayerScore = INT32_MIN;
    return a;
}

TEST(TargetAnimationText, WriterAndReaderAgreeOnEveryField) {
    const TargetAnimationData a = Everything();
    const std::string text = TargetAnimationText::WriteMotionText(a);
    // Commas separate layout entries and underscores separate their pieces, so either one in the
    // motion text would break the layout around it.
    EXPECT_EQ(text.find(','), std::string::npos);
    EXPECT_EQ(text.find('_'), std::string::npos);
    // The step count comes first, then move and rotate alternate for each step, numbered from 0.
    const std::string steps = "[AnimationNumber:3] [AnimationListMove0:7] [AnimationListRotate0:12] "
                              "[AnimationListMove1:3] [AnimationListRotate1:8] [AnimationListMove2:9] "
                              "[AnimationListRotate2:-1] [NewType:1] [IsLoop:True] ";
    EXPECT_EQ(text.substr(0, steps.size()), steps);
    EXPECT_NE(text.find(" [MoveTime:1E-07] "), std::string::npos);
    // Starts from defaults, so a key that the writer forgot would leave a difference from a.
    TargetAnimationData b;
    const auto r = TargetAnimationText::StrDataToTargetAnimation(text, b);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(b, a);
    EXPECT_TRUE(r.HasBabyOutsideScale);
    EXPECT_TRUE(r.HasBabyOutsideScore);
    // Pose keys belong to the result, and the writer does not produce them.
    EXPECT_FALSE(r.Physics_Rot);
    EXPECT_TRUE(r.unknownKeys.empty());
}

TEST(TargetAnimationText, AbsentKeysKeepTheTemplateValues) {
    TargetAnimationData a = Everything();
    const auto r = TargetAnimationText::StrDataToTargetAnimation(
        "[AnimationNumber:1] [AnimationListMove0:2] [AnimationListRotate0:3] [IsLoop:true] [MoveDistance:4]", a);
    ASSERT_TRUE(r.ok) << r.error;
    // The step lists are replaced, not extended: three steps in the template become the one step
    // given.
    EXPECT_EQ(a.AnimationList_Move, std::vector{Animation_Move::垂直移动});
    EXPECT_EQ(a.AnimationList_Rotate, std::vector{Animation_Rotate::水平旋转_循环});
    // The template had true here, so the lower-case value was applied as false and not skipped as
    // unknown.
    EXPECT_FALSE(a.IsLoop); // only "True" is true
    EXPECT_EQ(a.MoveDistance, 4.0f);
    EXPECT_EQ(a.MoveTime, Everything().MoveTime);
    EXPECT_TRUE(a.LoopIgnore);
    EXPECT_FALSE(r.HasBabyOutsideScale);

    // Without "AnimationNumber" the template's step count decides which step keys are needed.
    TargetAnimationData t;
    // With a count of 1 taken from the template, the text would have to hold AnimationListMove0
    // and AnimationListRotate0.
    t.AnimationNumber = 1;
    EXPECT_FALSE(TargetAnimationText::StrDataToTargetAnimation("[MoveTime:1]", t).ok);
}

TEST(TargetAnimationText, PoseKeysAreReadOnTheirOwn) {
    TargetAnimationData a;
    const auto r = TargetAnimationText::StrDataToTargetAnimation(
        "[AnimationNumber:0] [Physics_Rot:(0,90,0)] [Physics_Sca:(1.5,2,-1)] [Colour:red]", a);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.Physics_Rot, glm::vec3(0, 90, 0));
    EXPECT_EQ(r.Physics_Sca, glm::vec3(1.5f, 2, -1));
    // A key the reader does not know is listed here and does not make the read fail.
    EXPECT_EQ(r.unknownKeys, std::vector<std::string>{"Colour"});

    // A vector with two parts is an error, and the message names the key.
    const auto bad = TargetAnimationText::StrDataToTargetAnimation("[AnimationNumber:0] [Physics_Rot:(0,90)]", a);
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("Physics_Rot"), std::string::npos) << bad.error;
}

// There is no rollback: afterwards the count is 2 but only one move is stored. Callers must look
// at ok before they index the lists by AnimationNumber.
TEST(TargetAnimationText, FailureKeepsWhatWasAppliedBeforeIt) {
    TargetAnimationData a;
    a.MoveTime = 9;
    const auto r = TargetAnimationText::StrDataToTargetAnimation(
        "[AnimationNumber:2] [AnimationListMove0:1] [AnimationListRotate0:0] [MoveTime:1]", a);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "motion key \"AnimationListMove1\" is missing (AnimationNumber is 2)");
    EXPECT_EQ(a.AnimationNumber, 2);
    EXPECT_EQ(a.AnimationList_Move.size(), 1u);
    EXPECT_EQ(a.MoveTime, 9.0f); // the text stopped before it
}

// Brackets are optional and may be doubled, spaces around numbers are allowed and parts after the
// third are ignored. Fewer than three parts, or a part that is not a number, gives no value.
TEST(TargetAnimationText, ParseVector) {
    const std::pair<const char*, std::optional<glm::vec3>> cases[] = {
        {"(0,90,0)", glm::vec3(0, 90, 0)}, {"( 1 , -2.5 , 3E-05 )", glm::vec3(1, -2.5f, 3e-5f)},
        {"1,2,3", glm::vec3(1, 2, 3)},     {"((1,2,3))", glm::vec3(1, 2, 3)},
        {"(1,2,3,4)", glm::vec3(1, 2, 3)}, {"(1,2)", std::nullopt},
        {"(1,x,3)", std::nullopt},         {"", std::nullopt},
    };
    for (const auto& [text, v] : cases) EXPECT_EQ(TargetAnimationText::Parse(text), v) << text;
    EXPECT_EQ(TargetAnimationText::WriteVector({0, 90.5f, -1e-6f}), "(0,90.5,-1E-06)");
}

TEST(TargetAnimationText, CaptureWritesTheTextToTheLog) {
    qv::LogCapture log;
    TargetAnimationData a;
    // Only the move list is filled, which leaves the rotate list one item short.
    a.AnimationList_Move = {Animation_Move::待机};
    const std::string text = TargetAnimationText::TargetAnimationToStrData(a);
    // The rotate list is shorter than the move list: written as "no rotation".
    EXPECT_NE(text.find("[AnimationListMove0:6] [AnimationListRotate0:0]"), std::string::npos);
    ASSERT_EQ(log.lines.size(), 2u);
    // The text is logged at error level after an empty line, so the capture holds "E " first and
    // then the text with the same prefix.
    EXPECT_EQ(log.lines[0], "E ");
    EXPECT_EQ(log.lines[1], "E " + text);
}

} // namespace
