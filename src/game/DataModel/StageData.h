#pragma once
// The stage record: one per read of a stage text, owned by whoever asked for it.
#include <cstdint>
#include <optional>
#include <string>

// Rules of a stage, as the match, the HUD and the results act on them.
enum class StageType : int32_t {
    ArrowScore = 1,   // score stage with an arrow budget
    ZombieHunt = 2,   // shoot down every advancing zombie
    TimedScore = 3,   // score stage against the clock
    AnimalArrows = 4, // animal stage with an arrow budget
    TimedHostage = 5, // hostage boards against the clock
};

struct StageData {
    int32_t StageID = 0;
    int32_t StageType = 0; // a ::StageType value; kept as the integer the text carries
    int32_t StageMap = 0;
    int32_t ArrowNumber = 0;
    int32_t Star1 = 0;
    int32_t Star2 = 0;
    int32_t Star3 = 0;
    int32_t Star1Coin = 0; // taken from the coin table, not from the text
    int32_t Star2Coin = 0;
    int32_t Star3Coin = 0;
    float WindForce = 0;
    int32_t WindDirection = 0; // carried and stored; nothing reads it
    int32_t TimeLimit = 0;
    std::optional<std::string> TargetContect; // the layout text; absent with exactly ten fields

    bool operator==(const StageData&) const = default;
};
