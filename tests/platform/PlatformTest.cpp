/*
 * Exercises process-wide services: the data directory, the device identifier stored in it, the
 * clock, the screen size and the log lines they write. Settings outlive the test that makes them,
 * so the fixture supplies a temporary directory, remembers two environment variables and resets
 * the overrides afterwards. Tests that touch files first point the data directory into that
 * temporary one. The identifier is also held in memory, so a test has to make the service forget
 * it before a changed file is read.
 */
#include "platform/Platform.h"

#include "core/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
namespace pf = qv::platform;
using qv::DateTime;

namespace {

// Every test leaves the process-wide services as it found them.
class Platform : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing X characters in place, so it needs a writable buffer that
        // is still there after the call.
        std::string tmpl = (fs::temp_directory_path() / "quelvar-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        tmp = tmpl;
        // Values are copied because a later setenv may invalidate the pointer from getenv. A name
        // missing from the map was unset, which is not the same as set to an empty string.
        for (const char* name : {"XDG_DATA_HOME", "HOME"})
            if (const char* v = std::getenv(name)) saved[name] = v;
    }
    void TearDown() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            if (saved.count(name)) setenv(name, saved[name].c_str(), 1);
            else unsetenv(name);
        }
        pf::SetDataDir("");
        pf::ForgetDeviceUniqueIdentifier();
        pf::ResetClock();
        // The error_code overload reports a failed removal without throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    static std::string ReadFile(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path tmp;
    std::map<std::string, std::string> saved;
};

// xxxxxxxx-xxxx-4xxx-Yxxx-xxxxxxxxxxxx, lowercase hex, Y one of 8 9 a b.
bool IsUuidV4(const std::string& s) {
    const std::string shape = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    // Equal lengths keep shape[i] in range below. Characters other than x and y stand for
    // themselves, so the hyphens and the 4 at index 14 have to match exactly.
    if (s.size() != shape.size()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const bool hex = (s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f');
        const bool ok = shape[i] == 'x'   ? hex
                        : shape[i] == 'y' ? std::string("89ab").find(s[i]) != std::string::npos
                                          : s[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

} // namespace

TEST_F(Platform, DataDirFollowsOverrideThenXdgThenHome) {
    const struct {
        const char* xdg; // nullptr: unset
        const char* override_;
        const char* expected;
    } cases[] = {
        {"/x/data", nullptr, "/x/data/quelvar"},
        {nullptr, nullptr, "/home/ann/.local/share/quelvar"},
        {"", nullptr, "/home/ann/.local/share/quelvar"},
        {"relative/data", nullptr, "/home/ann/.local/share/quelvar"}, // not absolute: ignored
        {"/x/data", "/saves/", "/saves"},
    };
    setenv("HOME", "/home/ann", 1);
    for (auto& c : cases) {
        SCOPED_TRACE(c.expected);
        if (c.xdg) setenv("XDG_DATA_HOME", c.xdg, 1);
        else unsetenv("XDG_DATA_HOME");
        // An empty string means no override, so the two environment variables decide. An override
        // is taken without the quelvar suffix and loses its trailing slash.
        pf::SetDataDir(c.override_ ? c.override_ : "");
        EXPECT_EQ(pf::DataDir(), c.expected);
    }
    // The override from the last case is still in force here.
    EXPECT_EQ(pf::DataFile("prefs.sqlite3"), "/saves/prefs.sqlite3");
}

TEST_F(Platform, EnsureDataDirCreatesParentsAndReportsAFileInTheWay) {
    pf::SetDataDir((tmp / "a" / "b").string());
    EXPECT_TRUE(pf::EnsureDataDir());
    EXPECT_TRUE(fs::is_directory(tmp / "a" / "b"));
    EXPECT_TRUE(pf::EnsureDataDir()); // already there

    // The temporary stream closes at the end of the statement, so the file is there before the
    // directory is asked for. A directory cannot be made beneath a regular file.
    std::ofstream(tmp / "file") << "x";
    pf::SetDataDir((tmp / "file" / "sub").string());
    qv::LogCapture log;
    EXPECT_FALSE(pf::EnsureDataDir());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("E "));
    EXPECT_TRUE(log.Contains((tmp / "file" / "sub").string()));
}

TEST_F(Platform, DeviceIdentifierIsMadeOnceAndKeptInTheDataDir) {
    pf::SetDataDir((tmp / "data").string()); // not there yet: made on demand
    const std::string id = pf::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsUuidV4(id)) << id;
    EXPECT_EQ(pf::DeviceUniqueIdentifier(), id);
    EXPECT_EQ(ReadFile(tmp / "data" / "device-id"), id + "\n");

    // A new process knows only the file.
    pf::ForgetDeviceUniqueIdentifier();
    EXPECT_EQ(pf::DeviceUniqueIdentifier(), id);

    // Another data directory is another installation.
    pf::SetDataDir((tmp / "other").string());
    // Nothing was forgotten explicitly here: changing the directory alone must be enough to leave
    // the remembered identifier behind.
    const std::string other = pf::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsUuidV4(other));
    EXPECT_NE(other, id);
    pf::SetDataDir((tmp / "data").string());
    EXPECT_EQ(pf::DeviceUniqueIdentifier(), id);
}

