/*
 * Forwards preference calls to the store installed in the current Engine, looked up anew on each
 * call. Without a store, reads give defaults, while writes log an error and return false.
 * Transaction rolls back at scope end unless Commit was called.
 */
#include "prefs/Prefs.h"

#include "context/Engine.h"
#include "core/Log.h"

namespace qv::Prefs {
namespace {
// Returns a reference to the engine's pointer, so Use can assign through it; nothing here deletes
// the store.
PrefStore*& Store() { return Engine::Current().prefs; }

bool Refuse(const char* what, const std::string& key) {
    LogError(std::string("prefs: could not ") + what + " key \"" + key + "\": no preference store installed");
    return false;
}
} // namespace

void Use(PrefStore* store) { Store() = store; }
PrefStore* Current() { return Store(); }

int GetInt(const std::string& key, int def) { return Store() ? Store()->GetInt(key, def) : def; }
float GetFloat(const std::string& key, float def) { return Store() ? Store()->GetFloat(key, def) : def; }
std::string GetString(const std::string& key, const std::string& def) {
    return Store() ? Store()->GetString(key, def) : def;
}
bool SetInt(const std::string& key, int value) { return Store() ? Store()->SetInt(key, value) : Refuse("save", key); }
bool SetFloat(const std::string& key, float value) {
    return Store() ? Store()->SetFloat(key, value) : Refuse("save", key);
}
bool SetString(const std::string& key, const std::string& value) {
    return Store() ? Store()->SetString(key, value) : Refuse("save", key);
}
bool HasKey(const std::string& key) { return Store() && Store()->HasKey(key); }
bool DeleteKey(const std::string& key) { return Store() ? Store()->DeleteKey(key) : Refuse("delete", key); }
bool DeleteAll() {
    if (Store()) return Store()->DeleteAll();
    LogError("prefs: could not delete all keys: no preference store installed");
    return false;
}
std::vector<PrefStore::Entry> List() { return Store() ? Store()->List() : std::vector<PrefStore::Entry>{}; }

// Keeps the store it began on, so a later Use cannot redirect Commit or the rollback.
Transaction::Transaction() : store_(Store()) { open_ = store_ && store_->Begin(); }

Transaction::~Transaction() {
    if (open_) store_->Rollback();
}

bool Transaction::Commit() {
    if (!open_) return false;
    // Cleared even if the commit fails: at depth 2 Commit leaves 1, and a further Rollback would
    // end the outer transaction.
    open_ = false;
    return store_->Commit();
}

} // namespace qv::Prefs
