#pragma once
// The texts the player reads, per language. A text's key is the game's own Chinese wording, so
// layouts and code name texts as they always have; content/i18n/<lang>.json gives each key its
// words in that language. A text widget resolves its key when it is drawn, so switching the
// language changes every screen at once.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qv::Strings {

// The languages the game ships, the default first; the settings cycle through them in this order.
const std::vector<std::string>& Languages();

// Reads <dir>/<lang>.json for every language. Each problem (unreadable file, a key missing from
// a language, an empty text, placeholders that differ) is added to `problems` with its file;
// the tables that did read are used either way. Returns true when there was no problem.
bool Load(const std::filesystem::path& dir, std::vector<std::string>& problems);
void Reset(); // no tables, the default language (tests and scene teardown)

void SetLanguage(const std::string& lang); // an unknown code is logged and changes nothing
const std::string& Language();
std::string LanguageName(const std::string& lang); // the language's own name ("English")
// The language of LC_ALL, else LC_MESSAGES, else LANG: "zh…" is Chinese, any other real locale
// English; unset, "C" and "POSIX" give the default.
std::string LanguageFromLocale();

// The key's text in the current language; the key itself when the table has none.
std::string Tr(std::string_view key);
// Tr(key) with {0}, {1}, … replaced by the args (each resolved too, integers grouped).
std::string Format(std::string_view key, const std::vector<std::string>& args);
// A whole-text integer ("12345", "+15") grouped the way the current language groups digits;
// any other text is Tr(text).
std::string Shown(std::string_view text);
// An integer written the way the current language groups digits ("12,345" or "12345").
std::string Number(long long value);

} // namespace qv::Strings
