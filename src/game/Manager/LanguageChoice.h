#pragma once
// Which language the player reads: the --lang option for one run, else the choice stored from
// the settings, else the locale (LC_ALL, LC_MESSAGES, LANG). Only a choice made in the settings
// is stored, so a player who never picks one keeps following the desktop's locale.
#include <string>

namespace LanguageChoice {

inline constexpr const char* kPrefsKey = "Language";

std::string Pick(const std::string& forced); // forced: the --lang value, or empty
void Choose(const std::string& lang);        // applies at once and stores it
std::string Next();                          // the language after the current one, in order

} // namespace LanguageChoice
