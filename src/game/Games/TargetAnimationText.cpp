/*
 * Converts a target's motion settings to and from "[Key:value]" text. Two tables that pair a key
 * with a member drive the reader, the writer and the search for unknown keys, so the three agree
 * on the fields. Reading first gathers the whole text into a map and then applies it in a fixed
 * order: step count, steps, plain fields with the pose between them. The count has to come before
 * the steps because it decides which step keys are required and which are unknown. What has no
 * member in the data, such as the pose, goes back to the caller in the result.
 */
#include "Games/TargetAnimationText.h"

#include "Tools/NumberText.h"
#include "core/Log.h"
#include "core/Strings.h"

#include <map>
#include <type_traits>
#include <variant>

namespace {

using A = TargetAnimationData;
using Member = std::variant<int32_t A::*, float A::*, bool A::*, NewType A::*>;

// Ties a text key to the member it sets. The alternative held by the variant carries the member's
// type, and that type picks the text format in Apply and ValueText, so a new field of one of these
// four types needs only a table row.
struct Field {
    const char* key;
    Member member;
};

// The keys after the step list, in the order the writer emits them and the reader applies
// them. The two pose keys sit between IsOverTurn and MoveDistance (reader only).
const Field kFieldsBeforePose[] = {
    {"NewType", &A::newType},       {"IsLoop", &A::IsLoop},
    {"LoopIgnore", &A::LoopIgnore}, {"LoopFromFirst", &A::LoopFromFirst},
    {"IsOverTurn", &A::IsOverTurn},
};
// The rows, not the struct, set the order of the written text: ZombieRandomX follows
// BabyOnceLayerScale here although the struct declares them the other way round.
const Field kFieldsAfterPose[] = {
    {"MoveDistance", &A::MoveDistance},
    {"MoveTime", &A::MoveTime},
    {"MoveSpeed", &A::MoveSpeed},
    {"RollSpeed", &A::RollSpeed},
    {"RotateSpeed", &A::RotateSpeed},
    {"RotateAngle", &A::RotateAngle},
    {"RotateTime", &A::RotateTime},
    {"OverTurnTime", &A::OverTurnTime},
    {"StandWaitTime", &A::StandWaitTime},
    {"LieWaitTime", &A::LieWaitTime},
    {"LieTime", &A::LieTime},
    {"RockAngle", &A::RockAngle},
    {"RockTime", &A::RockTime},
    {"RockNumber", &A::RockNumber},
    {"JumpDistance", &A::JumpDistance},
    {"JumpTime", &A::JumpTime},
    {"JumpHeight", &A::JumpHeight},
    {"JumpNumber", &A::JumpNumber},
    {"BabyOutsideScale", &A::BabyOutsideScale},
    {"BabyOutsideScore", &A::BabyOutsideScore},
    {"BabyLayerNumber", &A::BabyLayerNumber},
    {"BabyOnceLayerScore", &A::BabyOnceLayerScore},
    {"BabyOnceLayerScale", &A::BabyOnceLayerScale},
    {"ZombieRandomX", &A::ZombieRandomX},
};

// Drops the characters wherever they stand, not just at the ends: "[IsLoop:True]" becomes
// "IsLoop:True".
std::string RemoveChars(std::string_view s, std::string_view chars) {
    std::string out;
    for (char c : s)
        if (chars.find(c) == std::string_view::npos) out += c;
    return out;
}

// Applies one value; returns false with `why` when it is not a valid number.
bool Apply(A& anim, const Member& member, const std::string& value, std::string& why) {
    // The lambda is compiled once per member type and if constexpr keeps the branch that fits, so
    // one visitor serves every table row.
    return std::visit(
        [&](auto ptr) -> bool {
            using T = std::remove_cvref_t<decltype(anim.*ptr)>;
            if constexpr (std::is_same_v<T, bool>) {
                anim.*ptr = value == "True";
                return true;
            } else if constexpr (std::is_same_v<T, float>) {
                const auto v = NumberText::ReadFloat(value, &why);
                // A failed read leaves the member at its old value.
                if (v) anim.*ptr = *v;
                return v.has_value();
            } else {
                const auto v = NumberText::ReadInt32(value, &why);
                // T is int32_t or NewType here; the cast changes nothing for the first and turns
                // the number into the enum for the second.
                if (v) anim.*ptr = T(*v);
                return v.has_value();
            }
        },
        member);
}

// Counterpart of Apply: booleans come out as the exact "True" that Apply compares with, and
// NewType as its number, because Apply reads it back through ReadInt32.
std::string ValueText(const A& anim, const Member& member) {
    return std::visit(
        [&](auto ptr) -> std::string {
            using T = std::remove_cvref_t<decltype(anim.*ptr)>;
            if constexpr (std::is_same_v<T, bool>) return anim.*ptr ? "True" : "False";
            else if constexpr (std::is_same_v<T, float>) return NumberText::WriteFloat(anim.*ptr);
            else return NumberText::WriteInt32(int32_t(anim.*ptr));
        },
        member);
}

// Keeps what was gathered before the error: after a good Physics_Rot and a bad Physics_Sca, the
// failed result still carries the rotation.
MotionTextResult Fail(MotionTextResult r, std::string error) {
    r.ok = false;
    r.error = std::move(error);
    return r;
}

} // namespace

