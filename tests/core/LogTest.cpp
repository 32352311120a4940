#include "core/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureRecordsLevelAndMessage) {
    qv::LogCapture cap;
    qv::LogWarning("disk full");
    qv::LogDebug("detail");
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_EQ(cap.lines[0], "W disk full");
    EXPECT_TRUE(cap.Contains("detail"));
}
