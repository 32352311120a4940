/*
 * Holds one text table per language and resolves keys against the table of the current language.
 * Load fills the tables from JSON and then checks them against each other; Tr looks a key up and
 * falls back to the key itself, so lookups work even before a load. Format fills placeholders
 * through Shown, which groups integers and hands other text to Tr. Tables and current language are
 * function-local statics shared by all callers, with no locking around changes.
 */
#include "ui/Strings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"

namespace qv::Strings {
namespace {

struct Table {
    std::string name;
    std::string thousands; // between groups of three digits; empty: none
    // std::less<> lets find take a string_view without building a std::string for each lookup.
    std::map<std::string, std::string, std::less<>> texts;
};

std::map<std::string, Table>& Tables() {
    static std::map<std::string, Table> t;
    return t;
}

std::string& Current() {
    static std::string lang = "zh";
    return lang;
}

// The placeholders a text uses ({0}, {1}, …), so two languages can be compared.
std::set<std::string> Placeholders(const std::string& s) {
    std::set<std::string> out;
    for (size_t i = s.find('{'); i != std::string::npos; i = s.find('{', i + 1)) {
        size_t j = s.find('}', i);
        if (j == std::string::npos) break;
        out.insert(s.substr(i, j - i + 1));
    }
    return out;
}

// An optional sign and at least one digit, so "" and "+" fail. Group relies on this, as it reads
// the first character unchecked.
bool IsInteger(std::string_view s) {
    size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

std::string Group(std::string_view digits, const std::string& sep) {
    size_t sign = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
    std::string out(digits.substr(0, sign));
    const size_t n = digits.size() - sign;
    for (size_t i = 0; i < n; ++i) {
        // A separator goes in wherever a multiple of three digits remains: "+12345" with ","
        // breaks before the 3, giving "+12,345".
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[sign + i];
    }
    return out;
}

const Table* CurrentTable() {
    auto it = Tables().find(Current());
    return it == Tables().end() ? nullptr : &it->second;
}

} // namespace

const std::vector<std::string>& Languages() {
    static const std::vector<std::string> langs = {"zh", "en"};
    return langs;
}

bool Load(const std::filesystem::path& dir, std::vector<std::string>& problems) {
    const size_t before = problems.size();
    // The old tables go first, so a language whose file fails has no table and its texts show as
    // their keys.
    Tables().clear();
    std::set<std::string> keys;                          // from every table, those without a usable text included
    std::set<std::pair<std::string, std::string>> empty; // (language, key) already reported
    for (const std::string& lang : Languages()) {
        const std::string file = (dir / (lang + ".json")).string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            problems.push_back(file + ": cannot be read");
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        // With exceptions turned off, malformed JSON comes back as a discarded value, which the
        // next test reports.
        nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("texts") || !j["texts"].is_object()) {
            problems.push_back(file + ": not a string table (an object with \"name\" and \"texts\")");
            continue;
        }
        Table t;
        if (j.contains("name") && j["name"].is_string()) t.name = j["name"].get<std::string>();
        if (j.contains("thousands") && j["thousands"].is_string()) t.thousands = j["thousands"].get<std::string>();
        for (auto& [key, value] : j["texts"].items()) {
            keys.insert(key);
            if (!value.is_string() || value.get<std::string>().empty()) {
                problems.push_back(file + ": \"" + key + "\" has no text");
                empty.insert({lang, key});
                continue;
            }
            t.texts[key] = value.get<std::string>();
        }
        Tables()[lang] = std::move(t);
    }
    // Every key must read in every language, with the same placeholders.
    for (auto& [lang, t] : Tables()) {
        const std::string file = (dir / (lang + ".json")).string();
        for (const std::string& k : keys) {
            auto it = t.texts.find(k);
            if (it == t.texts.end()) {
                // An empty text was reported while reading, so only a key truly absent from this
                // file is reported here.
                if (!empty.count({lang, k})) problems.push_back(file + ": no text for \"" + k + "\"");
                continue;
            }
            // The key is itself a text, so it serves as the reference. Sets are compared, so a
            // translation may reorder or repeat placeholders.
            if (Placeholders(it->second) != Placeholders(k))
                problems.push_back(file + ": \"" + k + "\" and its text use different placeholders");
        }
    }
    // Compared with the count on entry, so problems the caller had already collected do not fail
    // this load.
    return problems.size() == before;
}

void Reset() {
    Tables().clear();
    Current() = Languages().front();
}

void SetLanguage(const std::string& lang) {
    for (const std::string& l : Languages())
        if (l == lang) {
            Current() = lang;
            return;
        }
    LogError("unknown language '" + lang + "' (the game speaks zh and en)");
}

const std::string& Language() { return Current(); }

std::string LanguageName(const std::string& lang) {
    auto it = Tables().find(lang);
    return it == Tables().end() || it->second.name.empty() ? lang : it->second.name;
}

std::string LanguageFromLocale() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string s = v;
        // The first variable that is set and not empty decides, even when it names no real
        // language: LC_ALL=C hides LANG=en_US.
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return Languages().front();
        return s.rfind("zh", 0) == 0 ? "zh" : "en";
    }
    return Languages().front();
}

std::string Tr(std::string_view key) {
    if (const Table* t = CurrentTable()) {
        auto it = t->texts.find(key);
        if (it != t->texts.end()) return it->second;
    }
    return std::string(key);
}

std::string Format(std::string_view key, const std::vector<std::string>& args) {
    std::string s = Tr(key);
    // Without args the text is returned as it is, braces included.
    if (args.empty()) return s;
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        size_t close = s[i] == '{' ? s.find('}', i) : std::string::npos;
        if (close != std::string::npos && close > i + 1 &&
            IsInteger(std::string_view(s).substr(i + 1, close - i - 1))) {
            const size_t n = std::strtoul(s.c_str() + i + 1, nullptr, 10);
            // An index past the args, as {2} with two args, stays in the text as written.
            if (n < args.size()) {
                // The result goes to out, not back into s, so braces inside an argument are never
                // expanded.
                out += Shown(args[n]);
                i = close;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string Number(long long value) { return Shown(std::to_string(value)); }

std::string Shown(std::string_view text) {
    // Integers are tested before the lookup, so a key made only of digits never reaches Tr here.
    if (IsInteger(text)) {
        const Table* t = CurrentTable();
        return t && !t->thousands.empty() ? Group(text, t->thousands) : std::string(text);
    }
    return Tr(text);
}

} // namespace qv::Strings
