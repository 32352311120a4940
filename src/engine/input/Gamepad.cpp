/*
 * Turns controller buttons and axes into key events. Button and Axis name a key and the control
 * that holds it, and Hold compares that with held_ to emit an event only when the key's overall
 * state changes. Reset releases the remaining entries through the same path.
 */
#include "input/Gamepad.h"

#include <algorithm>

namespace qv {
namespace {
struct Binding {
    const char* control;
    const char* key;
};
constexpr Binding kButtons[] = {{"a", "Space"}, {"a", "Return"},    {"b", "Escape"},    {"start", "Escape"},
                                {"dpup", "Up"}, {"dpdown", "Down"}, {"dpleft", "Left"}, {"dpright", "Right"}};
} // namespace

bool Gamepad::KnownButton(const std::string& name) {
    return std::any_of(std::begin(kButtons), std::end(kButtons), [&](const Binding& b) { return name == b.control; });
}

bool Gamepad::KnownAxis(const std::string& name) {
    return name == "leftx" || name == "lefty" || name == "righttrigger";
}

// A key is held while any control holding it is; it goes down with the first and up with the last.
void Gamepad::Hold(const std::string& key, const std::string& control, bool on, std::vector<InputEvent>& out) {
    const std::string entry = key + "@" + control;
    auto byKey = [&] {
        // The "@" in the prefix stops one key from matching another whose name merely starts the
        // same.
        return std::any_of(held_.begin(), held_.end(),
                           [&](const std::string& h) { return h.rfind(key + "@", 0) == 0; });
    };
    const auto it = std::find(held_.begin(), held_.end(), entry);
    if (on && it == held_.end()) {
        // Asked before the entry is added, or the key would count as held already. With A down,
        // pulling the trigger adds Space@trigger but no second Key event.
        if (!byKey()) out.push_back({InputEvent::Key, {}, key});
        held_.push_back(entry);
    } else if (!on && it != held_.end()) {
        held_.erase(it);
        if (!byKey()) out.push_back({InputEvent::KeyUp, {}, key});
    }
}

void Gamepad::Button(const std::string& name, bool down, std::vector<InputEvent>& out) {
    for (const Binding& b : kButtons)
        if (name == b.control) Hold(b.key, b.control, down, out);
}

void Gamepad::Axis(const std::string& name, float v, std::vector<InputEvent>& out) {
    if (name == "leftx") {
        // Both directions are updated on each event, so a jump from -1 to 1 releases Left before
        // pressing Right.
        Hold("Left", "stick", v < -kDeadZone, out);
        Hold("Right", "stick", v > kDeadZone, out);
    } else if (name == "lefty") {
        Hold("Up", "stick", v < -kDeadZone, out);
        Hold("Down", "stick", v > kDeadZone, out);
    } else if (name == "righttrigger") {
        Hold("Space", "trigger", v > 0.5f, out);
    }
}

void Gamepad::Reset(std::vector<InputEvent>& out) {
    while (!held_.empty()) {
        // A copy, because Hold erases the element this came from; that erase also ends the loop.
        const std::string entry = held_.back();
        const size_t at = entry.find('@');
        Hold(entry.substr(0, at), entry.substr(at + 1), false, out);
    }
}

} // namespace qv
