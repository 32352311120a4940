/*
 * Runs Analytics against real files in a temporary directory and compares what reaches the disk
 * with what was reported. Track calls queue reports, Flush or the destructor brings them to the
 * file, and Pending counts those not yet written. The file tests create their TempDir before the
 * Analytics object, so the directory is still there when the destructor writes. ReadLines and
 * json::parse then read the file back. The last test covers ArrayToDict, which needs no file.
 */
#include "analytics/Analytics.h"

#include "core/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

using qv::analytics::Analytics;
using qv::analytics::ArrayToDict;
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Owns one directory from construction to destruction. The process id keeps test processes running
// side by side apart, and the counter keeps directories within one process apart: process 812 gets
// quelvar-analytics-812-0, then quelvar-analytics-812-1.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("quelvar-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
    static inline int counter_ = 0;
};

// A file that cannot be opened gives an empty list rather than an error, so callers assert the
// count before they index. The newline that ends the last record adds no empty line.
std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// "2024-05-01T12:00:00.123Z"
bool IsUtcMillis(const std::string& t) {
    // A 'd' accepts a digit and any other character must match itself. With a space for the 'T', a
    // time fails at index 10. Only the shape is checked, not the range of month or hour.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (t.size() != shape.size()) return false;
    // Equal lengths, checked above, keep both indexes in range. The cast is needed because isdigit
    // is undefined for a negative char, which a non-ASCII byte can be.
    for (std::size_t i = 0; i < t.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != shape[i]) return false;
    return true;
}

const char* kClient = "k3n9x2p7q4w8z1m5t6";

} // namespace

TEST(Analytics, ReportsAreJsonLinesWithTimeUserNameAndProperties) {
    TempDir dir;
    const fs::path file = dir / "analytics.jsonl";
    {
        Analytics a;
        a.TrackEvent("early", {{"k", "v"}}); // before Init: kept, written after the init line
        a.Init(kClient, "desktop", "0.1.0", true, "device-uuid", file.string());
        a.SetLevel(3);
        a.TrackEvent("shop_open", {{"tab", "bows"}, {"from", "map"}});
        a.TrackEvent("empty");
        // Init and SetLevel write lines of their own, so five are due: init, early, level,
        // shop_open, empty.
        ASSERT_TRUE(a.Flush());
        EXPECT_EQ(a.Pending(), 0u);
        EXPECT_EQ(ReadLines(file).size(), 5u) << "Flush makes everything visible";
    }
    // Read again after the destructor has run: closing must neither repeat nor add a line.
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 5u);
    std::vector<json> j;
    for (auto& l : lines) j.push_back(json::parse(l));

    EXPECT_EQ(j[0]["type"], "init");
    EXPECT_EQ(j[0]["client_id"], kClient);
    EXPECT_EQ(j[0]["channel"], "desktop");
    EXPECT_EQ(j[0]["version"], "0.1.0");
    EXPECT_EQ(j[0]["home_region"], true);
    EXPECT_EQ(j[1]["name"], "early");
    EXPECT_EQ(j[2]["type"], "level");
    EXPECT_EQ(j[2]["level"], 3);
    EXPECT_EQ(j[3]["name"], "shop_open");
    EXPECT_EQ(j[3]["user"], "device-uuid");
    // The level given to SetLevel travels with later events, not just with its own line.
    EXPECT_EQ(j[3]["level"], 3);
    EXPECT_EQ(j[3]["properties"], (json{{"tab", "bows"}, {"from", "map"}}));
    // Searched in the raw text: an event without properties still carries an empty object, not
    // null or a missing key.
    EXPECT_NE(lines[4].find("\"properties\":{}"), std::string::npos) << lines[4];
    for (auto& e : j) EXPECT_TRUE(IsUtcMillis(e["time"].get<std::string>())) << e.dump();
}

