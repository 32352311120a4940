#include "core/Log.h"

#include <cstdio>
#include <mutex>

namespace qv {
namespace {
std::mutex g_mutex;
FILE* g_file = nullptr;
LogLevel g_level = LogLevel::Debug;
bool g_stderr = true;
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

void Log(LogLevel level, std::string_view message) {
    if (level < g_level) return;
    std::lock_guard lock(g_mutex);
    const char c = LevelChar(level);
    if (g_file) {
        std::fprintf(g_file, "%c %.*s\n", c, int(message.size()), message.data());
        std::fflush(g_file);
    }
    if (g_capture) {
        g_capture->lines.push_back(std::string(1, c) + " " + std::string(message));
        g_capture->messages.emplace_back(message);
        if (g_capture->quiet) return;
    }
    if (g_stderr && level >= LogLevel::Warning)
        std::fprintf(stderr, "%s: %.*s\n", level == LogLevel::Error ? "error" : "warning", int(message.size()),
                     message.data());
}

void SetLogFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    if (g_file) std::fclose(g_file);
    g_file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void SetLogLevel(LogLevel level) { g_level = level; }
void SetLogToStderr(bool on) { g_stderr = on; }

LogCapture::LogCapture() {
    std::lock_guard lock(g_mutex);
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
