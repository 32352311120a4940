#include "Manager/LanguageChoice.h"

#include <algorithm>

#include "prefs/Prefs.h"
#include "ui/Strings.h"

namespace LanguageChoice {

namespace {
bool Known(const std::string& lang) {
    const auto& all = qv::Strings::Languages();
    return std::find(all.begin(), all.end(), lang) != all.end();
}
} // namespace

std::string Pick(const std::string& forced) {
    if (Known(forced)) return forced;
    // A stored value the game does not know (a newer version's language) falls through to the locale.
    if (std::string stored = qv::Prefs::GetString(kPrefsKey); Known(stored)) return stored;
    return qv::Strings::LanguageFromLocale();
}

void Choose(const std::string& lang) {
    if (!Known(lang)) return;
    qv::Strings::SetLanguage(lang);
    qv::Prefs::SetString(kPrefsKey, lang);
}

std::string Next() {
    const auto& all = qv::Strings::Languages();
    auto it = std::find(all.begin(), all.end(), qv::Strings::Language());
    return it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1);
}

} // namespace LanguageChoice
