#pragma once
// A persistent key -> value store (integer, real or text per key) kept in one SQLite file in
// WAL mode. Every setter is its own committed transaction, so a crash or kill -9 after it
// returns loses nothing. Failures never throw: setters return false and log an error naming
// the key; getters return the caller's default.
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace qv {

enum class PrefType { Int, Float, Text };

class PrefStore {
public:
    // Opens (or creates) the store at path; ":memory:" keeps it in memory for tests. A file
    // that is not a readable database is renamed to "<path>.corrupt-<timestamp>" (kept) and
    // replaced by an empty store. A store that cannot be opened at all reads as defaults and
    // refuses writes; a file that can be read but not written (read-only file or directory) keeps
    // its values readable and refuses writes.
    explicit PrefStore(std::string path);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // Reads return def when the key is absent, holds another type, or cannot be read.
    int GetInt(const std::string& key, int def = 0) const;
    float GetFloat(const std::string& key, float def = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& def = "") const;

    // Each replaces the key's value and type, committed before it returns; false on failure.
    bool SetInt(const std::string& key, int value);
    bool SetFloat(const std::string& key, float value);
    bool SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    bool DeleteKey(const std::string& key); // true when the key is gone afterwards (also if it never was)
    bool DeleteAll();                      // removes every key; false if the store refused

    struct Entry {
        std::string key;
        PrefType type = PrefType::Int;
        long long intValue = 0;  // PrefType::Int
        double floatValue = 0.0; // PrefType::Float
        std::string text;        // PrefType::Text
    };
    std::vector<Entry> List() const; // every entry, ordered by key (bytewise)

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return db_ != nullptr; }  // false: every read gives defaults
    bool IsWritable() const { return writable_; }   // false: every setter fails

private:
    enum class OpenResult { Ok, Corrupt, Failed };
    void Open();
    OpenResult TryOpen(bool readOnlyFallback, std::string& why);
    void Close();
    bool MoveAside();
    bool Ready(const std::string& key, const char* what) const; // logs when there is no store
    bool Write(const std::string& key, sqlite3_stmt* stmt, const char* what);
    sqlite3_stmt* Lookup(const std::string& key) const; // stepped to its row, or null; reset after use

    std::string path_;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
};

} // namespace qv
