#pragma once
// `quelvar --autoplay --jobs N`: up to N processes at a time, each playing one mission of the
// range in its own data folder (a profile that has passed the missions before it), handed out
// in order as processes finish; their rows are printed as one table, in mission order.
#include <string>

#include "Options.h"

namespace qv::app {

struct JobSummary {
    int passed = 0, missions = 0, stars = 0, coins = 0;
};
// Adds a piece's "autoplay: P of M missions passed, S stars of T, C coins" line; false for any other.
bool ReadSummary(const std::string& line, JobSummary& s);

int RunAutoplayJobs(const Options& options, int missionCount);

} // namespace qv::app
