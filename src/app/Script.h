#pragma once
// Timed input scripts for headless runs. One event per line:
//   FRAME down X Y | FRAME move X Y | FRAME up | FRAME key NAME | FRAME click WIDGET/PATH
//   FRAME keydown NAME | FRAME keyup NAME   (a key held from one line to the other)
//   FRAME pad BUTTON | FRAME paddown BUTTON | FRAME padup BUTTON | FRAME axis AXIS VALUE
//   (a game controller: buttons a b start dpup dpdown dpleft dpright, axes leftx lefty righttrigger)
// X and Y in pixels (origin bottom-left); '#' starts a comment.
#include <optional>
#include <string>
#include <vector>

namespace qv::app {

struct ScriptEvent {
    long long frame = 0;
    enum Kind { Down, Move, Up, Key, Click, KeyDown, KeyUp, Pad, PadDown, PadUp, Axis } kind = Move;
    float x = 0, y = 0;
    std::string text; // key name or widget path
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptEvent> events; // sorted by frame, stable
    std::string error;               // "line N: ..." when the script is malformed
};

ScriptParse ParseScript(const std::string& text);

} // namespace qv::app
