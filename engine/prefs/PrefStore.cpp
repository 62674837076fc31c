#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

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
// While opening, each step waits this long for a lock before the whole attempt is retried.
constexpr int kOpenStepWaitMs = 50;
// At close, each retry of the pending values waits this long for a lock.
constexpr int kShutdownStepWaitMs = 200;
// Keys named in the closing log line about values that were not stored.
constexpr size_t kKeysListed = 12;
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

uintmax_t FileSize(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? std::numeric_limits<uintmax_t>::max() : size;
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

// "file:" URI for path, with every byte that has a meaning in a URI percent-encoded.
std::string FileUri(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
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
    // SQLite takes an empty file for an empty database and uses it in place; the log still says
    // so, because a file that held a player's progress may have been emptied by a crash.
    const bool wasEmpty = IsRegularFile(path) && FileSize(path) == 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kOpenWaitMs);
    OpenResult result = store->TryOpenUntil(path, Access::Write, deadline, reason);
    if (result == OpenResult::CannotWrite) result = store->OpenReadable(path, deadline, reason);

    if (result == OpenResult::Damaged) {
        store->CloseDb();
        std::string moveError;
        const std::string dest = MoveAside(path, moveError);
        if (dest.empty()) {
            reason += "; " + moveError;
        } else {
            Log::Warning("PlayerPrefs: the preference file " + Quoted(path) + " is damaged (" + reason +
                         "); moved it to " + Quoted(dest) + " and started a fresh store");
            result = store->TryOpenUntil(path, Access::Write,
                                         Clock::now() + std::chrono::milliseconds(kOpenWaitMs), reason);
            // A fresh file that cannot be written is no better than none.
            if (result == OpenResult::CannotWrite) result = OpenResult::Unusable;
        }
    }

    if (result == OpenResult::Ok) {
        if (wasEmpty && store->backing_ == Backing::File)
            Log::Info("PlayerPrefs: the preference file " + Quoted(path) + " was empty; started a fresh store in it");
        if (store->backing_ == Backing::ReadOnly)
            Log::Warning("PlayerPrefs: the preference file " + Quoted(path) + " cannot be written (" + reason +
                         "); loaded its " + std::to_string(store->cache_.size()) +
                         " values, changes are kept in memory for this run only");
        return store;
    }

    store->CloseDb();
    store->cache_.clear();
    store->backing_ = Backing::Memory;
    if (result == OpenResult::Busy) {
        // The file is left as it is: values set now without having seen the file's would
        // overwrite the player's progress once the other copy lets go.
        Log::Error("PlayerPrefs: the preference file " + Quoted(path) + " stayed locked (" + reason +
                   "); another copy of the game seems to be running; values are kept in memory for this "
                   "run only and the file is left alone");
    } else {
        Log::Error("PlayerPrefs: cannot use the preference file " + Quoted(path) + " (" + reason +
                   "); values are kept in memory for this run only");
    }
    // The path stays known for the closing log line about values that were not stored.
    return store;
}

PrefStore::OpenResult PrefStore::TryOpenUntil(const std::string& path, Access access, Clock::time_point deadline,
                                              std::string& reason) {
    // Back-off between attempts; each attempt also waits kOpenStepWaitMs inside SQLite.
    auto pause = std::chrono::milliseconds(10);
    for (;;) {
        const OpenResult result = TryOpen(path, access, reason);
        if (result != OpenResult::Busy || Clock::now() + pause >= deadline) return result;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(200));
    }
}

PrefStore::OpenResult PrefStore::OpenReadable(const std::string& path, Clock::time_point deadline,
                                              std::string& reason) {
    std::string why = reason;
    OpenResult result = TryOpenUntil(path, Access::Read, deadline, reason);
    // A WAL file in a read-only folder without its -shm cannot be read the usual way; as an
    // immutable file SQLite reads it without locks or a shared index. The store never writes it.
    if (result == OpenResult::CannotWrite) result = TryOpenUntil(path, Access::ReadImmutable, deadline, reason);
    if (result == OpenResult::CannotWrite) result = OpenResult::Unusable;
    if (result == OpenResult::Ok) reason = why;  // the log line tells why it cannot be written
    return result;
}

