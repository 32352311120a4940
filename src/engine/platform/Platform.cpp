/*
 * Gives the engine its surroundings: a data directory, a persistent device identifier, the screen
 * size and a local clock. The settings and caches live in the platform state of the current
 * Engine, reached through St(), so they belong to that engine and not to the process. The
 * identifier is cached together with the directory it came from and kept in a file there, replaced
 * atomically. The clock follows the system until SetLocalNow fixes it; from then on it moves only
 * through AdvanceClock or another SetLocalNow, until ResetClock.
 */
#include "platform/Platform.h"

#include "context/Engine.h"
#include "core/Log.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace qv::platform {
namespace {

PlatformState& St() { return Engine::Current().platform; }

// An unset or empty HOME falls back on the user's password entry; the result is empty when neither
// names a directory, and DataDir handles that case.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

// Accepts lowercase hex digits only, so callers lower the case first. The version and variant
// digits are not checked.
bool IsUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string NewUuidV4() {
    std::random_device rd;
    unsigned char b[16];
    for (int i = 0; i < 16; i += 4) {
        const uint32_t r = rd();
        // Splits each 32-bit draw into four bytes, lowest first, so four draws fill the array.
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all, the
        // layout IsUuid expects.
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

} // namespace

// --- data directory ---

std::optional<std::string> ReadFileNoFollow(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link; links
    // among the parent directories are still followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
    }
    ::close(fd);
    // An empty file gives an empty string, which differs from the nullopt of a failed open or
    // read.
    return out;
}

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& why) {
    // A crash leaves either the old file or the new one, never half of one.
    const std::string tmp = path + ".tmp";
    ::unlink(tmp.c_str()); // a link left there is removed, not followed
    // O_EXCL insists on creating the file, so the call fails if something has taken the name again
    // since the unlink.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = "cannot create " + tmp + ": " + std::strerror(errno);
        return false;
    }
    size_t done = 0;
    // One write may take only part of the text, so the loop goes on from the bytes already done.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    // The data is synced before the rename, otherwise the new name could reach the disk ahead of
    // its contents.
    const bool ok = done == text.size() && ::fsync(fd) == 0;
    // Saved now because close may change errno. If the rename is what fails, errno itself is used
    // below.
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        why = "cannot write " + path + ": " + std::strerror(ok ? errno : err);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const std::string dir = std::filesystem::path(path).parent_path().string();
    // A bare file name has no parent path, so "." is opened. The new file is already in place, so
    // a failure here does not change the result.
    const int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::string DataDir() {
    if (!St().dataDirOverride.empty()) return St().dataDirOverride;
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/quelvar";
    const std::string home = HomeDir();
    if (home.empty()) {
        LogWarning("no home directory known; keeping data in ./quelvar-data");
        return "quelvar-data";
    }
    return home + "/.local/share/quelvar";
}

void SetDataDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // An empty string takes the override away and DataDir consults the environment again. The
    // cached device identifier needs no reset, since it is compared with its directory on each
    // call.
    St().dataDirOverride = std::move(dir);
}

std::string DataFile(std::string_view name) { return DataDir() + "/" + std::string(name); }

bool EnsureDataDir() {
    const std::string dir = DataDir();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        LogError("cannot create data directory " + dir + ": " + ec.message());
        return false;
    }
    if (!std::filesystem::is_directory(dir, ec)) {
        LogError("data directory " + dir + " exists but is not a directory");
        return false;
    }
    return true;
}

// --- identity ---

std::string DeviceUniqueIdentifier() {
    const std::string dir = DataDir();
    if (!St().deviceId.empty() && St().deviceIdDir == dir) return St().deviceId;

    const std::string path = dir + "/device-id";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // A file that cannot be read, a symbolic link included, counts as empty text; that fails
        // IsUuid and leads to a new identifier.
        std::string text = ReadFileNoFollow(path).value_or("");
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        for (char& c : text)
            if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (IsUuid(text)) {
            St().deviceId = text;
            St().deviceIdDir = dir;
            return St().deviceId;
        }
        LogWarning("device identifier file " + path + " is malformed; making a new identifier");
    }

    std::string id = NewUuidV4();
    std::string why;
    // If EnsureDataDir fails, nothing is written and why stays empty, as the cause has already
    // been logged. The identifier is cached below either way, so later calls in the same directory
    // agree.
    if (!EnsureDataDir() || !WriteFileAtomically(path, id + "\n", why))
        LogWarning("cannot keep the device identifier in " + path + (why.empty() ? "" : ": " + why) +
                   "; it holds for this run only");
    St().deviceId = id;
    St().deviceIdDir = dir;
    return St().deviceId;
}

// Clears only the cached copy; the file stays, so the next call reads the identifier from there
// again.
void ForgetDeviceUniqueIdentifier() {
    St().deviceId.clear();
    St().deviceIdDir.clear();
}

std::string Version() { return QUELVAR_VERSION; }

// --- screen ---

void SetScreenSize(int width, int height) {
    // One bad dimension rejects the pair, so width and height change together or not at all.
    if (width <= 0 || height <= 0) {
        LogWarning("ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    St().screenWidth = width;
    St().screenHeight = height;
}

int ScreenWidth() { return St().screenWidth; }
int ScreenHeight() { return St().screenHeight; }

// --- local date-time clock ---

DateTime LocalNow() {
    // The whole advance is added to the base each time, so rounding to milliseconds does not build
    // up: ten advances of 0.0004 s read as 4 ms, where rounding each alone would give 0.
    if (St().clockFixed) return St().clockBase.AddSeconds(St().clockAdvanced);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    const time_t secs = ts.tv_sec;
    if (!localtime_r(&secs, &tm)) return DateTime{};
    DateTime t;
    // The C library counts years from 1900 and months from 0.
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec > 59 ? 59 : tm.tm_sec; // a leap second reads as :59
    t.millisecond = int(ts.tv_nsec / 1'000'000);
    return t;
}

void SetLocalNow(const DateTime& now) {
    St().clockFixed = true;
    St().clockBase = now;
    St().clockAdvanced = 0.0;
}

void AdvanceClock(double seconds) {
    // Has no effect while the clock follows the system, and negative steps are ignored;
    // SetLocalNow is the way to move a fixed clock back.
    if (!St().clockFixed || !std::isfinite(seconds) || seconds < 0) return;
    St().clockAdvanced += seconds;
}

// The old base may stay behind, because it is read only while clockFixed is set and SetLocalNow
// replaces it.
void ResetClock() {
    St().clockFixed = false;
    St().clockAdvanced = 0.0;
}

bool ClockIsFixed() { return St().clockFixed; }

// --- memory ---

void ReleaseMemory() { LogDebug("memory release requested (nothing to release)"); }

} // namespace qv::platform
