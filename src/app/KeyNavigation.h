#pragma once
// The keyboard's way through the screens: Escape presses the topmost "back" button (a popup's
// close, the stage's pause, the pause panel's resume, the map tab), Enter the topmost primary one
// (play, next, retry, OK, the title). Both turn into a click at the button's centre, so they do
// exactly what a press there does, in the window and in scripted runs alike.
#include <vector>

#include "input/Input.h"

namespace qv::app {

// Appends to `events` a press at the button the frame's Escape or Return goes to (none when no
// such button is up), and to `next` its release for the following frame.
void AddKeyNavigation(std::vector<InputEvent>& events, std::vector<InputEvent>& next);

} // namespace qv::app