MotionTextResult TargetAnimationText::StrDataToTargetAnimation(std::string_view str, TargetAnimationData& anim) {
    MotionTextResult result;

    // 1. Key/value map; every key once.
    std::map<std::string, std::string, std::less<>> entries;
    const auto pieces = qv::Split(str, ' ');
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = RemoveChars(pieces[i], "[]");
        const auto parts = qv::Split(piece, ':');
        if (parts.size() < 2)
            return Fail(std::move(result),
                        "motion piece " + std::to_string(i + 1) + " \"" + std::string(pieces[i]) + "\" has no \":\"");
        // emplace refuses a key that is already present, which is how a repeat is noticed. Nothing
        // has been written to anim so far, so a text that fails in this loop leaves it untouched.
        if (!entries.emplace(std::string(parts[0]), std::string(parts[1])).second)
            return Fail(std::move(result), "motion key \"" + std::string(parts[0]) + "\" is given twice");
    }
    auto take = [&](std::string_view key) -> const std::string* {
        const auto it = entries.find(key);
        return it == entries.end() ? nullptr : &it->second;
    };
    // Moves result out, so the caller has to return at once and not use result again.
    auto badValue = [&](std::string_view key, const std::string& value, const std::string& why) {
        return Fail(std::move(result), "motion key \"" + std::string(key) + "\" value \"" + value + "\": " + why);
    };
    std::string why;

    // 2. Step count.
    if (const std::string* v = take("AnimationNumber")) {
        const auto n = NumberText::ReadInt32(*v, &why);
        if (!n) return badValue("AnimationNumber", *v, why);
        // Without this key the count already in anim stands, and the loop below demands step keys
        // for that many steps.
        anim.AnimationNumber = *n;
    }

    // 3. Steps, all required.
    anim.AnimationList_Move.clear();
    anim.AnimationList_Rotate.clear();
    // A count of 2 needs AnimationListMove0, AnimationListRotate0, AnimationListMove1 and
    // AnimationListRotate1. An error at a rotate key leaves the move list one entry longer,
    // because that step's move is already stored.
    for (int32_t i = 0; i < anim.AnimationNumber; ++i) {
        const std::string moveKey = "AnimationListMove" + std::to_string(i);
        const std::string rotateKey = "AnimationListRotate" + std::to_string(i);
        const std::string* move = take(moveKey);
        if (!move)
            return Fail(std::move(result), "motion key \"" + moveKey + "\" is missing (AnimationNumber is " +
                                               std::to_string(anim.AnimationNumber) + ")");
        const auto m = NumberText::ReadInt32(*move, &why);
        if (!m) return badValue(moveKey, *move, why);
        anim.AnimationList_Move.push_back(Animation_Move(*m));
        const std::string* rotate = take(rotateKey);
        if (!rotate)
            return Fail(std::move(result), "motion key \"" + rotateKey + "\" is missing (AnimationNumber is " +
                                               std::to_string(anim.AnimationNumber) + ")");
        const auto r = NumberText::ReadInt32(*rotate, &why);
        if (!r) return badValue(rotateKey, *rotate, why);
        anim.AnimationList_Rotate.push_back(Animation_Rotate(*r));
    }

    // 4. Every other key present, in table order.
    for (const Field& f : kFieldsBeforePose)
        if (const std::string* v = take(f.key))
            if (!Apply(anim, f.member, *v, why)) return badValue(f.key, *v, why);
    // The slots point into result, since the pose has no member in anim. An absent key leaves its
    // slot empty, which the caller can tell from a given zero vector.
    const std::pair<const char*, std::optional<glm::vec3>*> poseKeys[] = {{"Physics_Rot", &result.Physics_Rot},
                                                                          {"Physics_Sca", &result.Physics_Sca}};
    for (const auto& [key, slot] : poseKeys) {
        if (const std::string* v = take(key)) {
            const auto vec = Parse(*v, &why);
            if (!vec) return badValue(key, *v, why);
            *slot = *vec;
        }
    }
    for (const Field& f : kFieldsAfterPose)
        if (const std::string* v = take(f.key))
            if (!Apply(anim, f.member, *v, why)) return badValue(f.key, *v, why);

    // 5. The nesting target's outer layer replaces the layout's scale and score.
    result.HasBabyOutsideScale = take("BabyOutsideScale") != nullptr;
    // Both flags record that the key was present, whatever its value, so an explicit 0 still
    // counts as given.
    result.HasBabyOutsideScore = take("BabyOutsideScore") != nullptr;

    // The map is sorted, so unknown keys are listed in key order, not in the order of the text.
    for (const auto& entry : entries) {
        const std::string& key = entry.first;
        bool known = key == "AnimationNumber" || key == "Physics_Rot" || key == "Physics_Sca";
        for (const Field& f : kFieldsBeforePose) known = known || key == f.key;
        for (const Field& f : kFieldsAfterPose) known = known || key == f.key;
        // Accepts a step key only in the spelling the step loop looks up. With AnimationNumber 3,
        // "AnimationListMove2" is known, "AnimationListMove3" is out of range and
        // "AnimationListMove02" fails the comparison with "2".
        const auto isStepKey = [&](std::string_view prefix) {
            if (key.rfind(prefix, 0) != 0) return false;
            const auto n = NumberText::ReadInt32(std::string_view(key).substr(prefix.size()));
            return n && *n >= 0 && *n < anim.AnimationNumber && std::to_string(*n) == key.substr(prefix.size());
        };
        known = known || isStepKey("AnimationListMove") || isStepKey("AnimationListRotate");
        if (!known) result.unknownKeys.push_back(key);
    }
    return result;
}