TEST(Analytics, AFrameNeverWaitsForTheDisk) {
    // The file is a pipe nobody reads yet: the writer blocks on it, reporting must not.
    TempDir dir;
    const fs::path fifo = dir / "analytics.jsonl";
    // Opening a FIFO for writing blocks until someone opens it for reading, which gives a stuck
    // disk without any timing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = -1;
    {
        Analytics a;
        a.Init(kClient, "desktop", "1", true, "u", fifo.string());
        for (int i = 0; i < 50; ++i) a.TrackEvent("shot", {{"n", std::to_string(i)}});
        // The init line and 50 shots. Reports the stuck writer may already have taken must still
        // count as pending.
        EXPECT_EQ(a.Pending(), 51u) << "every report returned while the writer is stuck";

        // Now read: the writer may need several batches, each opening the pipe again.
        std::string got;
        auto count = [&] { return std::count(got.begin(), got.end(), '\n'); };
        // A read returns 0 once the writer closes its end, so each batch needs a fresh open. The
        // newline count, not the end of the pipe, tells when all 51 lines have arrived.
        while (count() < 51) {
            reader = ::open(fifo.c_str(), O_RDONLY);
            ASSERT_GE(reader, 0);
            char buf[4096];
            for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
            ::close(reader);
        }
        EXPECT_TRUE(a.Flush());
        EXPECT_NE(got.find("\"n\":\"49\""), std::string::npos);
    }
}

TEST(Analytics, UnwritableFileKeepsReportsForTheNextTry) {
    TempDir dir;
    // A regular file in the middle of the path makes opening fail whatever the user's rights,
    // which permission bits would not do for root.
    std::ofstream(dir / "blocker") << "a file where a directory should be";
    const fs::path file = dir / "blocker" / "analytics.jsonl";
    qv::LogCapture cap;
    Analytics a;
    a.Init(kClient, "desktop", "1", true, "u", file.string());
    a.TrackEvent("first");
    EXPECT_FALSE(a.Flush());
    // The init line and "first" both survive the failed write.
    EXPECT_EQ(a.Pending(), 2u);
    EXPECT_TRUE(cap.Contains("analytics: cannot write " + file.string()));

    // The same path becomes writable without a second Init, so the next Flush has to open the file
    // anew.
    fs::remove(dir / "blocker");
    fs::create_directories(dir / "blocker");
    a.TrackEvent("second");
    EXPECT_TRUE(a.Flush());
    // Kept reports go ahead of newer ones: init, first, second.
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(json::parse(lines[1])["name"], "first");
    EXPECT_EQ(json::parse(lines[2])["name"], "second");
}

TEST(Analytics, OddInputStillBecomesAValidLine) {
    TempDir dir;
    const fs::path file = dir / "a.jsonl";
    qv::LogCapture cap;
    {
        Analytics a;
        a.Init(kClient, "desktop", "1", true, "u", file.string());
        // The byte C3 opens a two-byte UTF-8 sequence whose second byte is missing. nlohmann's
        // dump throws on such text by default, so the writer has to cope with it.
        a.TrackEvent("bad utf8", {{"name", std::string("caf\xC3", 4)}});
        a.TrackEventJson("json", R"({"stars": 3})");
        a.TrackEventJson("not an object", "[1, 2");
    } // the destructor writes everything
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 4u);
    for (auto& l : lines) EXPECT_TRUE(json::accept(l)) << l;
    EXPECT_EQ(json::parse(lines[1])["name"], "bad utf8");
    EXPECT_EQ(json::parse(lines[2])["properties"]["stars"], 3);
    const json kept = json::parse(lines[3]);
    // Text that does not parse is not lost: properties stays an empty object and the raw text
    // moves to properties_text.
    EXPECT_EQ(kept["properties"], json::object());
    EXPECT_EQ(kept["properties_text"], "[1, 2");
    EXPECT_TRUE(cap.Contains("\"not an object\": properties are not a JSON object"));
}

// Elements are taken in twos, key then value. Empty strings count as ordinary keys and values.
TEST(Analytics, ArrayToDictPairsKeysWithValues) {
    using M = std::map<std::string, std::string>;
    struct Case {
        std::vector<std::string> in;
        M out;
    };
    const Case cases[] = {
        {{}, {}},
        {{"a"}, {}}, // a key without a value is dropped
        {{"a", "1"}, {{"a", "1"}}},
        {{"a", "1", "b"}, {{"a", "1"}}},
        {{"a", "1", "b", "2"}, {{"a", "1"}, {"b", "2"}}},
        {{"a", "1", "a", "2"}, {{"a", "2"}}}, // a repeated key keeps its last value
        {{"", ""}, {{"", ""}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ArrayToDict(c.in), c.out) << ::testing::PrintToString(c.in);
}
