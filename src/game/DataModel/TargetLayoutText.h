#pragma once
// The target layout text: entries separated by ",", each eleven pieces separated by "_":
// template name (two pieces), local position x y z, local scale x y z, score, link number,
// motion text. DataManager.DataToGameObject / GameObjectToData build on these.
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TargetLayoutEntry {
    std::string TemplateName;    // "Target_21": piece 1, "_", piece 2 without copy suffixes
    glm::vec3 Position{0.0f};    // local position under the target parent
    glm::vec3 Scale{1.0f};       // local scale
    int32_t Score = 0;           // TargetPrefab.Score
    int32_t AnimationNumber = 0; // link number (TargetPrefab.AnimationNumber)
    std::string MotionText;      // piece 11, for TargetAnimation.StrDataToTargetAnimation

    // The number after "Target_", when the name is of that form.
    std::optional<int32_t> TemplateNumber() const;

    bool operator==(const TargetLayoutEntry&) const = default;
};

struct TargetLayoutReadResult {
    std::vector<TargetLayoutEntry> entries; // the entries before the first malformed one
    bool ok = true;
    int failedEntry = -1; // index (from 0) of the malformed entry
    std::string error;    // the logged reason
};

class TargetLayoutText {
public:
    // One entry's pieces; the motion text is taken as it stands. Nothing is logged.
    static std::optional<TargetLayoutEntry> ReadEntry(std::string_view entry, std::string* why = nullptr);

    // A whole layout, each entry's motion text checked as well (applied to a blank pattern).
    // Reading stops at the first malformed entry with one error line naming it (counted from 1
    // in the line, from 0 in failedEntry) and why;
    // an empty text is one empty, malformed entry.
    static TargetLayoutReadResult ReadLayout(std::string_view text);

    // The entry in the form ReadEntry reads; the name goes through DeleteNameNumber.
    static std::string WriteEntry(const TargetLayoutEntry& entry);
    static std::string WriteLayout(const std::vector<TargetLayoutEntry>& entries);

    // The name without the copy suffixes " (0)" to " (49)", removed in that order.
    static std::string DeleteNameNumber(std::string_view _name);
};
