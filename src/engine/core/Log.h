#pragma once
// Diagnostic log: info lines and above go to the log file (when one is set; it is kept under
// kLogFileCap bytes by moving it to "<path>.1", one older file kept); warnings and errors also go
// to stderr, every line with SetLogVerbose. Tests capture lines with LogCapture.
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class LogLevel { Debug, Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
// As Log, but a line at any level reaches stderr only with SetLogVerbose: for traces the game
// writes at a high level that a player never needs to read on the console.
void LogTo(LogLevel level, std::string_view message, bool console);
inline void LogTrace(LogLevel level, std::string_view m) { LogTo(level, m, false); }
inline void LogDebug(std::string_view m) { Log(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

// Opens (appends to) the log file, never through a symbolic link; an empty path closes it.
// False when it cannot be opened.
bool SetLogFile(const std::string& path);
constexpr long kLogFileCap = 1 << 20;
// Every line (debug included) to stderr and the file, not only warnings and errors.
void SetLogVerbose(bool on);
// Lines below this level are dropped everywhere (default Debug: everything reaches the file).
void SetLogLevel(LogLevel level);
// Whether warnings and errors are echoed to stderr (default true).
void SetLogToStderr(bool on);

// Records every line logged while it lives (innermost capture only), as "LEVEL message".
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines;    // "W message", "E message", "I message", "D message"
    std::vector<std::string> messages; // the bare messages
    bool Contains(std::string_view fragment) const;
    bool quiet = true; // while capturing, nothing goes to stderr

private:
    LogCapture* previous_;
};

} // namespace qv
