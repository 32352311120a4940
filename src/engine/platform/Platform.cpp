#include "platform/Platform.h"

#include "core/Log.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <random>
#include <unistd.h>

namespace qv::platform {
namespace {

std::string g_dataDirOverride;
int g_screenWidth = 540;
int g_screenHeight = 960;

// A fixed clock is its starting instant plus the frame time added since, kept as a double
// so that 1/60 s frames do not lose the fraction of a millisecond each time.
bool g_clockFixed = false;
DateTime g_clockBase;
double g_clockAdvanced = 0.0;

std::string g_deviceId;
std::string g_deviceIdDir; // the data directory g_deviceId belongs to

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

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
        for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(r >> (8 * k));
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40); // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80); // RFC 4122 variant
    static const char* hex = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
        s += hex[b[i] >> 4];
        s += hex[b[i] & 15];
    }
    return s;
}

// Writes through a temporary file and a rename, so a crash never leaves half an identifier.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& why) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            why = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        why = ec.message();
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

} // namespace

// --- data directory ---

std::string DataDir() {
    if (!g_dataDirOverride.empty()) return g_dataDirOverride;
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
    g_dataDirOverride = std::move(dir);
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
    if (!g_deviceId.empty() && g_deviceIdDir == dir) return g_deviceId;

    const std::string path = dir + "/device-id";
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        for (char& c : text)
            if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (IsUuid(text)) {
            g_deviceId = text;
            g_deviceIdDir = dir;
            return g_deviceId;
        }
        LogWarning("device identifier file " + path + " is malformed; making a new identifier");
    }

    std::string id = NewUuidV4();
    std::string why;
    if (!EnsureDataDir() || !WriteFileAtomically(path, id + "\n", why))
        LogWarning("cannot keep the device identifier in " + path + (why.empty() ? "" : ": " + why) +
                   "; it holds for this run only");
    g_deviceId = id;
    g_deviceIdDir = dir;
    return g_deviceId;
}

void ForgetDeviceUniqueIdentifier() {
    g_deviceId.clear();
    g_deviceIdDir.clear();
}

std::string Version() { return QUELVAR_VERSION; }

// --- screen ---

void SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        LogWarning("ignoring screen size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    g_screenWidth = width;
    g_screenHeight = height;
}

int ScreenWidth() { return g_screenWidth; }
int ScreenHeight() { return g_screenHeight; }

// --- local date-time clock ---

DateTime LocalNow() {
    if (g_clockFixed) return g_clockBase.AddSeconds(g_clockAdvanced);
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    const time_t secs = ts.tv_sec;
    if (!localtime_r(&secs, &tm)) return DateTime{};
    DateTime t;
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
    g_clockFixed = true;
    g_clockBase = now;
    g_clockAdvanced = 0.0;
}

void AdvanceClock(double seconds) {
    if (!g_clockFixed || !std::isfinite(seconds) || seconds < 0) return;
    g_clockAdvanced += seconds;
}

void ResetClock() {
    g_clockFixed = false;
    g_clockAdvanced = 0.0;
}

bool ClockIsFixed() { return g_clockFixed; }

// --- memory ---

void ReleaseMemory() { LogDebug("memory release requested (nothing to release)"); }

} // namespace qv::platform
