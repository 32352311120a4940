/*
 * Builds the network's Settings out of defaults, a JSON file and key=value overrides, and checks
 * the media identifiers. One table ties each key to a setter. File values reach the setters as
 * parsed, while override texts are first turned into JSON, so both sources meet the same limits. A
 * setter writes its target only after the value has passed its checks, which is why a refused
 * value leaves the earlier one standing. Problems come back as messages, which LoadSettings logs
 * after each layer.
 */
#include "adnet/AdNetworkSettings.h"
#include "core/Json.h"

#include "core/Log.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace qv::adnet {
namespace {

using nlohmann::json;

// One settable value. `apply` returns an empty string on success, else the reason (which never
// contains the value: the caller adds it for fields that are not secret).
struct Field {
    const char* key;
    // Set for app_key alone; Describe then leaves the value out of the message.
    bool secret;
    std::function<std::string(Settings&, const json&)> apply;
    // How an override's text becomes a JSON value for `apply`.
    enum class Text { Number, String, Bool, IntList } text;
};

std::string SetInt64(std::int64_t& dst, const json& v, std::int64_t min) {
    if (!v.is_number_integer()) return "must be an integer";
    // nlohmann keeps non-negative integers from a text as unsigned 64-bit, and get<int64_t> would
    // turn a large one negative. 9223372036854775808 is therefore refused here with the right
    // reason, not below as less than the minimum.
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        return "is out of range";
    const auto n = v.get<std::int64_t>();
    if (n < min) return "must be at least " + std::to_string(min);
    dst = n;
    return {};
}

std::string SetReal(double& dst, const json& v, double min, double max) {
    if (!v.is_number()) return "must be a number";
    const double d = v.get<double>();
    // NaN compares false with both limits, so the range test alone would let it through.
    if (!std::isfinite(d) || d < min || d > max) {
        std::ostringstream s;
        s << "must be a number from " << min << " to " << max;
        return s.str();
    }
    dst = d;
    return {};
}

std::string SetString(std::string& dst, const json& v) {
    if (!v.is_string()) return "must be a string";
    dst = v.get<std::string>();
    return {};
}

std::string SetBool(bool& dst, const json& v) {
    if (!v.is_boolean()) return "must be true or false";
    dst = v.get<bool>();
    return {};
}

std::string SetCodes(std::vector<int>& dst, const json& v) {
    if (!v.is_array() || v.empty()) return "must be a non-empty list of integer codes";
    // The codes gather in a local list and replace dst only when the last one has passed: [40001,
    // 0] is refused whole and the old list stays.
    std::vector<int> codes;
    for (auto& c : v) {
        if (!c.is_number_integer()) return "must be a non-empty list of integer codes";
        const auto n = c.get<std::int64_t>();
        if (n == 0 || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return "holds a code that is 0 or out of range (0 means success)";
        codes.push_back(int(n));
    }
    dst = std::move(codes);
    return {};
}

// Upper limit, one hour, shared by init_latency, load_latency and rewarded_countdown.
const double kMaxSeconds = 3600.0;

// The table is built on the first call and never changes afterwards, so the pointers FindField
// hands out stay valid. A new setting needs an entry here whose Text kind yields the JSON type its
// setter accepts; otherwise the file could set it but an override could not.
const std::vector<Field>& Fields() {
    using T = Field::Text;
    static const std::vector<Field> fields = {
        {"media_id", false, [](Settings& s, const json& v) { return SetInt64(s.media.mediaId, v, 0); }, T::Number},
        {"media_name", false, [](Settings& s, const json& v) { return SetString(s.media.mediaName, v); }, T::String},
        {"app_key", true, [](Settings& s, const json& v) { return SetString(s.media.mediaKey, v); }, T::String},
        {"debug_log", false, [](Settings& s, const json& v) { return SetBool(s.media.debugLog, v); }, T::Bool},
        {"media_version", false, [](Settings& s, const json& v) { return SetString(s.media.mediaVersion, v); },
         T::String},
        {"channel", false, [](Settings& s, const json& v) { return SetString(s.media.channel, v); }, T::String},
        {"client_id", false, [](Settings& s, const json& v) { return SetString(s.media.clientId, v); }, T::String},
        {"banner_space_id", false, [](Settings& s, const json& v) { return SetInt64(s.bannerSpaceId, v, 0); },
         T::Number},
        {"rewarded_space_id", false, [](Settings& s, const json& v) { return SetInt64(s.rewardedSpaceId, v, 0); },
         T::Number},
        {"interstitial_space_id", false,
         [](Settings& s, const json& v) { return SetInt64(s.interstitialSpaceId, v, 0); }, T::Number},
        {"fill_rate", false, [](Settings& s, const json& v) { return SetReal(s.fillRate, v, 0, 1); }, T::Number},
        {"error_rate", false, [](Settings& s, const json& v) { return SetReal(s.errorRate, v, 0, 1); }, T::Number},
        {"error_codes", false, [](Settings& s, const json& v) { return SetCodes(s.errorCodes, v); }, T::IntList},
        {"init_latency", false,
         [](Settings& s, const json& v) { return SetReal(s.initLatencySeconds, v, 0, kMaxSeconds); }, T::Number},
        {"load_latency", false,
         [](Settings& s, const json& v) { return SetReal(s.loadLatencySeconds, v, 0, kMaxSeconds); }, T::Number},
        {"rewarded_countdown", false,
         [](Settings& s, const json& v) { return SetReal(s.rewardedCountdownSeconds, v, 0, kMaxSeconds); }, T::Number},
        {"seed", false,
         [](Settings& s, const json& v) -> std::string {
             // Unlike the ids, a seed may use the whole unsigned 64-bit range, so SetInt64 with
             // its signed limit does not fit. A value stored as unsigned cannot be negative; only
             // a signed one needs the comparison with 0.
             if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<std::int64_t>() < 0))
                 return "must be a non-negative integer";
             s.seed = v.get<std::uint64_t>();
             return {};
         },
         T::Number},
        {"clock", false,
         [](Settings& s, const json& v) -> std::string {
             // A value that is not a string compares unequal to both words and ends in the same
             // refusal. The match is exact, so "Manual" is refused too.
             if (v == "steady") s.clock = ClockMode::Steady;
             else if (v == "manual") s.clock = ClockMode::Manual;
             else return "must be \"steady\" or \"manual\"";
             return {};
         },
         T::String},
    };
    return fields;
}

