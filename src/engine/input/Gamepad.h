#pragma once
// A game controller as the game reads it: its controls become the keys the keyboard player uses,
// so every screen and the bow answer a pad exactly as they answer keys.
//   A            Space and Return (draws the bow; presses the framed or the primary button)
//   right trigger Space (pulled past half way)
//   B, Start     Escape (back; pauses a stage, resumes from the pause panel)
//   left stick, d-pad   the arrow keys (aim while the bow is drawn; walk the menus outside a stage)
// The window feeds it from SDL's game controller events; scripts feed it with pad/paddown/padup/axis.
#include <string>
#include <vector>

#include "input/Input.h"

namespace qv {

class Gamepad {
public:
    // Buttons by SDL's game controller names: "a", "b", "start", "dpup", "dpdown", "dpleft", "dpright".
    void Button(const std::string& name, bool down, std::vector<InputEvent>& out);
    // Axes by SDL's names: "leftx", "lefty" (-1..1, y down), "righttrigger" (0..1).
    void Axis(const std::string& name, float value, std::vector<InputEvent>& out);
    void Reset(std::vector<InputEvent>& out); // unplugged: everything it held is let go
    static bool KnownButton(const std::string& name);
    static bool KnownAxis(const std::string& name);
    static constexpr float kDeadZone = 0.35f;

private:
    void Hold(const std::string& key, const std::string& control, bool on, std::vector<InputEvent>& out);
    std::vector<std::string> held_; // "key@control": which controls hold which keys
};

} // namespace qv
