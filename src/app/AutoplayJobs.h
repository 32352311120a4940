#pragma once
// `quelvar --autoplay --jobs N`: the mission range cut into N pieces in order, each played by a
// process of its own with its own data folder (a profile that has passed the missions before
// its piece), and the pieces' tables printed as one, in mission order.
#include <string>
#include <utility>
#include <vector>

#include "Options.h"

namespace qv::app {

// N contiguous pieces of first..last, as even as they go (fewer when there are fewer missions).
std::vector<std::pair<int, int>> SplitMissions(int first, int last, int jobs);

struct JobSummary {
    int passed = 0, missions = 0, stars = 0, coins = 0;
};
// Adds a piece's "autoplay: P of M missions passed, S stars of T, C coins" line; false for any other.
bool ReadSummary(const std::string& line, JobSummary& s);

int RunAutoplayJobs(const Options& options, int missionCount);

} // namespace qv::app
