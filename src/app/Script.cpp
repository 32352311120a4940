/*
 * Turns a script text into a list of input events ordered by frame. ParseScript takes one line at
 * a time: it cuts the comment, splits the rest into words, checks the frame number and lets the
 * verb decide the argument count and the event kind. The first bad line ends the parse with an
 * error and an empty list, so a caller does not get half a script. Button and axis names are
 * checked against Gamepad, while key names and widget paths pass through unchecked.
 */
#include "Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "input/Gamepad.h"

namespace qv::app {
namespace {
// The whole word has to be an integer: "12.5" is refused because reading stops at the point.
bool ReadLong(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A pointer position: "nan" and "inf" read as floats but are no place on the screen.
bool ReadFloat(const std::string& s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}
} // namespace

ScriptParse ParseScript(const std::string& text) {
    ScriptParse out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) {
        out.error = "line " + std::to_string(number) + ": " + why;
        out.events.clear();
        return out;
    };
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches the line in the script text.
        ++number;
        // Cuts at the first '#' even inside a word: "10 click A#B" clicks A.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splitting at white space also drops a carriage return at the end of a line. A widget
        // path with a blank in it becomes two words and fails the count below.
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        ScriptEvent e;
        e.line = number;
        if (!ReadLong(w[0], e.frame) || e.frame < 0) return fail("'" + w[0] + "' is not a frame number");
        if (w.size() < 2) return fail("missing event after the frame number");
        const std::string& verb = w[1];
        if (verb == "down" || verb == "move") {
            // The count includes the frame number and the verb, so two coordinates make 4.
            if (w.size() != 4) return fail(verb + " needs X and Y");
            if (!ReadFloat(w[2], e.x) || !ReadFloat(w[3], e.y)) return fail(verb + ": X and Y must be finite numbers");
            e.kind = verb == "down" ? ScriptEvent::Down : ScriptEvent::Move;
        } else if (verb == "up") {
            if (w.size() != 2) return fail("up takes no arguments");
            e.kind = ScriptEvent::Up;
        } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
            if (w.size() != 3) return fail(verb + " needs one key name");
            e.kind = verb == "key" ? ScriptEvent::Key : verb == "keydown" ? ScriptEvent::KeyDown : ScriptEvent::KeyUp;
            e.text = w[2];
        } else if (verb == "pad" || verb == "paddown" || verb == "padup") {
            if (w.size() != 3) return fail(verb + " needs one button name");
            if (!Gamepad::KnownButton(w[2])) return fail(verb + ": '" + w[2] + "' is not a controller button");
            e.kind = verb == "pad" ? ScriptEvent::Pad : verb == "paddown" ? ScriptEvent::PadDown : ScriptEvent::PadUp;
            e.text = w[2];
        } else if (verb == "axis") {
            if (w.size() != 4) return fail("axis needs an axis name and a value");
            if (!Gamepad::KnownAxis(w[2])) return fail("axis: '" + w[2] + "' is not a controller axis");
            // The axis value travels in x and its name in text; y stays 0.
            if (!ReadFloat(w[3], e.x) || !(e.x >= -1 && e.x <= 1)) return fail("axis: the value must be from -1 to 1");
            e.kind = ScriptEvent::Axis;
            e.text = w[2];
        } else if (verb == "click") {
            if (w.size() != 3) return fail("click needs one widget path");
            e.kind = ScriptEvent::Click;
            e.text = w[2];
        } else {
            return fail("unknown event '" + verb +
                        "' (down, move, up, key, keydown, keyup, pad, paddown, padup, axis, click)");
        }
        out.events.push_back(e);
    }
    // Lines may come in any frame order. The stable sort keeps those of one frame as written, so
    // "5 down 10 10" above "5 up" still presses before it releases.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

} // namespace qv::app
