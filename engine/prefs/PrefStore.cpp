#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER, i INTEGER, f REAL, s TEXT)";
constexpr const char* kSelectAll = "SELECT key, kind, i, f, s FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, i, f, s) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, i = excluded.i, f = excluded.f, s = excluded.s";
// A writer from another process holds the lock at most for one statement; wait a little for it.
constexpr int kBusyTimeoutMs = 500;
// Files that belong to a database beside the main file and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

std::unique_ptr<PrefStore>& GlobalSlot() {
    static std::unique_ptr<PrefStore> slot;
    return slot;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(": ") + msg;
    }
    return text;
}

// Moves path and its companion files to "<path>.corrupt-<unix time>" (with a counter when that
// name is taken). Returns the new name of the main file, or an empty string when anything could
// not be moved: then a fresh database must not be started at path, because a stale -wal left
// behind would be replayed into it.
std::string MoveAside(const std::string& path, std::string& error) {
    const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string dest = base;
    for (int n = 1; Exists(dest) || Exists(dest + "-wal") || Exists(dest + "-shm"); ++n)
        dest = base + "-" + std::to_string(n);

    std::error_code ec;
    fs::rename(path, dest, ec);
    if (ec) {
        error = "cannot move " + Quoted(path) + ": " + ec.message();
        return "";
    }
    for (const char* suffix : kCompanionSuffixes) {
        const std::string from = path + suffix;
        if (!Exists(from)) continue;
        fs::rename(from, dest + suffix, ec);
        if (ec) {
            error = "moved the file to " + Quoted(dest) + " but cannot move " + Quoted(from) + ": " + ec.message();
            return "";
        }
    }
    return dest;
}

int32_t ClampToInt32(sqlite3_int64 v) {
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    if (!text) return {};
    return std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, col)));
}

}  // namespace

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() { return std::unique_ptr<PrefStore>(new PrefStore()); }

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) {
    std::unique_ptr<PrefStore> store(new PrefStore());
    std::string reason;
    OpenResult result = store->TryOpen(path, reason);
    if (result == OpenResult::Ok) return store;

    if (result == OpenResult::Damaged) {
        store->CloseDb();
        std::string moveError;
        const std::string dest = MoveAside(path, moveError);
        if (dest.empty()) {
            reason += "; " + moveError;
        } else {
            Log::Warning("PlayerPrefs: the preference file " + Quoted(path) + " is damaged (" + reason +
                         "); moved it to " + Quoted(dest) + " and started a fresh store");
            result = store->TryOpen(path, reason);
            if (result == OpenResult::Ok) return store;
        }
    }

    store->CloseDb();
    store->cache_.clear();
    store->path_.clear();
    Log::Error("PlayerPrefs: cannot use the preference file " + Quoted(path) + " (" + reason +
               "); values are kept in memory for this run only");
    return store;
}

PrefStore::OpenResult PrefStore::TryOpen(const std::string& path, std::string& reason) {
    CloseDb();
    cache_.clear();
    path_ = path;
    const bool existed = IsRegularFile(path);

    // Damaged means the bytes of the file are the problem (move it aside); Unusable means the
    // place is (locked, read-only, no folder), so the file is left alone.
    auto fail = [&](int rc) {
        reason = ErrorText(db_, rc);
        const int primary = rc & 0xff;
        if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) return OpenResult::Damaged;
        if (primary == SQLITE_CANTOPEN && existed) return OpenResult::Damaged;
        return OpenResult::Unusable;
    };

    if (path.empty()) {
        reason = "no file name";
        return OpenResult::Unusable;
    }
    if (Exists(path) && !existed) {
        reason = "not a regular file";
        return OpenResult::Unusable;
    }
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file has proved sound, closing must not checkpoint: that would write into a
    // damaged file and remove the -wal beside it before either is moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::Unusable;
    }

    // SQLite opens any file lazily; only reading the pages tells a garbage file from a database.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(check);
    std::string verdict = rc == SQLITE_ROW ? ColumnText(check, 0) : std::string();
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return fail(rc);
    if (verdict != "ok") {
        reason = "integrity check: " + verdict;
        return OpenResult::Damaged;
    }

    // A prefs table of another shape is a damaged file too; find out before anything is written.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                            &probe, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(probe);
    const bool hasTable = rc == SQLITE_ROW && sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (rc != SQLITE_ROW) return fail(rc);
    if (hasTable) {
        for (const char* sql : {kSelectAll, kUpsert}) {
            rc = sqlite3_prepare_v2(db_, sql, -1, &probe, nullptr);
            sqlite3_finalize(probe);
            if (rc != SQLITE_OK) {
                reason = "unexpected prefs table: " + ErrorText(db_, rc);
                return OpenResult::Damaged;
            }
        }
    }

    sqlite3_stmt* journal = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(journal);
    std::string mode = rc == SQLITE_ROW ? ColumnText(journal, 0) : std::string();
    sqlite3_finalize(journal);
    if (rc != SQLITE_ROW) return fail(rc);
    if (mode != "wal")
        Log::Warning("PlayerPrefs: " + Quoted(path) + " stays in journal mode " + Quoted(mode) + " (no WAL here)");

    // Entering WAL may lower the sync level (NORMAL can lose the last commits on power loss),
    // so FULL is set after it, explicitly.
    rc = sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);

    if (!PrepareAndLoad(reason)) return OpenResult::Damaged;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

