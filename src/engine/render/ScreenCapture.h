#pragma once
// Screen capture for the game (its screenshot key): the window build installs the capturer in
// the current engine; headless runs have no screen, so a capture there is refused with a log line.
#include <functional>
#include <string>

namespace qv {

// Draws the scene as it stands and writes it to `pngPath` (parent directories must exist).
// False, with a log line naming the file, when there is no screen or the file cannot be written.
bool CaptureScreen(const std::string& pngPath);

// Whether there is a screen to capture (a capturer is installed).
bool HasScreen();

// The function CaptureScreen calls; an empty one (the default) means no screen.
void SetScreenCapturer(std::function<bool(const std::string& pngPath)> capturer);

} // namespace qv