PrefStore::OpenResult PrefStore::TryOpen(const std::string& path, Access access, std::string& reason) {
    CloseDb();
    cache_.clear();
    path_ = path;
    backing_ = Backing::Memory;
    const bool existed = IsRegularFile(path);

    // Damaged means the bytes of the file are the problem (move it aside); every other outcome is
    // about the place or the moment (locked, read-only, no folder, no permission) and leaves the
    // file alone.
    auto fail = [&](int rc) {
        reason = ErrorText(db_, rc);
        switch (rc & 0xff) {
            case SQLITE_CORRUPT:
            case SQLITE_NOTADB: return OpenResult::Damaged;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
            case SQLITE_PROTOCOL: return OpenResult::Busy;
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_AUTH:
            case SQLITE_FULL:
            case SQLITE_IOERR: return OpenResult::CannotWrite;
            // An existing file that cannot be opened may still be readable; a new one needs a folder.
            case SQLITE_CANTOPEN: return existed ? OpenResult::CannotWrite : OpenResult::Unusable;
            default: return OpenResult::Unusable;
        }
    };

    if (path.empty()) {
        reason = "no file name";
        return OpenResult::Unusable;
    }
    // Something else in the way (a folder, a socket). Another copy of the game may have created
    // the file since the first look, so look again before saying so.
    if (!existed && Exists(path) && !IsRegularFile(path)) {
        reason = "not a regular file";
        return OpenResult::Unusable;
    }
    if (access != Access::Write && !existed) {
        reason = "cannot create the file";
        return OpenResult::Unusable;
    }
    int rc = SQLITE_OK;
    if (access == Access::Write) {
        rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else if (access == Access::Read) {
        rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr);
    } else {
        rc = sqlite3_open_v2((FileUri(path) + "?immutable=1").c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, kOpenStepWaitMs);
    // Until the file has proved sound, closing must not checkpoint: that would write into a
    // damaged file and remove the -wal beside it before either is moved aside.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (access == Access::Write && sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        return OpenResult::CannotWrite;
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
            if ((rc & 0xff) == SQLITE_ERROR) {
                reason = "unexpected prefs table: " + ErrorText(db_, rc);
                return OpenResult::Damaged;
            }
            if (rc != SQLITE_OK) return fail(rc);
        }
    }

    if (access != Access::Write) {
        if (hasTable && !Load(reason, rc)) return fail(rc);
        CloseDb();  // everything is in the cache; nothing is ever written through this connection
        backing_ = Backing::ReadOnly;
        return OpenResult::Ok;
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

    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (!Load(reason, rc)) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    // From here on a lock held by someone else may cost a frame at most a few milliseconds.
    sqlite3_busy_timeout(db_, kFrameWaitMs);
    backing_ = Backing::File;
    return OpenResult::Ok;
}

bool PrefStore::Load(std::string& reason, int& rc) {
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr);
    if (rc != SQLITE_OK) {
        reason = ErrorText(db_, rc);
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
            foreign_.emplace(ColumnText(select, 0), false);
            continue;
        }
        cache_[ColumnText(select, 0)] = std::move(entry);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) {
        reason = ErrorText(db_, rc);
        cache_.clear();
        foreign_.clear();
        return false;
    }
    rc = SQLITE_OK;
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

PrefStore::~PrefStore() {
    FlushAtClose();
    CloseDb();
}

void PrefStore::FlushAtClose() {
    std::lock_guard lock(mutex_);
    if (backing_ == Backing::File && !pending_.empty()) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kShutdownWaitMs);
        // The wait inside each attempt paces a lock; the pause paces an error that comes at once.
        while (!WritePending(kShutdownStepWaitMs, pending_.begin()->first) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pending_.empty() || path_.empty()) return;
    std::string keys;
    size_t listed = 0;
    for (const auto& [key, entry] : pending_) {
        if (listed++ == kKeysListed) {
            keys += ", ...";
            break;
        }
        keys += (keys.empty() ? "" : ", ") + Quoted(key);
    }
    const char* why = backing_ == Backing::File       ? "the file stayed locked or failing"
                      : backing_ == Backing::ReadOnly ? "the file cannot be written"
                                                      : "the file could not be used";
    Log::Error("PlayerPrefs: " + std::to_string(pending_.size()) + " values set in this run are not stored in " +
               Quoted(path_) + " (" + why + "): " + keys);
}