TEST_F(Platform, MalformedDeviceIdentifierFileIsReplaced) {
    pf::SetDataDir(tmp.string());
    // The third text has the right length of 36 but no hyphens, and the fourth has the right shape
    // but one character that is not hex, so checking length or hyphens alone would not do.
    for (const char* bad :
         {"", "garbage\n", "0123456789abcdef0123456789abcdef0123", "g0000000-0000-4000-8000-000000000000"}) {
        SCOPED_TRACE(bad);
        std::ofstream(tmp / "device-id", std::ios::trunc) << bad;
        pf::ForgetDeviceUniqueIdentifier();
        qv::LogCapture log;
        const std::string id = pf::DeviceUniqueIdentifier();
        EXPECT_TRUE(IsUuidV4(id)) << id;
        EXPECT_TRUE(log.Contains((tmp / "device-id").string()));
        EXPECT_EQ(ReadFile(tmp / "device-id"), id + "\n");
    }
    // A well-formed identifier written by hand is kept as it is.
    std::ofstream(tmp / "device-id", std::ios::trunc) << "0F0E0D0C-0B0A-4908-8706-050403020100";
    pf::ForgetDeviceUniqueIdentifier();
    // The uppercase digits come back in lowercase, and the missing newline does not make the file
    // malformed.
    EXPECT_EQ(pf::DeviceUniqueIdentifier(), "0f0e0d0c-0b0a-4908-8706-050403020100");
}

TEST_F(Platform, FixedClockMovesOnlyWithFrameTime) {
    pf::SetLocalNow(DateTime{2026, 12, 23, 23, 59, 59, 0});
    EXPECT_TRUE(pf::ClockIsFixed());
    EXPECT_EQ(pf::LocalNow(), (DateTime{2026, 12, 23, 23, 59, 59, 0}));
    EXPECT_EQ(pf::LocalNow(), (DateTime{2026, 12, 23, 23, 59, 59, 0})); // reading does not move it
    // A frame lasts 16.67 ms. Rounding each one to 17 ms would turn the 216000 frames of the hour
    // below into 3672 seconds, 72 too many, so the remainder has to carry over between calls.
    for (int i = 0; i < 60; ++i) pf::AdvanceClock(1.0 / 60);
    EXPECT_EQ(pf::LocalNow(), (DateTime{2026, 12, 24, 0, 0, 0, 0}));
    // An hour of 1/60 s frames is an hour: fractions of a millisecond are not lost per frame.
    for (int i = 0; i < 60 * 3600; ++i) pf::AdvanceClock(1.0 / 60);
    EXPECT_EQ(pf::LocalNow(), (DateTime{2026, 12, 24, 1, 0, 0, 0}));
    // Negative and infinite steps are ignored, so the clock neither runs backwards nor jumps to a
    // limit.
    pf::AdvanceClock(-10);
    pf::AdvanceClock(std::numeric_limits<double>::infinity());
    EXPECT_EQ(pf::LocalNow(), (DateTime{2026, 12, 24, 1, 0, 0, 0}));

    pf::SetLocalNow(DateTime::Zero()); // setting again restarts from the new instant
    pf::AdvanceClock(1.5);
    EXPECT_EQ(pf::LocalNow(), (DateTime{1, 1, 1, 0, 0, 1, 500}));
}

TEST_F(Platform, SystemClockIsLocalTime) {
    pf::SetLocalNow(DateTime::Zero());
    pf::ResetClock();
    EXPECT_FALSE(pf::ClockIsFixed());
    pf::AdvanceClock(3600); // no effect on the system clock
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0, hence the offsets. The tolerance below covers
    // the dropped milliseconds and the time between the two readings.
    const DateTime expected{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
    const DateTime got = pf::LocalNow();
    EXPECT_TRUE(got.IsValid());
    EXPECT_LT(std::abs(DateTime::DiffSeconds(got, expected)), 5.0) << got.Format() << " vs " << expected.Format();

    // A zone written out in full (no zone database needed) five hours east of UTC.
    const char* oldTz = std::getenv("TZ");
    // Copied before setenv, which may invalidate what getenv returned; afterwards oldTz serves
    // only to tell set from unset.
    const std::string savedTz = oldTz ? oldTz : "";
    // POSIX zone strings give the offset to add to local time to reach UTC, so -5 lies east: 12:00
    // UTC is 17:00 here. tzset makes the C library take up the change.
    setenv("TZ", "QVT-5", 1);
    tzset();
    const std::time_t t = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&t, &utc);
    const DateTime east = pf::LocalNow();
    // The zone is put back before the comparison, so even a failure is reported with the old zone
    // in place.
    if (oldTz) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    const DateTime utcNow{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, 0};
    EXPECT_LT(std::abs(DateTime::DiffSeconds(east, utcNow) - 5 * 3600), 5.0)
        << east.Format() << " vs UTC " << utcNow.Format();
}

TEST_F(Platform, VersionScreenAndMemoryRelease) {
    EXPECT_EQ(pf::Version(), QUELVAR_VERSION);
    EXPECT_FALSE(pf::Version().empty());

    const int w = pf::ScreenWidth(), h = pf::ScreenHeight();
    pf::SetScreenSize(1080, 1920);
    EXPECT_EQ(pf::ScreenWidth(), 1080);
    EXPECT_EQ(pf::ScreenHeight(), 1920);
    {
        qv::LogCapture log;
        // A zero side is refused, the rejected size is logged and the previous 1080 stays.
        pf::SetScreenSize(0, 100);
        EXPECT_TRUE(log.Contains("0x100"));
    }
    EXPECT_EQ(pf::ScreenWidth(), 1080);
    // The fixture does not reset the screen size, so the test has to do it.
    pf::SetScreenSize(w, h);

    qv::LogCapture log;
    pf::ReleaseMemory();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_TRUE(log.lines[0].starts_with("D "));
}
