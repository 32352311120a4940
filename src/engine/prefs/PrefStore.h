#pragma once
// A persistent key -> value store (integer, real or text per key) kept in one SQLite file in
// WAL mode. Outside a transaction every setter is its own committed transaction, so a crash or
// kill -9 after it returns loses nothing; between Begin and Commit the writes land together or
// not at all. Failures never throw: setters return false and log an error naming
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
    // readOnly: opened for reading only (the prefs tool beside a running game); such a store
    // never creates, converts or moves anything, and a bad file just reads as defaults.
    explicit PrefStore(std::string path, bool readOnly = false);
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
    bool DeleteAll();                       // removes every key; false if the store refused

    struct Entry {
        std::string key;
        PrefType type = PrefType::Int;
        long long intValue = 0;  // PrefType::Int
        double floatValue = 0.0; // PrefType::Float
        std::string text;        // PrefType::Text
    };
    std::vector<Entry> List() const; // every entry, ordered by key (bytewise)

    // Transactions (BEGIN IMMEDIATE): a Begin inside another joins the outer one, and only the
    // outermost Commit writes. Any refused write or inner Rollback dooms the whole transaction:
    // the outer Commit then rolls back and returns false.
    bool Begin();
    bool Commit();
    void Rollback();
    bool InTransaction() const { return depth_ > 0; }

    // Fault injection for the kill tests: the process raises SIGKILL just before its n-th write
    // (each setter, delete and commit counts as one) from now on; 0 switches it off.
    static void KillBeforeWrite(long n);
    static long WritesSoFar(); // writes attempted by this process, for the kill tests to count

    // True when this start found an unusable store and moved it aside (the player is told).
    bool MovedAside() const { return movedAside_; }

    const std::string& Path() const { return path_; }
    bool IsOpen() const { return db_ != nullptr; } // false: every read gives defaults
    bool IsWritable() const { return writable_; }  // false: every setter fails

private:
    enum class OpenResult { Ok, Corrupt, Failed };
    void Open();
    OpenResult TryOpen(bool readOnlyFallback, std::string& why);
    void Close();
    bool MoveAside();
    bool Ready(const std::string& key, const char* what) const; // logs when there is no store
    bool Write(const std::string& key, sqlite3_stmt* stmt, const char* what);
    sqlite3_stmt* Lookup(const std::string& key) const; // stepped to its row, or null; reset after use

    bool Exec(const char* sql, const char* what);
    bool Step(sqlite3_stmt* stmt); // counts the write for the kill hook; marks a failed transaction

    std::string path_;
    bool readOnly_ = false;
    bool movedAside_ = false;
    int depth_ = 0;
    bool doomed_ = false;
    sqlite3* db_ = nullptr;
    bool writable_ = false;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* list_ = nullptr;
};

} // namespace qv
