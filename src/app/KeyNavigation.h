#pragma once
// The keyboard's and a pad's way through the screens. Escape presses the topmost "back" button (a
// popup's close, the stage's pause, the pause panel's resume, the map tab). The arrow keys (a
// pad's d-pad) walk a focus over the buttons a press can reach now, to the nearest one in the
// key's direction, with a frame drawn around it; the first of them shows the frame on the
// topmost screen's primary button (play, next, retry, OK, ...), and a focus that gets hidden or
// covered (a popup opens or closes) goes to the new topmost screen's. On a focused slider Left
// and Right move its value. Enter presses the framed button, or without a frame the primary one.
// While a stage is played (its HUD on top) the arrows only aim and no frame shows.
// Presses turn into a click at the button's centre, so they do exactly what a press there does,
// in the window and in scripted runs alike.
#include <vector>

#include "core/Math.h"
#include "input/Input.h"
#include "ui/RectTransform.h"

namespace qv {
class PointerHandler;
class Scene;
} // namespace qv

namespace qv::app {

// Before the frame's input: appends to `events` a press at the button the frame's Escape or
// Return goes to (none when no such button is up), and to `next` its release for the following
// frame; moves the focus for the arrow keys. Not while the bow is drawn: the keys aim then.
void AddKeyNavigation(std::vector<InputEvent>& events, std::vector<InputEvent>& next);

// After the frame: keeps the focus on a reachable button and its frame (the scene's node
// "FocusFrame", drawn over every canvas) around it.
void ShowFocusFrame(Scene& scene);

// A button a press can reach: its handler and its rectangle (canvas units).
struct FocusTarget {
    PointerHandler* handler = nullptr;
    Rect bounds;
};
// The handlers a press can reach now: enabled, interactable, their centre inside the window and
// the top-most thing there. In draw order.
std::vector<FocusTarget> ReachableTargets();
// The index of the target nearest `from` in the direction (a unit vector, y up); -1 when none
// lies that way. Off-axis distance counts double, so a key goes along its row or column first.
int NearestInDirection(const std::vector<FocusTarget>& targets, const Rect& from, Vec2 direction);

} // namespace qv::app
