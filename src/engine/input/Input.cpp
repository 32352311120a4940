/*
 * Folds a frame's events into one file-wide state that the getters read. BeginFrame clears the
 * one-frame flags, applies the events in order, then works out the aim axes from the pointer's
 * travel and the held aim keys. The pointer has a single held state with two possible holders, the
 * mouse button or the draw key, and a pointer press takes it over from the key.
 */
#include "input/Input.h"

namespace qv {
namespace {
struct State {
    bool down = false, held = false, up = false;
    Vec2 pos{0, 0}, lastPos{0, 0};
    Vec2 axes{0, 0};
    std::set<std::string> keysDown, keysHeld, keysUp;
    float screenWidth = 540;
    bool mouseHeld = false, keyHeld = false; // what holds the pointer
    bool keyUp = false;                      // this frame's release was the draw key's
    long long presses = 0;
    float sensitivity = 1;
    bool invertY = false;
} g;

constexpr const char* kDrawKey = "Space";

Vec2 KeyAim() {
    auto held = [](const char* a, const char* b) { return g.keysHeld.count(a) || g.keysHeld.count(b); };
    return {float(held("Right", "D")) - float(held("Left", "A")), float(held("Up", "W")) - float(held("Down", "S"))};
}
} // namespace

// Also restarts the press count at 0; the screen width survives along with the aim settings.
void Input::Reset() {
    const State keep = g;
    g = State{};
    g.screenWidth = keep.screenWidth;
    g.sensitivity = keep.sensitivity;
    g.invertY = keep.invertY;
}

void Input::BeginFrame(const std::vector<InputEvent>& events) {
    // A press and release in the same batch leave down and up both true with held false.
    g.down = g.up = g.keyUp = false;
    g.keysDown.clear();
    g.keysUp.clear();
    Vec2 start = g.pos;
    for (auto& e : events) {
        switch (e.kind) {
        case InputEvent::PointerDown:
            g.pos = e.position;
            // A press lands where it happens: movement before it does not count as a drag.
            start = e.position;
            // Taking over from the draw key is not a new press, so it is not counted.
            if (!g.held) ++g.presses;
            g.down = true;
            g.held = g.mouseHeld = true;
            g.keyHeld = false;
            break;
        case InputEvent::PointerMove: g.pos = e.position; break;
        case InputEvent::PointerUp:
            // A position of (-1, -1) means the release carries none, so the pointer stays put.
            g.pos = e.position == Vec2(-1, -1) ? g.pos : e.position;
            if (g.held) g.up = true;
            g.held = g.mouseHeld = g.keyHeld = g.keyUp = false;
            break;
        case InputEvent::Key:
            // A repeated Key event for a key already held must not count as going down again.
            if (!g.keysHeld.count(e.key)) g.keysDown.insert(e.key);
            g.keysHeld.insert(e.key);
            if (e.key == kDrawKey && !g.held) {
                ++g.presses;
                g.down = g.held = g.keyHeld = true;
            }
            break;
        case InputEvent::KeyUp:
            g.keysHeld.erase(e.key);
            g.keysUp.insert(e.key);
            // If the pointer took over the hold, letting go of the draw key must not end it.
            if (e.key == kDrawKey && g.keyHeld) {
                g.up = g.keyUp = true;
                g.held = g.keyHeld = false;
            }
            break;
        }
    }
    // With a width of 540 and a sensitivity of 1, a drag of 54 pixels is 75 canvas units and gives
    // an axis of 7.5.
    const float toCanvas = 750.0f / (g.screenWidth > 0 ? g.screenWidth : 1.0f);
    g.axes = (g.pos - start) * toCanvas * 0.1f;
    if (g.keyHeld) g.axes += KeyAim() * Input::kKeyAimPerFrame;
    g.axes *= Vec2(g.sensitivity, g.invertY ? -g.sensitivity : g.sensitivity);
    g.lastPos = g.pos;
}

bool Input::GetMouseButtonDown(int b) { return b == 0 && g.down; }
bool Input::GetMouseButton(int b) { return b == 0 && g.held; }
bool Input::GetMouseButtonUp(int b) { return b == 0 && g.up; }
Vec2 Input::mousePosition() { return g.pos; }
float Input::GetAxis(const std::string& name) {
    if (name == "Mouse X") return g.axes.x;
    if (name == "Mouse Y") return g.axes.y;
    return 0;
}
bool Input::GetKeyDown(const std::string& k) { return g.keysDown.count(k) > 0; }
bool Input::GetKey(const std::string& k) { return g.keysHeld.count(k) > 0; }
bool Input::GetKeyUp(const std::string& k) { return g.keysUp.count(k) > 0; }
void Input::SetScreenWidth(float px) { g.screenWidth = px; }
float Input::ScreenWidth() { return g.screenWidth; }
bool Input::anyPress() { return g.down; }
// A pad's A is Space and Return at once: the press Return makes at a button takes the pointer
// over, and its release is a click, not the bow's.
bool Input::PressFromKeys() { return g.keyHeld || g.keyUp; }
long long Input::PressCount() { return g.presses; }
void Input::SetAimSettings(float sensitivity, bool invertY) {
    // Zero would freeze the aim and a negative factor would flip it, so both become 1.
    g.sensitivity = sensitivity > 0 ? sensitivity : 1;
    g.invertY = invertY;
}
float Input::AimSensitivity() { return g.sensitivity; }
bool Input::AimInvertY() { return g.invertY; }

} // namespace qv
