/*
 * Pins the edge cases of two string helpers: which pieces a split yields, and what stays once a
 * substring is taken out everywhere.
 */
#include <gtest/gtest.h>

#include "core/Strings.h"

TEST(Strings, SplitKeepsEveryPieceEmptyOnesIncluded) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(qv::Split("a,b", ','), (V{"a", "b"}));
    EXPECT_EQ(qv::Split("a,,b,", ','), (V{"a", "", "b", ""}));
    EXPECT_EQ(qv::Split("", ','), (V{""}));
    EXPECT_EQ(qv::Split("abc", ','), (V{"abc"}));
}

TEST(Strings, RemoveAllTakesOutEveryOccurrence) {
    EXPECT_EQ(qv::RemoveAll("Target_1 (2) (2)", " (2)"), "Target_1");
    // Matches do not overlap: two pairs go and no character stays.
    EXPECT_EQ(qv::RemoveAll("aaaa", "aa"), "");
    EXPECT_EQ(qv::RemoveAll("abc", "x"), "abc");
    EXPECT_EQ(qv::RemoveAll("abc", ""), "abc"); // returns instead of looping on the empty match
    EXPECT_EQ(qv::RemoveAll("", "a"), "");
}
