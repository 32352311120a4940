/*
 * Checks two helpers for autoplay split over several processes: ReadSummary, which adds a summary
 * line's numbers to running totals, and ParseOptions, which limits the --jobs value.
 */
#include "AutoplayJobs.h"
#include "Options.h"

#include <gtest/gtest.h>

using namespace qv::app;

TEST(AutoplayJobs, PieceSummariesAddUpAndOtherLinesAreNotSummaries) {
    JobSummary s;
    EXPECT_TRUE(ReadSummary("autoplay: 37 of 38 missions passed, 90 stars of 114, 4210 coins", s));
    EXPECT_TRUE(ReadSummary("autoplay: 2 of 2 missions passed, 5 stars of 6, 300 coins", s));
    EXPECT_FALSE(ReadSummary("autoplay: GameHost::Frame median 0.2 ms", s));
    EXPECT_FALSE(ReadSummary("mission 12  arrows    score   50  stars 3", s));
    // The sums are 37 + 2 passed, 38 + 2 missions, 90 + 5 stars and 4210 + 300 coins; the rejected
    // lines added nothing.
    EXPECT_EQ(s.passed, 39);
    EXPECT_EQ(s.missions, 40);
    EXPECT_EQ(s.stars, 95);
    EXPECT_EQ(s.coins, 4510);
}

TEST(AutoplayJobs, TheNumberOfProcessesIsCheckedOnTheCommandLine) {
    // Zero, a negative, a non-number and a value just too large must each be refused with an error
    // naming the option.
    for (const char* bad : {"0", "-2", "x", "65"}) {
        const char* argv[] = {"q", "--autoplay", "--jobs", bad};
        EXPECT_NE(ParseOptions(4, const_cast<char**>(argv)).error.find("--jobs"), std::string::npos) << bad;
    }
    const char* argv[] = {"q", "--autoplay", "--jobs", "8"};
    const ParseResult r = ParseOptions(4, const_cast<char**>(argv));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.jobs, 8);
}
