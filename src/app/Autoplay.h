#pragma once
// `quelvar --autoplay`: a built-in player plays a range of missions as a person would, through
// the pointer and the widgets only: it leaves the title, opens each mission from the map, plays
// it (autoplay/Archer.h), reads the result and moves on, printing one line per mission and a
// summary with the frame time and peak memory of the run.
#include <string>
#include <vector>

#include "Options.h"

namespace qv::app {

struct MissionResult {
    int mission = 0;
    int stageType = 0;
    int score = 0;
    int stars = 0;
    int coins = 0;
    int arrowsUsed = 0;    // arrow-limited and zombie stages: arrows loosed
    float secondsUsed = 0; // timed stages: seconds of the clock used
    int tries = 0;         // starts it took (a failed mission is tried again)
    bool passed = false;
    bool tutorial = false; // mission 1 played as the tutorial
    bool stuck = false;    // the stage never ended (the run went on with the next mission)
};

// "A-B" or "N" within 1..last; false with a message otherwise.
bool ParseMissionRange(const std::string& text, int last, int& first, int& lastOut, std::string& error);

// One line of the table, as printed.
std::string FormatMission(const MissionResult& r);

int RunAutoplay(const Options& options);

} // namespace qv::app
