/*
 * Checks how ad settings are built up: defaults first, then adnet.json, then "name=value"
 * overrides. The file tests write into a fresh temporary directory, call LoadSettings and look at
 * the captured log, while the others call ParseSettingsText or ApplyOverrides directly and look at
 * the problems returned. Throughout, a rejected value must leave its default standing and be
 * reported, and the app key's text must not turn up in a report.
 */
#include "adnet/AdNetworkSettings.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace qv::adnet;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    // Process id plus a counter keeps directories apart between parallel runs and between tests in
    // one run: process 4321 gets "quelvar-adnet-4321-0", then "-1".
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("quelvar-adnet-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string str() const { return path_.string(); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // LoadSettings opens it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// 64 letters and digits, a form CheckMediaConfig accepts. The leak checks search for its first 20
// characters, so a cut-off echo is caught as well.
const std::string kKey = "Zq7SecretMediaKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJK";

} // namespace

TEST(AdNetworkSettings, MissingFileMeansDefaultsSilently) {
    TempDir dir;
    qv::LogCapture cap;
    const Settings s = LoadSettings(dir.str());
    EXPECT_TRUE(cap.messages.empty());
    EXPECT_EQ(s.fillRate, 1.0);
    EXPECT_EQ(s.rewardedCountdownSeconds, 5.0);
    EXPECT_TRUE(s.media.mediaKey.empty()) << "no secret is built in";
    EXPECT_EQ(s.media.mediaName, "Quelvar");
    EXPECT_EQ(s.media.mediaVersion, "1");
    EXPECT_FALSE(s.media.debugLog);
}

TEST(AdNetworkSettings, FileIsReadAndOverridesWin) {
    TempDir dir;
    dir.Write("adnet.json", R"({"media_id": 5012345, "app_key": ")" + kKey + R"(", "client_id": "k3n9x2p7q4w8z1m5t6",
        "rewarded_space_id": 11, "fill_rate": 0.75, "error_codes": [1, 2], "clock": "manual", "seed": 99})");
    qv::LogCapture cap;
    // fill_rate is 0.75 in the file and 0.25 here, and the later source wins. A list is replaced,
    // not extended: [1, 2] becomes {7, 8}, and the space after the comma is accepted.
    const Settings s = LoadSettings(dir.str(), {"fill_rate=0.25", "error_codes=7, 8", "debug_log=true"});
    EXPECT_TRUE(cap.messages.empty()) << cap.messages.front();
    EXPECT_EQ(s.media.mediaId, 5012345);
    EXPECT_EQ(s.media.mediaKey, kKey);
    EXPECT_EQ(s.rewardedSpaceId, 11);
    EXPECT_EQ(s.fillRate, 0.25);
    EXPECT_EQ(s.errorCodes, (std::vector<int>{7, 8}));
    EXPECT_EQ(s.clock, ClockMode::Manual);
    EXPECT_EQ(s.seed, 99u);
    EXPECT_TRUE(s.media.debugLog);
    EXPECT_TRUE(CheckMediaConfig(s.media).empty());
}

TEST(AdNetworkSettings, MalformedFileIsReportedWithFileAndReasonAndDefaultsUsed) {
    TempDir dir;
    // A control character inside the key's string: the parser's own message would quote it.
    dir.Write("adnet.json", "{\"fill_rate\": 0.5, \"app_key\": \"" + kKey + "\t\"}");
    qv::LogCapture cap;
    const Settings s = LoadSettings(dir.str());
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(cap.lines.size(), 1u);
    const std::string& line = cap.lines[0];
    EXPECT_NE(line.find("W " + dir.str() + "/adnet.json: malformed settings"), std::string::npos) << line;
    EXPECT_NE(line.find("line 1"), std::string::npos) << line;
    EXPECT_NE(line.find("defaults used"), std::string::npos) << line;
    EXPECT_EQ(line.find(kKey.substr(0, 20)), std::string::npos) << "the key must not be echoed: " << line;
    // The file's own 0.5 was well formed, yet it is dropped too: a file that does not parse
    // contributes nothing.
    EXPECT_EQ(s.fillRate, 1.0);
    EXPECT_TRUE(s.media.mediaKey.empty());
}

TEST(AdNetworkSettings, BadValuesKeepTheirDefaultAndAreNamed) {
    Settings s;
    // Six entries, of which only error_rate is good; the unknown name "colour" counts as a problem
    // too, which makes five.
    const auto problems = ParseSettingsText(
        R"({"fill_rate": 1.5, "error_rate": 0.5, "seed": -1, "error_codes": [0], "app_key": 12, "colour": "red"})",
        "adnet.json", s);
    EXPECT_EQ(s.fillRate, 1.0);
    EXPECT_EQ(s.errorRate, 0.5) << "good values beside bad ones still apply";
    EXPECT_EQ(s.seed, 0u);
    EXPECT_EQ(s.errorCodes, (std::vector<int>{40001, 40002, 50001}));
    ASSERT_EQ(problems.size(), 5u);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (auto& p : problems) EXPECT_EQ(p.rfind("adnet.json: ", 0), 0u) << p;
    // The app_key problem is expected first although it stands fifth in the text, so the check
    // depends on the order in which problems are reported.
    EXPECT_NE(problems[0].find("\"app_key\" must be a string"), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].find("12"), std::string::npos) << "secret fields are never echoed";
}

TEST(AdNetworkSettings, OverridesParseStrictly) {
    struct Case {
        std::string pair;
        bool ok;
    };
    // The cases sit on the edges: 0 is a valid rate and 1.01 is not, an empty list item or an
    // empty value fails, and a flag does not take "yes".
    const Case cases[] = {
        {"fill_rate=0", true},     {"load_latency=0.5", true}, {"clock=steady", true},
        {"error_codes=3", true},   {"app_key=" + kKey, true},  {"media_name=A=B", true},
        {"fill_rate=1.01", false}, {"fill_rate=abc", false},   {"fill_rate=", false},
        {"seed=-1", false},        {"media_id=[1]", false},    {"error_codes=1,,2", false},
        {"error_codes=0", false},  {"debug_log=yes", false},   {"clock=fast", false},
        {"bogus=1", false},        {"noequals", false},        {"=3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        Settings s;
        const auto problems = ApplyOverrides({c.pair}, s);
        EXPECT_EQ(problems.empty(), c.ok) << (problems.empty() ? "" : problems[0]);
        if (!c.ok) {
            EXPECT_EQ(s.fillRate, 1.0);
        }
    }
    Settings s;
    // The split is at the first "=", so the rest of the pair, "A=B", is the value.
    ApplyOverrides({"media_name=A=B", "app_key=" + kKey}, s);
    EXPECT_EQ(s.media.mediaName, "A=B");
    EXPECT_EQ(s.media.mediaKey, kKey);
    // A pair without "=" may be a mistyped key: its text is not repeated.
    const auto problems = ApplyOverrides({kKey}, s);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].find(kKey.substr(0, 20)), std::string::npos) << problems[0];
}
