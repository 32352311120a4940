#pragma once
// The game's one preference store, reached from anywhere: the current engine's preference slot.
// The composition root installs the store (Use) and keeps it alive; with none installed, reads
// give the defaults and every write is refused with an error line naming the key.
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

// One game action's writes as a whole: begun on creation, rolled back on destruction unless
// Commit succeeded. Nested ones join the outer one. With no store installed, Commit fails.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    bool Commit(); // false: nothing of it was saved
private:
    PrefStore* store_;
    bool open_ = false;
};

} // namespace qv::Prefs
