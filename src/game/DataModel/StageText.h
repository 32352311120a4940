#pragma once
// The stage text: ten "Key_value" fields and the layout text, separated by commas.
#include "DataModel/StageData.h"

#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class StageText {
public:
    // Parses one stage text into a new record; the coins come from row StageID - 1 of
    // StageCoinList, truncated toward zero. Position alone decides each field: every
    // occurrence of the field's key is removed from its piece and the rest must be a number.
    // A text that does not parse gives no record and one error line naming the position
    // (1-11), the piece and why.
    static std::optional<StageData> StrToStageData(std::string_view str, const std::vector<glm::vec3>& StageCoinList);

    // The eleven fields with their keys, for tools; the coin fields are not written.
    // Without a layout text only the ten number fields are written.
    static std::string StageDataToStr(const StageData& data);

    // The layout text of a stage text split at its commas: what follows the ten number fields,
    // the layout's key removed; none when nothing follows them. Nothing else is checked.
    static std::optional<std::string> LayoutOf(const std::vector<std::string_view>& pieces);

    // The key texts of positions 1 to 11.
    static constexpr const char* kKeys[11] = {"StageID_",       "StageType_", "StageMap_",     "ArrowNumber_",
                                              "Star1_",         "Star2_",     "Star3_",        "WindForce_",
                                              "WindDirection_", "TimeLimit_", "TargetContect_"};
};
