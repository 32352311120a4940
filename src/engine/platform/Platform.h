#pragma once
// Device and runtime services: data directory, device identifier, version, screen size, the
// local date-time clock and the memory-release request. Headless-safe; one thread.
#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>

namespace qv::platform {

// --- data directory ---

// Where save data, logs and screenshots go: the SetDataDir override (--data-dir), else
// $XDG_DATA_HOME/quelvar (when set and absolute), else $HOME/.local/share/quelvar.
std::string DataDir();
void SetDataDir(std::string dir); // empty: back to the environment's choice
// DataDir() + "/" + name.
std::string DataFile(std::string_view name);
// Creates DataDir() and its parents; false (with an error line naming the directory and the
// reason) when it cannot be made or is not a directory.
bool EnsureDataDir();
// Files of the data directory, never through a symbolic link (another user's link must not
// redirect what the game reads or replaces). Reading: nullopt when the file cannot be opened
// (errno tells why). Writing replaces the file whole: a temporary file, synced, then renamed.
std::optional<std::string> ReadFileNoFollow(const std::string& path);
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& why);

// --- identity ---

// A random UUID v4 (lowercase, 36 characters), made once and kept in DataDir()/device-id; a
// malformed file is replaced with a warning. If the file cannot be written the identifier
// still holds for this run. The value is cached per data directory.
std::string DeviceUniqueIdentifier();
// Drops the cached identifier, so the next call reads the file again as a new process would.
void ForgetDeviceUniqueIdentifier();

// The application's version, e.g. "0.1.0".
std::string Version();

// --- screen ---

// The window's size in pixels; the headless default is 540 x 960. Non-positive sizes are
// ignored with a warning.
void SetScreenSize(int width, int height);
int ScreenWidth();
int ScreenHeight();

// --- local date-time clock ---

// The system's local time, unless SetLocalNow fixed it; from then on it moves only by
// AdvanceClock, so headless runs see the same times on every machine.
DateTime LocalNow();
void SetLocalNow(const DateTime& now);
// Moves a fixed clock on by seconds of real frame time (negative or non-finite: ignored);
// without a fixed clock it does nothing. Fractions of a millisecond accumulate exactly.
void AdvanceClock(double seconds);
// Back to the system's local time.
void ResetClock();
bool ClockIsFixed();

// --- memory ---

// A request to release unreferenced memory and assets; there is nothing to collect, so it is
// only logged (debug level).
void ReleaseMemory();

} // namespace qv::platform
