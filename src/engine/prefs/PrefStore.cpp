#include "prefs/PrefStore.h"

#include "core/Log.h"

#include <sqlite3.h>

#include <climits>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace qv {
namespace {

constexpr const char* kMemory = ":memory:";

long g_killAtWrite = 0; // the kill tests' hook; 0: off
long g_writes = 0;

// Keys and values are outside input: they only ever reach SQLite as bound parameters.
constexpr const char* kSchema = "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// The value column has no declared type, so SQLite keeps each value's own type (integer, real
// or text) exactly as bound; that type is the key's type.
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kList = "SELECT key, value FROM prefs ORDER BY key";

bool IsCorruption(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A file URI for path, so that no file name is ever taken for an SQLite URI or special name.
std::string FileUri(const std::string& path, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += char(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    if (query) uri += query;
    return uri;
}

std::string Quoted(const std::string& key) { return "\"" + key + "\""; }

// Resets a stepped statement and drops its bindings when the scope ends.
struct StmtReset {
    sqlite3_stmt* stmt;
    ~StmtReset() {
        if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
    sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

PrefStore::PrefStore(std::string path, bool readOnly) : path_(std::move(path)), readOnly_(readOnly) { Open(); }

PrefStore::~PrefStore() {
    if (depth_ > 0) {
        LogError("prefs store " + path_ + " closed inside a transaction; its writes are dropped");
        depth_ = 1;
        Rollback();
    }
    Close();
}

void PrefStore::KillBeforeWrite(long n) { g_killAtWrite = n; }
long PrefStore::WritesSoFar() { return g_writes; }

void PrefStore::Close() {
    for (sqlite3_stmt** s : {&select_, &upsert_, &delete_, &deleteAll_, &list_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    writable_ = false;
}

// --- opening ---

void PrefStore::Open() {
    std::string why;
    if (readOnly_) {
        // Read-only users never move or convert anything: the game beside them owns the file.
        if (TryOpen(true, why) != OpenResult::Ok) LogError("prefs store " + path_ + " cannot be read (" + why + ")");
        return;
    }
    OpenResult r = TryOpen(false, why);
    if (r == OpenResult::Corrupt) {
        if (!MoveAside()) {
            LogError("prefs store " + path_ + " cannot be read (" + why +
                     ") and could not be moved aside; settings will not be saved this run");
            return;
        }
        movedAside_ = true;
        r = TryOpen(false, why);
    }
    if (r == OpenResult::Ok) {
        if (!writable_) LogWarning("prefs store " + path_ + " is read-only; changes will not be saved");
        return;
    }

    // A store we may read but not write (read-only directory, no room for the WAL index) still
    // gives the player their values; the setters then report each refused write.
    std::error_code ec;
    if (path_ != kMemory && std::filesystem::is_regular_file(path_, ec)) {
        std::string roWhy;
        if (TryOpen(true, roWhy) == OpenResult::Ok) {
            LogWarning("prefs store " + path_ + " cannot be written (" + why +
                       "); opened it read-only, changes will not be saved");
            return;
        }
    }
    LogError("prefs store " + path_ + " cannot be opened (" + why +
             "); reading defaults, settings will not be saved this run");
}

PrefStore::OpenResult PrefStore::TryOpen(bool readOnlyFallback, std::string& why) {
    Close();
    const bool memory = path_ == kMemory;
    int flags =
        SQLITE_OPEN_URI | (readOnlyFallback ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // immutable: with no way to create the WAL index the file can only be read as it stands.
    const std::string name =
        memory ? std::string(kMemory) : FileUri(path_, readOnlyFallback && !readOnly_ ? "?immutable=1" : nullptr);
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        const OpenResult r = IsCorruption(code) ? OpenResult::Corrupt : OpenResult::Failed;
        Close();
        return r;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // Until the file has proved readable, closing must not checkpoint into it nor delete its
    // write-ahead log: both may still be moved aside as they are.
    auto keepJournal = [&](int on) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr);
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &on);
    };
    keepJournal(1);

    // The first read of the header is where a file that is not a database shows itself.
    rc = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    writable_ = !readOnlyFallback && sqlite3_db_readonly(db_, "main") == 0;
    if (writable_) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode);
        std::string got = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)) : "";
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return fail(rc);
        if (got != "wal" && !memory)
            LogWarning("prefs store " + path_ + " runs in journal mode " + got + " (WAL not available)");
        // Each commit reaches the disk before the setter returns.
        rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }

    // Read every row once, so a damaged table is found now rather than by a later getter.
    const struct {
        const char* sql;
        sqlite3_stmt** stmt;
    } stmts[] = {
        {kSelect, &select_}, {kUpsert, &upsert_}, {kDelete, &delete_}, {kDeleteAll, &deleteAll_}, {kList, &list_}};
    for (auto& s : stmts) {
        rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
        if (rc != SQLITE_OK) {
            // A writable database whose prefs table does not have our shape is not a store we can read.
            const bool foreign = writable_ && (rc & 0xff) == SQLITE_ERROR;
            const OpenResult r = fail(rc);
            return foreign ? OpenResult::Corrupt : r;
        }
    }
    while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {}
    sqlite3_reset(list_);
    if (rc != SQLITE_DONE) return fail(rc);
    keepJournal(0);
    return OpenResult::Ok;
}

bool PrefStore::MoveAside() {
    if (path_ == kMemory) return false;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string aside = path_ + ".corrupt-" + stamp;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec) || std::filesystem::exists(aside + "-wal", ec); ++n)
        aside = path_ + ".corrupt-" + stamp + "-" + std::to_string(n);
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        LogError("prefs store " + path_ + " could not be moved to " + aside + ": " + ec.message());
        return false;
    }
    // The journal files belong to the old file: left in place they would be replayed into the new
    // store. They keep SQLite's naming beside it, so the pair can still be opened together.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code e2;
        if (std::filesystem::exists(path_ + suffix, e2)) std::filesystem::rename(path_ + suffix, aside + suffix, e2);
        if (e2) LogWarning("prefs store: could not move " + path_ + suffix + " aside: " + e2.message());
    }
    LogWarning("prefs store " + path_ + " is not a readable database; moved it to " + aside +
               " and started an empty store");
    return true;
}