// The count comes from AnimationNumber but the steps from the move list, so the two must agree for
// the text to read back: a count of 3 with two moves gives a text the reader rejects for its
// missing AnimationListMove2.
std::string TargetAnimationText::WriteMotionText(const TargetAnimationData& anim) {
    std::string out = "[AnimationNumber:" + NumberText::WriteInt32(anim.AnimationNumber) + "]";
    auto entry = [&](std::string_view key, const std::string& value) {
        out += " [";
        out += key;
        out += ':';
        out += value;
        out += ']';
    };
    for (size_t i = 0; i < anim.AnimationList_Move.size(); ++i) {
        entry("AnimationListMove" + std::to_string(i), NumberText::WriteInt32(int32_t(anim.AnimationList_Move[i])));
        const int32_t rotate = i < anim.AnimationList_Rotate.size() ? int32_t(anim.AnimationList_Rotate[i]) : 0;
        entry("AnimationListRotate" + std::to_string(i), NumberText::WriteInt32(rotate));
    }
    for (const Field& f : kFieldsBeforePose) entry(f.key, ValueText(anim, f.member));
    for (const Field& f : kFieldsAfterPose) entry(f.key, ValueText(anim, f.member));
    return out;
}

std::string TargetAnimationText::TargetAnimationToStrData(const TargetAnimationData& anim) {
    std::string text = WriteMotionText(anim);
    qv::LogError("");
    qv::LogError(text);
    return text;
}

std::optional<glm::vec3> TargetAnimationText::Parse(std::string_view name, std::string* why) {
    const std::string bare = RemoveChars(name, "()");
    const auto pieces = qv::Split(bare, ',');
    if (pieces.size() < 3) {
        if (why) *why = "a vector needs three numbers separated by \",\"";
        return std::nullopt;
    }
    // Not set here; a bad number returns early, so v is handed out only with its three components
    // filled.
    glm::vec3 v;
    for (int i = 0; i < 3; ++i) {
        const auto f = NumberText::ReadFloat(pieces[size_t(i)], why);
        if (!f) return std::nullopt;
        v[i] = *f;
    }
    return v;
}

// Spaces must stay out of this form: the reader splits the motion text at spaces first, so "(1, 2,
// 3)" would fall apart into pieces without a colon and be rejected.
std::string TargetAnimationText::WriteVector(const glm::vec3& v) {
    return "(" + NumberText::WriteFloat(v.x) + "," + NumberText::WriteFloat(v.y) + "," + NumberText::WriteFloat(v.z) +
           ")";
}
