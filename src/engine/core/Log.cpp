/*
 * Passes a line through a level filter, then in turn to the log file, the innermost capture and
 * stderr. One mutex is held across all three, so lines from several threads do not interleave.
 * SetLogFile opens the file and LogTo rolls it over once the byte count passes the cap.
 */
#include "core/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace qv {
namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
LogLevel g_level = LogLevel::Debug;
bool g_stderr = true;
bool g_verbose = false;
std::string g_path;
long g_written = 0;

FILE* OpenLog(const std::string& path) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "a");
    // fdopen takes over the descriptor only on success, so a failure must close it here.
    if (!f) ::close(fd);
    return f;
}
LogCapture* g_capture = nullptr;

char LevelChar(LogLevel l) {
    switch (l) {
    case LogLevel::Debug: return 'D';
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
    }
    return '?';
}
} // namespace

void Log(LogLevel level, std::string_view message) { LogTo(level, message, true); }

void LogTo(LogLevel level, std::string_view message, bool console) {
    if (level < g_level) return;
    std::lock_guard lock(g_mutex);
    const char c = LevelChar(level);
    if (g_file && (level >= LogLevel::Info || g_verbose)) {
        // Tested before the write, so the line that crosses the cap still goes into the old file.
        if (g_written > kLogFileCap) {
            // One older file is kept; the one before it goes.
            std::fclose(g_file);
            std::rename(g_path.c_str(), (g_path + ".1").c_str());
            g_file = OpenLog(g_path);
            g_written = 0;
        }
        // Tested again because the reopening above can fail; lines then skip the file until
        // SetLogFile opens one.
        if (g_file) {
            const int n = std::fprintf(g_file, "%c %.*s\n", c, int(message.size()), message.data());
            std::fflush(g_file);
            g_written += n > 0 ? n : 0;
        }
    }
    if (g_capture) {
        g_capture->lines.push_back(std::string(1, c) + " " + std::string(message));
        g_capture->messages.emplace_back(message);
        if (g_capture->quiet) return;
    }
    if (g_stderr && ((console && level >= LogLevel::Warning) || g_verbose))
        std::fprintf(stderr, "%s: %.*s\n",
                     level == LogLevel::Error     ? "error"
                     : level == LogLevel::Warning ? "warning"
                     : level == LogLevel::Info    ? "info"
                                                  : "debug",
                     int(message.size()), message.data());
}

bool SetLogFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_path = path;
    g_file = path.empty() ? nullptr : OpenLog(path);
    g_written = 0;
    if (g_file) {
        // What an existing file already holds counts towards the cap, so the count starts from its
        // end position.
        std::fseek(g_file, 0, SEEK_END);
        g_written = std::ftell(g_file);
    }
    return path.empty() || g_file;
}

void SetLogVerbose(bool on) { g_verbose = on; }

void SetLogLevel(LogLevel level) { g_level = level; }
void SetLogToStderr(bool on) { g_stderr = on; }

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
    // Captures nest as a stack through previous_, so they must end in the reverse order of their
    // creation.
    previous_ = g_capture;
    g_capture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_mutex);
    g_capture = previous_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    for (auto& m : messages)
        if (m.find(fragment) != std::string::npos) return true;
    return false;
}

} // namespace qv