// --- reading ---

sqlite3_stmt* PrefStore::Lookup(const std::string& key) const {
    if (!db_) return nullptr;
    BindKey(select_, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return select_;
    if (rc != SQLITE_DONE)
        LogError("prefs: could not read key " + Quoted(key) + " from " + path_ + ": " + sqlite3_errmsg(db_));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return nullptr;
}

int PrefStore::GetInt(const std::string& key, int def) const {
    sqlite3_stmt* row = Lookup(key);
    StmtReset reset{row};
    if (!row || sqlite3_column_type(row, 0) != SQLITE_INTEGER) return def;
    const sqlite3_int64 v = sqlite3_column_int64(row, 0);
    if (v < INT_MIN || v > INT_MAX) {
        LogWarning("prefs: key " + Quoted(key) + " holds " + std::to_string(v) + ", out of integer range");
        return def;
    }
    return int(v);
}

float PrefStore::GetFloat(const std::string& key, float def) const {
    sqlite3_stmt* row = Lookup(key);
    StmtReset reset{row};
    if (!row || sqlite3_column_type(row, 0) != SQLITE_FLOAT) return def;
    return float(sqlite3_column_double(row, 0));
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    sqlite3_stmt* row = Lookup(key);
    StmtReset reset{row};
    if (!row || sqlite3_column_type(row, 0) != SQLITE_TEXT) return def;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    return std::string(p, size_t(sqlite3_column_bytes(row, 0)));
}

bool PrefStore::HasKey(const std::string& key) const {
    sqlite3_stmt* row = Lookup(key);
    StmtReset reset{row};
    return row != nullptr;
}

std::vector<PrefStore::Entry> PrefStore::List() const {
    std::vector<Entry> out;
    if (!db_) return out;
    StmtReset reset{list_};
    int rc;
    while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
        Entry e;
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(list_, 0)),
                     size_t(sqlite3_column_bytes(list_, 0)));
        switch (sqlite3_column_type(list_, 1)) {
        case SQLITE_INTEGER:
            e.type = PrefType::Int;
            e.intValue = sqlite3_column_int64(list_, 1);
            break;
        case SQLITE_FLOAT:
            e.type = PrefType::Float;
            e.floatValue = sqlite3_column_double(list_, 1);
            break;
        case SQLITE_TEXT:
            e.type = PrefType::Text;
            e.text.assign(reinterpret_cast<const char*>(sqlite3_column_text(list_, 1)),
                          size_t(sqlite3_column_bytes(list_, 1)));
            break;
        default: continue; // no setter writes other types; a row edited from outside is not ours to show
        }
        out.push_back(std::move(e));
    }
    if (rc != SQLITE_DONE) LogError("prefs: could not list " + path_ + ": " + sqlite3_errmsg(db_));
    return out;
}