bool PrefStore::PrepareAndLoad(std::string& reason) {
    int rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        reason = "unexpected prefs table: " + ErrorText(db_, rc);
        return false;
    }
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        reason = "unexpected prefs table: " + ErrorText(db_, rc);
        return false;
    }
    size_t unknown = 0;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        Entry entry;
        const int kind = sqlite3_column_int(select, 1);
        if (kind == static_cast<int>(Kind::Int)) {
            entry.kind = Kind::Int;
            entry.i = ClampToInt32(sqlite3_column_int64(select, 2));
        } else if (kind == static_cast<int>(Kind::Float)) {
            entry.kind = Kind::Float;
            // SQLite stores a NaN as NULL.
            entry.f = sqlite3_column_type(select, 3) == SQLITE_NULL
                          ? std::numeric_limits<float>::quiet_NaN()
                          : static_cast<float>(sqlite3_column_double(select, 3));
        } else if (kind == static_cast<int>(Kind::String)) {
            entry.kind = Kind::String;
            entry.s = ColumnText(select, 4);
        } else {
            ++unknown;
            continue;
        }
        cache_[ColumnText(select, 0)] = std::move(entry);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        reason = ErrorText(db_, rc);
        return false;
    }
    if (unknown > 0)
        Log::Warning("PlayerPrefs: ignored " + std::to_string(unknown) + " rows of unknown kind in " + Quoted(path_));
    return true;
}

void PrefStore::CloseDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

PrefStore::~PrefStore() { CloseDb(); }

size_t PrefStore::size() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

const PrefStore::Entry* PrefStore::Find(const std::string& key, Kind kind) const {
    auto it = cache_.find(key);
    if (it == cache_.end() || it->second.kind != kind) return nullptr;
    return &it->second;
}

bool PrefStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return cache_.find(key) != cache_.end();
}

int32_t PrefStore::GetInt(const std::string& key, int32_t defaultValue) const {
    std::lock_guard lock(mutex_);
    const Entry* e = Find(key, Kind::Int);
    return e ? e->i : defaultValue;
}

float PrefStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    const Entry* e = Find(key, Kind::Float);
    return e ? e->f : defaultValue;
}

std::string PrefStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(mutex_);
    const Entry* e = Find(key, Kind::String);
    return e ? e->s : defaultValue;
}

bool PrefStore::SetInt(const std::string& key, int32_t value) {
    Entry e;
    e.kind = Kind::Int;
    e.i = value;
    return Write(key, e);
}

bool PrefStore::SetFloat(const std::string& key, float value) {
    Entry e;
    e.kind = Kind::Float;
    // SQLite keeps a whole REAL as an integer, so -0.0 would come back as 0.0 from the file;
    // store 0.0 to keep this run's reads equal to the next run's.
    e.f = value == 0.0f ? 0.0f : value;
    return Write(key, e);
}

bool PrefStore::SetString(const std::string& key, const std::string& value) {
    Entry e;
    e.kind = Kind::String;
    e.s = value;
    return Write(key, e);
}

bool PrefStore::Write(const std::string& key, const Entry& entry) {
    std::lock_guard lock(mutex_);
    if (db_) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(entry.kind));
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_null(upsert_, 4);
        sqlite3_bind_null(upsert_, 5);
        switch (entry.kind) {
            case Kind::Int: sqlite3_bind_int64(upsert_, 3, entry.i); break;
            case Kind::Float: sqlite3_bind_double(upsert_, 4, static_cast<double>(entry.f)); break;
            case Kind::String:
                sqlite3_bind_text(upsert_, 5, entry.s.data(), static_cast<int>(entry.s.size()), SQLITE_STATIC);
                break;
        }
        // Autocommit: the step is a whole transaction, synced to the WAL before it returns.
        const int rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) {
            Log::Error("PlayerPrefs: could not store " + Quoted(key) + " in " + Quoted(path_) + ": " +
                       ErrorText(db_, rc));
            return false;
        }
    }
    cache_[key] = entry;
    return true;
}

PrefStore* PrefStore::GlobalIfOpen() { return GlobalSlot().get(); }

PrefStore& PrefStore::Global() {
    auto& slot = GlobalSlot();
    if (!slot) {
        slot = OpenInMemory();
        Log::Info("PlayerPrefs: no preference file is open; values are kept in memory");
    }
    return *slot;
}

PrefStore& PrefStore::OpenGlobal(const std::string& path) {
    auto& slot = GlobalSlot();
    slot.reset();  // close first: the new path may be the same file
    slot = Open(path);
    return *slot;
}

void PrefStore::CloseGlobal() { GlobalSlot().reset(); }

}  // namespace engine