const Field* FindField(std::string_view key) {
    for (auto& f : Fields())
        if (key == f.key) return &f;
    return nullptr;
}

// nlohmann's parse messages end with "; last read: '<input>'": that input could be the app key,
// so only the position and the kind of fault are kept.
std::string SafeParseReason(std::string what) {
    if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
    if (auto p = what.find("; last read"); p != std::string::npos) what = what.substr(0, p);
    return what;
}

std::string Trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text that is only blanks ends here; going on with b as npos would make substr throw.
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Turns an override's text into the JSON value its field expects; false if it cannot.
bool OverrideValue(const Field& f, const std::string& text, json& out) {
    switch (f.text) {
    // Taken as it stands and never parsed, so channel=12 gives the string "12", not a number.
    case Field::Text::String: out = text; return true;
    case Field::Text::Bool:
        if (text == "true") out = true;
        else if (text == "false") out = false;
        else return false;
        return true;
    case Field::Text::Number: {
        if (text.empty()) return false;
        // Only plain numbers: json::parse would also take "[1]" or "\"x\"".
        if (text.find_first_not_of("+-0123456789.eE") != std::string::npos) return false;
        // With exceptions off, text such as "1-2" or "+5" gives a discarded value, which is_number
        // refuses. "1.5" passes here even for an integer setting; the setter refuses it.
        out = json::parse(text, nullptr, false);
        return out.is_number();
    }
    case Field::Text::IntList: {
        // "40001, 40002" becomes [40001, 40002]. A blank item between commas is refused, while a
        // comma at the very end adds no item. An empty text gives an empty list, which SetCodes
        // then refuses.
        out = json::array();
        std::stringstream ss(text);
        std::string item;
        while (std::getline(ss, item, ',')) {
            item = Trim(item);
            if (item.empty() || item.find_first_not_of("+-0123456789") != std::string::npos) return false;
            json n = json::parse(item, nullptr, false);
            if (!n.is_number_integer()) return false;
            out.push_back(n);
        }
        return true;
    }
    }
    return false;
}

// For fill_rate with the text 2 this gives "fill_rate" (2); for a secret field it gives the quoted
// key and nothing else.
std::string Describe(const Field& f, const std::string& valueText) {
    return f.secret ? std::string("\"") + f.key + "\"" : std::string("\"") + f.key + "\" (" + valueText + ")";
}

} // namespace

