#pragma once
// The game's one preference store, reached from anywhere. The composition root installs the
// store (Use) and keeps it alive; with none installed, reads give the defaults and every write
// is refused with an error line naming the key.
#include "prefs/PrefStore.h"

#include <string>
#include <vector>

namespace qv::Prefs {

void Use(PrefStore* store); // not owned; pass nullptr before the store is destroyed
PrefStore* Current();

int GetInt(const std::string& key, int def = 0);
float GetFloat(const std::string& key, float def = 0.0f);
std::string GetString(const std::string& key, const std::string& def = "");
bool SetInt(const std::string& key, int value);
bool SetFloat(const std::string& key, float value);
bool SetString(const std::string& key, const std::string& value);
bool HasKey(const std::string& key);
bool DeleteKey(const std::string& key);
bool DeleteAll();
std::vector<PrefStore::Entry> List();

} // namespace qv::Prefs