// --- writing ---

bool PrefStore::Ready(const std::string& key, const char* what) const {
    if (db_) return true;
    LogError(std::string("prefs: could not ") + what + " key " + Quoted(key) + ": store " + path_ + " is not open");
    return false;
}

bool PrefStore::Step(sqlite3_stmt* stmt) {
    ++g_writes;
    if (g_killAtWrite > 0 && --g_killAtWrite == 0) std::raise(SIGKILL);
    const bool ok = sqlite3_step(stmt) == SQLITE_DONE;
    if (!ok && depth_ > 0) doomed_ = true;
    return ok;
}

bool PrefStore::Exec(const char* sql, const char* what) {
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK && Step(stmt);
    if (!ok) LogError(std::string("prefs: could not ") + what + " in " + path_ + ": " + sqlite3_errmsg(db_));
    sqlite3_finalize(stmt);
    return ok;
}

bool PrefStore::Begin() {
    if (depth_ > 0) {
        ++depth_;
        return true;
    }
    if (!db_ || !writable_) {
        LogError("prefs: could not begin a transaction: store " + path_ + " cannot be written");
        return false;
    }
    // IMMEDIATE takes the write lock now, so no write inside can fail for want of it.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogError("prefs: could not begin a transaction in " + path_ + ": " + sqlite3_errmsg(db_));
        return false;
    }
    depth_ = 1;
    doomed_ = false;
    return true;
}

bool PrefStore::Commit() {
    if (depth_ == 0) {
        LogError("prefs: commit without a transaction in " + path_);
        return false;
    }
    if (--depth_ > 0) return !doomed_;
    if (doomed_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        LogError("prefs: a write in the transaction was refused; none of it was saved in " + path_);
        doomed_ = false;
        return false;
    }
    if (Exec("COMMIT", "commit")) return true;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

void PrefStore::Rollback() {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        doomed_ = true;
        return;
    }
    doomed_ = false;
    if (db_ && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool PrefStore::Write(const std::string& key, sqlite3_stmt* stmt, const char* what) {
    StmtReset reset{stmt};
    if (Step(stmt)) return true;
    LogError(std::string("prefs: could not ") + what + " key " + Quoted(key) + " in " + path_ + ": " +
             sqlite3_errmsg(db_));
    return false;
}

bool PrefStore::SetInt(const std::string& key, int value) {
    if (!Ready(key, "save")) return false;
    BindKey(upsert_, key);
    sqlite3_bind_int64(upsert_, 2, value);
    return Write(key, upsert_, "save");
}

bool PrefStore::SetFloat(const std::string& key, float value) {
    if (!Ready(key, "save")) return false;
    BindKey(upsert_, key);
    sqlite3_bind_double(upsert_, 2, double(value));
    return Write(key, upsert_, "save");
}

bool PrefStore::SetString(const std::string& key, const std::string& value) {
    if (!Ready(key, "save")) return false;
    BindKey(upsert_, key);
    sqlite3_bind_text64(upsert_, 2, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    return Write(key, upsert_, "save");
}

bool PrefStore::DeleteKey(const std::string& key) {
    if (!Ready(key, "delete")) return false;
    BindKey(delete_, key);
    return Write(key, delete_, "delete");
}

bool PrefStore::DeleteAll() {
    if (!db_) {
        LogError("prefs: could not delete all keys: store " + path_ + " is not open");
        return false;
    }
    StmtReset reset{deleteAll_};
    if (Step(deleteAll_)) return true;
    LogError("prefs: could not delete all keys in " + path_ + ": " + sqlite3_errmsg(db_));
    return false;
}

} // namespace qv
