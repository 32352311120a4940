#pragma once
// The motion text: "[Key:value]" entries separated by single spaces, "AnimationNumber" first.
// TargetAnimation's StrDataToTargetAnimation / TargetAnimationToStrData / Parse forward here
// and add what touches the scene (pose, nesting target's scale and score, SaveInitialState).
#include "Games/TargetAnimationData.h"

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct MotionTextResult {
    bool ok = true;
    std::string error; // why the text is malformed, naming the key or piece; empty when ok
    // Pose keys, known only to a motion text read on its own (a layout's commas exclude them).
    std::optional<glm::vec3> Physics_Rot; // local Euler angles, degrees
    std::optional<glm::vec3> Physics_Sca; // local scale
    // The component copies these onto the node and TargetPrefab.Score when SetBaby is set.
    bool HasBabyOutsideScale = false;
    bool HasBabyOutsideScore = false;
    std::vector<std::string> unknownKeys; // ignored by the reader; listed for content checks
};

class TargetAnimationText {
public:
    // Applies a motion text to `anim`. Absent keys leave their field as it was (the template's
    // value); "AnimationListMove"+i and "AnimationListRotate"+i are required for every step.
    // A malformed text (piece without ":", key given twice, missing step key, bad number or
    // vector) stops at the offending key: fields applied before it keep their new values.
    // Booleans: exactly "True" is true, anything else false. Nothing is logged.
    static MotionTextResult StrDataToTargetAnimation(std::string_view str, TargetAnimationData& anim);

    // The motion text of `anim`, every key but the two pose keys. Steps follow the move list;
    // a rotate list shorter than it is written as 0 (no rotation) at the missing indices.
    static std::string WriteMotionText(const TargetAnimationData& anim);

    // WriteMotionText, and the text to the diagnostic log at error level after an empty line,
    // as the in-game capture of a layout does.
    static std::string TargetAnimationToStrData(const TargetAnimationData& anim);

    // A vector text: every "(" and ")" removed, three reals separated by ",", spaces around
    // each ignored. Fewer than three pieces or a bad number gives nothing (with `why`).
    // Pieces beyond the third are ignored.
    static std::optional<glm::vec3> Parse(std::string_view name, std::string* why = nullptr);

    // "(x,y,z)" with no spaces, for motion texts read on their own.
    static std::string WriteVector(const glm::vec3& v);
};