size_t PrefStore::size() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

size_t PrefStore::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

bool PrefStore::Flush(int maxWaitMs) {
    std::lock_guard lock(mutex_);
    if (pending_.empty()) return true;
    if (backing_ != Backing::File || batchDepth_ > 0) return false;
    return WritePending(maxWaitMs, pending_.begin()->first);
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
    cache_[key] = entry;
    if (auto foreign = foreign_.find(key); foreign != foreign_.end()) {
        if (!foreign->second)
            Log::Warning("PlayerPrefs: " + Quoted(key) + " is stored in " + Quoted(path_) +
                         " with a kind this game does not know; the row is kept and the value set now is used "
                         "for this run only");
        foreign->second = true;
        return true;
    }
    // A store without a file has nothing to wait for; one with a path remembers what it could not
    // store, for the closing log line.
    if (!path_.empty()) pending_[key] = entry;
    if (backing_ != Backing::File) return true;
    if (batchDepth_ > 0) {
        if (!batchFirstKey_) batchFirstKey_ = key;
        return true;
    }
    // While the file is failing, only the end-of-frame Flush waits for it: a frame with many
    // writes then still waits kFrameWaitMs once.
    return WritePending(failing_ ? 0 : kFrameWaitMs, key);
}

PrefStore::Batch::Batch(PrefStore& store) : store_(&store) {
    std::lock_guard lock(store_->mutex_);
    ++store_->batchDepth_;
}

PrefStore::Batch::~Batch() { End(); }

bool PrefStore::Batch::End() {
    if (!ended_) stored_ = store_->EndBatch();
    ended_ = true;
    return stored_;
}

bool PrefStore::EndBatch() {
    std::lock_guard lock(mutex_);
    if (--batchDepth_ > 0) return true;  // the outermost batch stores everything
    const std::optional<std::string> first = std::move(batchFirstKey_);
    batchFirstKey_.reset();
    if (backing_ != Backing::File || pending_.empty()) return true;
    // The same as a single write: everything pending, in one transaction, retried when it fails.
    return WritePending(failing_ ? 0 : kFrameWaitMs, first ? *first : pending_.begin()->first);
}

bool PrefStore::WritePending(int maxWaitMs, const std::string& key) {
    if (pending_.empty()) return true;
    sqlite3_busy_timeout(db_, maxWaitMs);
    // One transaction for everything pending: the values that waited land together or not at all.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
        const Entry& e = it->second;
        sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(e.kind));
        sqlite3_bind_null(upsert_, 3);
        sqlite3_bind_null(upsert_, 4);
        sqlite3_bind_null(upsert_, 5);
        switch (e.kind) {
            case Kind::Int: sqlite3_bind_int64(upsert_, 3, e.i); break;
            case Kind::Float: sqlite3_bind_double(upsert_, 4, static_cast<double>(e.f)); break;
            case Kind::String:
                sqlite3_bind_text(upsert_, 5, e.s.data(), static_cast<int>(e.s.size()), SQLITE_STATIC);
                break;
        }
        rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
    }
    // With synchronous=FULL the commit is synced to the WAL before it returns.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    const std::string error = rc == SQLITE_OK ? std::string() : ErrorText(db_, rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_busy_timeout(db_, kFrameWaitMs);

    if (rc != SQLITE_OK) {
        if (!failing_)
            Log::Warning("PlayerPrefs: could not store " + Quoted(key) + " in " + Quoted(path_) + ": " + error +
                         "; the value is kept and stored later");
        failing_ = true;
        return false;
    }
    if (failing_)
        Log::Info("PlayerPrefs: stored " + std::to_string(pending_.size()) + " values that had waited in " +
                  Quoted(path_));
    failing_ = false;
    pending_.clear();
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
