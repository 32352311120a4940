#pragma once
// The windowed game: the same GameHost as the headless runner, fed by the window's events and
// drawn by the scene renderer each frame.
#include <vector>

#include "GameHost.h"
#include "Options.h"
#include "input/Input.h"
#include "render/Window.h"

namespace qv::app {

// The exit status when no window or OpenGL 3.3 context can be had (scripts/run.sh then plays headless).
inline constexpr int kNoWindowExit = 3;

// Each window frame's parts, for the autoplay's report: the game's logic and physics (GameHost::Frame)
// and the window's input as this thread's CPU time, since the drawing runs on the driver's threads
// too; drawing and presenting, and building ahead in frames with time to spare, as wall time.
struct WindowFrameTimes {
    std::vector<double> inputMs, logicMs, drawMs, aheadMs;
};

// This thread's CPU time in milliseconds: a frame's own cost, whatever else the machine runs.
double ThreadCpuMs();

// Plays until the window is closed (0). kNoWindowExit with a message when no window can be had.
// A source, when given, adds its input to the window's each frame (in place of --script) and ends
// the run when it stops: the autoplay watched in a window.
// Times, when given, gets one entry per frame.
int RunWindow(const Options& options, const FrameSource& source = {}, WindowFrameTimes* times = nullptr);

// The game's input events among the window's (pointer and keys; the rest is the window's own).
std::vector<InputEvent> ToInputEvents(const std::vector<PlatformEvent>& events);

} // namespace qv::app
