#include "AutoplayJobs.h"
#include "Options.h"

#include <gtest/gtest.h>

using namespace qv::app;

TEST(AutoplayJobs, TheRangeIsCutIntoContiguousPiecesInMissionOrder) {
    struct Case { int first, last, jobs; std::vector<std::pair<int, int>> pieces; };
    for (const Case& c : {Case{1, 300, 8, {{1, 38}, {39, 76}, {77, 114}, {115, 152}, {153, 189}, {190, 226},
                                           {227, 263}, {264, 300}}},
                          Case{21, 24, 2, {{21, 22}, {23, 24}}},
                          Case{5, 7, 8, {{5, 5}, {6, 6}, {7, 7}}},   // never an empty piece
                          Case{9, 9, 1, {{9, 9}}}}) {
        EXPECT_EQ(SplitMissions(c.first, c.last, c.jobs), c.pieces) << c.first << "-" << c.last << " in " << c.jobs;
    }
}

TEST(AutoplayJobs, PieceSummariesAddUpAndOtherLinesAreNotSummaries) {
    JobSummary s;
    EXPECT_TRUE(ReadSummary("autoplay: 37 of 38 missions passed, 90 stars of 114, 4210 coins", s));
    EXPECT_TRUE(ReadSummary("autoplay: 2 of 2 missions passed, 5 stars of 6, 300 coins", s));
    EXPECT_FALSE(ReadSummary("autoplay: GameHost::Frame median 0.2 ms", s));
    EXPECT_FALSE(ReadSummary("mission 12  arrows    score   50  stars 3", s));
    EXPECT_EQ(s.passed, 39);
    EXPECT_EQ(s.missions, 40);
    EXPECT_EQ(s.stars, 95);
    EXPECT_EQ(s.coins, 4510);
}

TEST(AutoplayJobs, TheNumberOfProcessesIsCheckedOnTheCommandLine) {
    for (const char* bad : {"0", "-2", "x", "65"}) {
        const char* argv[] = {"q", "--autoplay", "--jobs", bad};
        EXPECT_NE(ParseOptions(4, const_cast<char**>(argv)).error.find("--jobs"), std::string::npos) << bad;
    }
    const char* argv[] = {"q", "--autoplay", "--jobs", "8"};
    const ParseResult r = ParseOptions(4, const_cast<char**>(argv));
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.jobs, 8);
}
