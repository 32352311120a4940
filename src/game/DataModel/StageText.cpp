/*
 * Turns a stage text into a StageData record and back. Reading splits at every comma, converts the
 * ten number fields by position, looks up the coins by StageID and last rejoins what follows as
 * the layout text; the first failure logs one line and gives no record. Writing emits the keys in
 * the same order, so both directions and kKeys must be changed together.
 */
#include "DataModel/StageText.h"

#include "Tools/NumberText.h"
#include "core/Log.h"
#include "core/Strings.h"

#include <cmath>

namespace {

std::string Quote(std::string_view piece) {
    constexpr size_t kShown = 60;
    std::string q = "\"";
    q += piece.size() > kShown ? std::string(piece.substr(0, kShown)) + "..." : std::string(piece);
    return q + "\"";
}

// position counts from 1, as the log line does, so it must lie within 1 to 11 to index kKeys.
void Reject(int position, std::string_view piece, const std::string& why) {
    qv::LogError("Stage text rejected at position " + std::to_string(position) + " (" + StageText::kKeys[position - 1] +
                 ") " + Quote(piece) + ": " + why);
}

// Coin values are truncated toward zero; a value with no int32 is a broken coin table.
std::optional<int32_t> CoinToInt(float v) {
    // 2147483648 is one above INT32_MAX and is refused, while -2147483648 is itself an int32 and
    // passes. Casting a value outside this range would be undefined.
    if (!std::isfinite(v) || v >= 2147483648.0f || v < -2147483648.0f) return std::nullopt;
    return int32_t(v);
}

} // namespace

std::optional<StageData> StageText::StrToStageData(std::string_view str, const std::vector<glm::vec3>& StageCoinList) {
    const std::vector<std::string_view> pieces = qv::Split(str, ',');
    if (pieces.size() < 10) {
        // With seven pieces, for example, the first missing position is 8, which the line names as
        // WindForce_.
        const int missing = int(pieces.size()) + 1;
        qv::LogError("Stage text rejected at position " + std::to_string(missing) + " (" + kKeys[missing - 1] +
                     "): the text has only " + std::to_string(pieces.size()) +
                     " comma-separated fields, at least 10 are needed");
        return std::nullopt;
    }

    StageData d;
    // The null at index 7 stands for WindForce, the one float among the ten, and sends it to the
    // else branch.
    int32_t* const intFields[10] = {&d.StageID, &d.StageType, &d.StageMap, &d.ArrowNumber,   &d.Star1,
                                    &d.Star2,   &d.Star3,     nullptr,     &d.WindDirection, &d.TimeLimit};
    for (int i = 0; i < 10; ++i) {
        const std::string rest = qv::RemoveAll(pieces[size_t(i)], kKeys[i]);
        std::string why;
        if (intFields[i]) {
            const auto v = NumberText::ReadInt32(rest, &why);
            if (!v) {
                Reject(i + 1, pieces[size_t(i)], why);
                return std::nullopt;
            }
            *intFields[i] = *v;
        } else {
            const auto v = NumberText::ReadFloat(rest, &why);
            if (!v) {
                Reject(i + 1, pieces[size_t(i)], why);
                return std::nullopt;
            }
            d.WindForce = *v;
        }
    }

    // Widened before the subtraction, so a StageID of INT32_MIN cannot overflow. Stage 1 reads row
    // 0.
    const int64_t row = int64_t(d.StageID) - 1;
    if (row < 0 || row >= int64_t(StageCoinList.size())) {
        Reject(1, pieces[0],
               "stage " + std::to_string(d.StageID) + " has no row in StageCoinList (" +
                   std::to_string(StageCoinList.size()) + " rows)");
        return std::nullopt;
    }
    const glm::vec3 coins = StageCoinList[size_t(row)];
    const auto c1 = CoinToInt(coins.x), c2 = CoinToInt(coins.y), c3 = CoinToInt(coins.z);
    if (!c1 || !c2 || !c3) {
        Reject(1, pieces[0], "row " + std::to_string(row) + " of StageCoinList is not a number of coins");
        return std::nullopt;
    }
    d.Star1Coin = *c1;
    d.Star2Coin = *c2;
    d.Star3Coin = *c3;

    d.TargetContect = LayoutOf(pieces);
    return d;
}

std::optional<std::string> StageText::LayoutOf(const std::vector<std::string_view>& pieces) {
    if (pieces.size() <= 10) return std::nullopt;
    std::string layout = qv::RemoveAll(pieces[10], kKeys[10]);
    // Layout entries are themselves separated by commas, so the split cut them apart; putting the
    // commas back restores the text.
    for (size_t i = 11; i < pieces.size(); ++i) {
        layout += ',';
        layout += pieces[i];
    }
    return layout;
}

std::string StageText::StageDataToStr(const StageData& d) {
    // The 0 at index 7 only holds the place; the loop writes WindForce there.
    const int32_t ints[10] = {d.StageID, d.StageType, d.StageMap, d.ArrowNumber,   d.Star1,
                              d.Star2,   d.Star3,     0,          d.WindDirection, d.TimeLimit};
    std::string out;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) out += ',';
        out += kKeys[i];
        out += i == 7 ? NumberText::WriteFloat(d.WindForce) : NumberText::WriteInt32(ints[i]);
    }
    if (d.TargetContect) {
        out += ',';
        out += kKeys[10];
        out += *d.TargetContect;
    }
    return out;
}
