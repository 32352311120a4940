#pragma once
// The one way content and settings JSON is read: every library error (bad syntax, a number such
// as 1e400 that does not fit, ...) becomes a message naming the file, never an exception; and
// numbers become floats or integers only where they fit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace qv {

// The text without the white space (and, when `comments`, the comments) between tokens, one
// space kept where two tokens would otherwise run together: a faster read, for the authored
// files are mostly indentation.
std::string WithoutLayout(std::string_view text, bool comments);

// False with error = "<file>: not valid JSON: <why> (at or after key "<key>")" when text is not one JSON document.
// For nlohmann::json and nlohmann::ordered_json.
template <class JsonT>
bool ParseJson(std::string_view text, std::string_view file, JsonT& out, std::string& error,
               bool allowComments = false) {
    try {
        const std::string compact = WithoutLayout(text, allowComments);
        out = JsonT::parse(compact.begin(), compact.end(), nullptr, true, allowComments);
        return true;
    } catch (const nlohmann::json::exception&) {
        // Read again, as written, to say where: the library's line and column, and the last key
        // read (its message gives at most a line and column, and for a number too large (1e400)
        // only the number). Only a bad file pays for following every key.
    }
    std::string lastKey;
    const typename JsonT::parser_callback_t keys = [&lastKey](int, nlohmann::json::parse_event_t event, JsonT& parsed) {
        if (event == nlohmann::json::parse_event_t::key && parsed.is_string())
            lastKey = parsed.template get<std::string>();
        return true;
    };
    try {
        out = JsonT::parse(text.begin(), text.end(), keys, true, allowComments);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // Out-of-range numbers arrive as out_of_range, not parse_error: both are the file's fault.
        error = std::string(file) + ": not valid JSON: " + e.what();
        if (!lastKey.empty()) error += " (at or after key \"" + lastKey + "\")";
        return false;
    }
}

std::optional<float> JsonFloat(const nlohmann::json& v); // a finite number within float range
std::optional<int32_t> JsonInt(const nlohmann::json& v); // an integer within int32 range

// A content number that becomes an integer (a time limit, a depth): truncated and held within
// the int32 range; not-a-number gives 0.
int32_t SaturatingInt(double v);

} // namespace qv
