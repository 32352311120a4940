#pragma once
// The pointer and keys as the game reads them each frame. A source (the headless script or the
// window's events) feeds events; BeginFrame turns them into this frame's state.
#include <set>
#include <string>
#include <vector>

#include "core/Math.h"

namespace qv {

struct InputEvent {
    enum Kind { PointerDown, PointerMove, PointerUp, Key, KeyUp } kind = PointerMove;
    Vec2 position{0, 0}; // pixels, origin bottom-left, y up (pointer events)
    std::string key;     // key name: "F2", "A", "Escape", ...
};

class Input {
public:
    // Applies the events gathered since the last frame. Movement axes are the pointer's movement
    // since the last frame in canvas units (750 across the screen's width) x 0.1.
    static void BeginFrame(const std::vector<InputEvent>& events);
    static void Reset();

    static bool GetMouseButtonDown(int button = 0); // pressed this frame
    static bool GetMouseButton(int button = 0);     // held
    static bool GetMouseButtonUp(int button = 0);   // released this frame
    static Vec2 mousePosition();
    static float GetAxis(const std::string& name); // "Mouse X", "Mouse Y"
    static bool GetKeyDown(const std::string& key);
    static bool GetKey(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    // Screen width in pixels, for the canvas-unit conversion of the axes.
    static void SetScreenWidth(float pixels);
    static float ScreenWidth();
    // Whether any pointer press happened this frame (for "tap anywhere").
    static bool anyPress();

    // --- the bow from a keyboard ---
    // Holding Space holds the pointer where it is (the bow draws; letting go looses) and, while it
    // is held, the arrow keys or W A S D move the aim as a drag would. Such a press is no click:
    // the widgets ignore it.
    static bool PressFromKeys();
    // Presses so far (pointer or Space), so a stage can tell a fresh press from one held over.
    static long long PressCount();
    static constexpr float kKeyAimPerFrame = 0.4f; // axis units a held aim key adds each frame

    // The player's aim settings, applied to the movement axes of every input (mouse, touch, keys,
    // controller): a sensitivity factor and an upside-down vertical aim. Reset keeps them.
    static void SetAimSettings(float sensitivity, bool invertY);
    static float AimSensitivity();
    static bool AimInvertY();
};

} // namespace qv
