#pragma once
// The windowed game: the same GameHost as the headless runner, fed by the window's events and
// drawn by the scene renderer each frame.
#include <vector>

#include "Options.h"
#include "input/Input.h"
#include "render/Window.h"

namespace qv::app {

// Plays until the window is closed. 1 with a message when no window or OpenGL can be had.
int RunWindow(const Options& options);

// The game's input events among the window's (pointer and keys; the rest is the window's own).
std::vector<InputEvent> ToInputEvents(const std::vector<PlatformEvent>& events);

} // namespace qv::app