std::vector<std::string> ParseSettingsText(std::string_view text, const std::string& source, Settings& out) {
    std::vector<std::string> problems;
    json doc;
    std::string error;
    if (!ParseJson(text, source, doc, error)) {
        problems.push_back(source + ": malformed settings, " + SafeParseReason(error) + "; defaults used");
        return problems;
    }
    if (!doc.is_object()) {
        problems.push_back(source + ": settings must be a JSON object; defaults used");
        return problems;
    }
    // Each key is applied by itself, so one bad value does not hold back the others. nlohmann's
    // default object is sorted by key, so the messages follow the alphabet, not the order in the
    // file.
    for (auto& [key, value] : doc.items()) {
        const Field* f = FindField(key);
        if (!f) {
            // The value is left out, since under a misspelt app_key it could be the secret.
            problems.push_back(source + ": unknown setting \"" + key + "\" ignored");
            continue;
        }
        if (auto why = f->apply(out, value); !why.empty()) {
            // Built for a secret field as well, but Describe drops it there.
            const std::string shown = value.dump(-1, ' ', false, json::error_handler_t::replace);
            problems.push_back(source + ": " + Describe(*f, shown) + " " + why + "; default kept");
        }
    }
    return problems;
}

std::vector<std::string> ApplyOverrides(const std::vector<std::string>& keyValues, Settings& out) {
    std::vector<std::string> problems;
    for (auto& kv : keyValues) {
        // Only the first '=' separates, so media_name=a=b sets the name to "a=b".
        const auto eq = kv.find('=');
        // Without an '=' eq is npos and the whole text lands in key, so the test below must look
        // at eq as well as at an empty key.
        const std::string key = Trim(std::string_view(kv).substr(0, eq));
        if (eq == std::string::npos || key.empty()) {
            // The whole text may be a mistyped secret: name only its position.
            problems.push_back("adnet override #" + std::to_string(&kv - keyValues.data() + 1) +
                               ": expected key=value");
            continue;
        }
        const Field* f = FindField(key);
        if (!f) {
            problems.push_back("adnet override \"" + key + "\": unknown setting ignored");
            continue;
        }
        const std::string valueText = kv.substr(eq + 1);
        json value;
        std::string why;
        // Blanks around a string value are kept, as they may belong to it; other kinds are
        // trimmed. "fill_rate= 0.5" works, and "channel= x" keeps its leading space.
        if (!OverrideValue(*f, f->text == Field::Text::String ? valueText : Trim(valueText), value))
            why = "is not a valid value";
        else why = f->apply(out, value);
        if (!why.empty())
            problems.push_back("adnet override " + Describe(*f, valueText) + " " + why + "; previous value kept");
    }
    return problems;
}

Settings LoadSettings(const std::string& dataDir, const std::vector<std::string>& overrides) {
    Settings s;
    const std::string path = dataDir + "/adnet.json";
    std::error_code ec;
    // The error_code form does not throw. A file that is simply absent gives false with ec clear,
    // so the defaults apply without a warning; ec is set only when the check itself failed.
    if (std::filesystem::exists(path, ec)) {
        const std::optional<std::string> text = platform::ReadFileNoFollow(path);
        if (!text) {
            LogWarning(path + ": cannot read (" + std::strerror(errno) + "); advert network defaults used");
        } else {
            for (auto& p : ParseSettingsText(*text, path, s)) LogWarning(p);
        }
    } else if (ec) {
        LogWarning(path + ": cannot check (" + ec.message() + "); advert network defaults used");
    }
    // Applied last so that overrides win over the file, and also when the file was absent,
    // unreadable or malformed. Among overrides of the same key the last valid one wins.
    for (auto& p : ApplyOverrides(overrides, s)) LogWarning(p);
    return s;
}

std::vector<std::string> CheckMediaConfig(const MediaConfig& media) {
    auto alnum = [](const std::string& s, bool lowerOnly) {
        for (unsigned char c : s) {
            // Explicit ranges keep the test to ASCII whatever the locale. "Ab1" passes for the app
            // key but fails with lowerOnly, which the client id uses.
            const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (!lowerOnly && c >= 'A' && c <= 'Z');
            if (!ok) return false;
        }
        return true;
    };
    std::vector<std::string> problems;
    // The setter accepts 0, the default, and only this check reports it as not set. For the two
    // strings an empty value is reported as not set, without a second message about its form.
    if (media.mediaId <= 0) problems.push_back("media id is not set");
    if (media.mediaKey.empty()) problems.push_back("app key is not set");
    else if (media.mediaKey.size() != 64 || !alnum(media.mediaKey, false))
        problems.push_back("app key is not 64 letters and digits");
    if (media.clientId.empty()) problems.push_back("client id is not set");
    else if (media.clientId.size() != 18 || !alnum(media.clientId, true))
        problems.push_back("client id is not 18 lowercase letters and digits");
    return problems;
}

} // namespace qv::adnet
