/*
 * Checks that a capture records messages of different levels with a level letter in front, and
 * that the log file drops debug lines and stays bounded by moving the full file to ".1".
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

TEST(Log, CaptureRecordsLevelAndMessage) {
    qv::LogCapture cap;
    qv::LogWarning("disk full");
    qv::LogDebug("detail");
    ASSERT_EQ(cap.lines.size(), 2u);
    EXPECT_EQ(cap.lines[0], "W disk full");
    EXPECT_TRUE(cap.Contains("detail"));
}

TEST(Log, FileKeepsInfoAndAboveUnderItsCapWithOneOlderFile) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("quelvar-log-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string path = (dir / "quelvar.log").string();
    // A link in place of the log is never followed.
    fs::create_symlink(dir / "elsewhere", path);
    EXPECT_FALSE(qv::SetLogFile(path));
    // The link's target did not exist, so opening through the link would have created it.
    EXPECT_FALSE(fs::exists(dir / "elsewhere"));
    fs::remove(path);

    ASSERT_TRUE(qv::SetLogFile(path));
    qv::LogDebug("not in the file");
    qv::LogInfo("in the file");
    const std::string line(1000, 'x');
    // Each line takes 1003 bytes with its "I " and newline, about 1.5 MB in all.
    for (int i = 0; i < 1500; ++i) qv::LogInfo(line); // one move to .1
    qv::SetLogFile("");
    std::ifstream older(path + ".1");
    const std::string first((std::istreambuf_iterator<char>(older)), {});
    EXPECT_EQ(first.find("not in the file"), std::string::npos);
    // The first line is still at the top of ".1", so a second move has not replaced that file.
    EXPECT_EQ(first.rfind("I in the file\n", 0), 0u);
    // The 2000 bytes of slack leave room for a line that crosses the cap.
    EXPECT_LE(fs::file_size(path), size_t(qv::kLogFileCap) + 2000);
    EXPECT_LE(fs::file_size(path + ".1"), size_t(qv::kLogFileCap) + 2000);
    EXPECT_FALSE(fs::exists(path + ".2"));
    fs::remove_all(dir);
}
