#include "prefs/Prefs.h"

#include "core/Log.h"

namespace qv::Prefs {
namespace {
PrefStore* g_store = nullptr;

bool Refuse(const char* what, const std::string& key) {
    LogError(std::string("prefs: could not ") + what + " key \"" + key + "\": no preference store installed");
    return false;
}
} // namespace

void Use(PrefStore* store) { g_store = store; }
PrefStore* Current() { return g_store; }

int GetInt(const std::string& key, int def) { return g_store ? g_store->GetInt(key, def) : def; }
float GetFloat(const std::string& key, float def) { return g_store ? g_store->GetFloat(key, def) : def; }
std::string GetString(const std::string& key, const std::string& def) {
    return g_store ? g_store->GetString(key, def) : def;
}
bool SetInt(const std::string& key, int value) { return g_store ? g_store->SetInt(key, value) : Refuse("save", key); }
bool SetFloat(const std::string& key, float value) {
    return g_store ? g_store->SetFloat(key, value) : Refuse("save", key);
}
bool SetString(const std::string& key, const std::string& value) {
    return g_store ? g_store->SetString(key, value) : Refuse("save", key);
}
bool HasKey(const std::string& key) { return g_store && g_store->HasKey(key); }
bool DeleteKey(const std::string& key) { return g_store ? g_store->DeleteKey(key) : Refuse("delete", key); }
bool DeleteAll() {
    if (g_store) return g_store->DeleteAll();
    LogError("prefs: could not delete all keys: no preference store installed");
    return false;
}
std::vector<PrefStore::Entry> List() { return g_store ? g_store->List() : std::vector<PrefStore::Entry>{}; }

Transaction::Transaction() : store_(g_store) { open_ = store_ && store_->Begin(); }

Transaction::~Transaction() {
    if (open_) store_->Rollback();
}

bool Transaction::Commit() {
    if (!open_) return false;
    open_ = false;
    return store_->Commit();
}

} // namespace qv::Prefs
